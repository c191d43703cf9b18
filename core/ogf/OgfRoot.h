#pragma once

#include "ogf/IPublishNotifyer.h"
#include "ogf/OgfObject.h"
#include "ogf/ogf_path.h"

#include <string>

namespace Sorvane::Communication::Persistance {

// The local mirror of a unit's object tree. Received values are merged into the data tree; a meta
// tree of the same paths keeps publication ids ("publication_id") and change marks
// ("invalidated"); each changed registered node is reported to the notifier.
// Threads: one thread at a time (the persistance client's receiving thread merges and reports).
class OgfRoot : public OgfObject {
public:
    using Ptr = Poco::AutoPtr<OgfRoot>;

    explicit OgfRoot(IPublishNotifyer* notifyer = nullptr); // not owned

    // Next publication id (1, 2, 3 ...) for path, or -1 when it is registered already or cannot be.
    int registerPublication(const std::string& path);
    // Marks the registered nodes at and below path (subtree); without a meta node there, or with
    // ancestors, the registered nodes on the path above it.
    void invalidate(const ogf_path_t* path, bool ancestors, bool subtree);
    // Reports every marked registered node, deepest first, and clears the marks.
    void bubbleChanges();
    // Merges value into the data tree at path; false when nothing could be done (the path is
    // malformed or leads below a scalar, or the data root is not a hash).
    virtual bool mergePublication(const OgfObject& value, const std::string& path);

    bool clear() override; // the data tree only; publication ids stay

protected:
    ~OgfRoot() override = default;

private:
    static void onMergeChange(_ogf_t* dst, _ogf_t* src, const ogf_path_t* path, ogf_sym_t key, void* context,
                              void* arg);

    Poco::AutoPtr<OgfObject> meta_ogf;
    IPublishNotifyer* _notifyer = nullptr;
    int _publicationCounter = 0;
};

} // namespace Sorvane::Communication::Persistance
