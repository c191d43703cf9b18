#pragma once

#include "ogf/ogf_path.h"

#include <Poco/AutoPtr.h>

#include <vector>

namespace Sorvane::Communication::Persistance {

class OgfObject;

// What one merge changed at or below one registered node: each change as its steps below the node (the first step
// of a change inside a list is the element's index). `whole` when the change was at the node itself (it was
// replaced, or a merge changed its length or the type of an element it holds) or when too many changes came at
// once to be listed: the receiver then reads the whole node again.
struct PublicationChanges {
    static constexpr std::size_t Listed = 64;

    bool whole = false;
    std::vector<std::vector<ogf_path_step_t>> below;
};

// Receives each changed registered node of an OgfRoot, synchronously, on the thread that called
// mergePublication. The handle borrows the mirror's node: valid only during the call unless the
// receiver copies what it needs. Handlers should not throw; an exception is logged and dropped.
class IPublishNotifyer {
public:
    virtual ~IPublishNotifyer() = default;
    virtual void onPublication(int publicationId, Poco::AutoPtr<OgfObject> node) = 0;
    // The same with what changed below the node, for a receiver that reads only that; by default the node alone.
    virtual void onPublicationChanges(int publicationId, Poco::AutoPtr<OgfObject> node, const PublicationChanges&)
    {
        onPublication(publicationId, node);
    }
};

} // namespace Sorvane::Communication::Persistance
