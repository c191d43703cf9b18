#include "svcore/svcore_VRefCounted.h"

namespace svcore {

VRefCounted::~VRefCounted() = default;

} // namespace svcore
