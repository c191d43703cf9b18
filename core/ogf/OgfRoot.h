#pragma once

#include "ogf/IPublishNotifyer.h"
#include "ogf/OgfObject.h"
#include "ogf/ogf_path.h"

#include <map>
#include <string>

namespace Sorvane::Communication::Persistance {

// The local mirror of a unit's object tree. Received values are merged into the data tree; a meta
// tree of the same paths keeps publication ids ("publication_id") and change marks
// ("invalidated"); each changed registered node is reported to the notifier with what changed below it.
// Threads: one thread at a time (the persistance client's receiving thread merges and reports).
class OgfRoot : public OgfObject {
public:
    using Ptr = Poco::AutoPtr<OgfRoot>;

    explicit OgfRoot(IPublishNotifyer* notifyer = nullptr); // not owned

    // Next publication id (1, 2, 3 ...) for path, or -1 when it is registered already or cannot be.
    int registerPublication(const std::string& path);
    // Marks the registered nodes at and below path (subtree), as changed whole; without a meta node
    // there, or with ancestors, the registered nodes on the path above it, as changed at the path.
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
    static int invalidateTree(_ogf_t* meta, const ogf_path_t* path, void* context, void* arg);
    static int bubbleOne(_ogf_t* meta, const ogf_path_t* path, void* context, void* arg);
    // Marks the registered meta node `id`, whose path is the first `depth` steps of path, as changed at path.
    void noteChange(_ogf_t* meta, int id, const ogf_path_t* path, int32_t depth);

    Poco::AutoPtr<OgfObject> meta_ogf;
    // By publication id, the changes of the marked nodes until they are reported.
    std::map<int, PublicationChanges> _changes;
    IPublishNotifyer* _notifyer = nullptr;
    int _publicationCounter = 0;
};

} // namespace Sorvane::Communication::Persistance
