/*
 * Builds the path and JSON text of a SET. Hashes are exported under their own path, while other
 * values are first wrapped in a container for the parent path; both routes end in persistanceJson.
 * Outputs are meaningful only when the result is true, since sentPath is set before the export.
 */
#include "persistance/PersistanceMessage.h"

#include "ogf/ogf_convert.h"
#include "ogf/ogf_path.h"

#include <cstdlib>
#include <memory>

namespace Sorvane::Communication::Persistance {

namespace {

struct PathFree {
    void operator()(ogf_path_t* path) const { ogf_path_free(path); }
};
struct TextFree {
    void operator()(char* text) const { std::free(text); }
};

} // namespace

bool persistanceJson(const OgfObject& value, std::string& json)
{
    if (!value.node())
        return false;
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    char* text = nullptr;
    size_t length = 0;
    if (ogf_json_export(value.node(), nullptr, &text, &length, &options) != 0 || !text)
        return false;
    // The exported buffer belongs to this function, so it is copied and then freed.
    json.assign(text, length);
    std::free(text);
    return true;
}

bool persistanceSetPayload(const std::string& path, const OgfObject& value, std::string& sentPath,
                           std::string& json)
{
    if (!value.node())
        return false;
    if (value.isHash()) {
        sentPath = path;
        return persistanceJson(value, json);
    }
    const std::unique_ptr<ogf_path_t, PathFree> parsed(ogf_path_parse(path.c_str()));
    // At least one step is needed: with none, count - 1 would be -1, which ogf_path_prefix takes
    // as the whole path.
    if (!parsed || parsed->count < 1)
        return false;
    const ogf_path_step_t last = parsed->steps[parsed->count - 1];
    const std::unique_ptr<ogf_path_t, PathFree> parent(ogf_path_prefix(parsed.get(), parsed->count - 1));
    if (!parent)
        return false;
    const std::unique_ptr<char, TextFree> parentText(ogf_path_format(parent.get()));
    if (!parentText)
        return false;

    Poco::AutoPtr<OgfObject> wrapper;
    // Setting 5 at /vantorix/volume/mute sends {"mute":5} to /vantorix/volume.
    if (last.kind == OGF_STEP_KEY) {
        wrapper = new OgfObject(OGF_TYPE_HASH);
        // The last step already holds the symbol id, so no name lookup is needed.
        wrapper->set(last.value, value);
    } else if (last.kind == OGF_STEP_INDEX && last.value <= OGF_MAX_LIST_INDEX) {
        wrapper = new OgfObject(OGF_TYPE_LIST);
        // Fillers put the value at its own position: index 2 gives [null,null,value]. The limit
        // checked above bounds this loop.
        for (uint32_t i = 0; i < last.value; ++i) {
            ogf_t* none = ogf_new_none();
            const Poco::AutoPtr<OgfObject> slot(new OgfObject(none, true));
            ogf_unref(none);
            wrapper->append(*slot);
        }
        wrapper->append(value);
    } else {
        return false;
    }
    sentPath = parentText.get();
    return persistanceJson(*wrapper, json);
}

} // namespace Sorvane::Communication::Persistance
