#pragma once

#include <Poco/AutoPtr.h>

namespace Sorvane::Communication::Persistance {

class OgfObject;

// Receives each changed registered node of an OgfRoot, synchronously, on the thread that called
// mergePublication. The handle borrows the mirror's node: valid only during the call unless the
// receiver copies what it needs. Handlers should not throw; an exception is logged and dropped.
class IPublishNotifyer {
public:
    virtual ~IPublishNotifyer() = default;
    virtual void onPublication(int publicationId, Poco::AutoPtr<OgfObject> node) = 0;
};

} // namespace Sorvane::Communication::Persistance
