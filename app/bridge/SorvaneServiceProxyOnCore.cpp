// The application's proxy: the one constructor that needs the real core library.

#include "bridge/CoreBridgeC.h"
#include "bridge/SorvaneServiceProxy.h"

namespace Sorvane::App {

SorvaneServiceProxy::SorvaneServiceProxy() : SorvaneServiceProxy(std::make_unique<CoreBridgeC>()) {}

} // namespace Sorvane::App
