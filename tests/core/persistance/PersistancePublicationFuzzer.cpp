// Feeds arbitrary publications to the client's mirror and parsers, as a unit's PUB records would.
// Input: repeated [path selector (1 byte)] [JSON length (2 bytes, big-endian)] [JSON text].
#include "persistance/PersistanceMonitoringClient.h"

#include "ogf/ogf_convert.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Sorvane::Communication::Persistance;

namespace {

class FuzzedClient : public PersistanceMonitoringClient {
public:
    FuzzedClient()
    {
        setIdentification(true, true, 0x1600001, "4.1.0", {}, "", "");
        registerSubscriptions();
        for (const auto& [id, entry] : subscriptionTable())
            paths.push_back(entry.path);
        // Below and beside the registered nodes, as partial publications arrive.
        paths.push_back("/monitoring/entities/source[1]");
        paths.push_back("/monitoring/entities/routes[0][1]");
        paths.push_back("/");
    }

    std::vector<std::string> paths;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedClient client;
    std::size_t offset = 0;
    while (size - offset >= 3) {
        const std::string& path = client.paths[data[offset] % client.paths.size()];
        const std::size_t length = std::min<std::size_t>((std::size_t(data[offset + 1]) << 8) | data[offset + 2],
                                                         size - offset - 3);
        offset += 3;
        const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
        ogf_t* node = nullptr;
        if (ogf_json_import(nullptr, reinterpret_cast<const char*>(data + offset), length, &node, &options) == 0 &&
            node) {
            Poco::AutoPtr<OgfObject> value(new OgfObject(node, true));
            ogf_unref(node);
            client.mergePublication(value, path);
        }
        offset += length;
    }
    // Every getter reads what the parsers kept.
    std::string text;
    client.volumeText(text);
    (void)client.presets();
    (void)client.mainSource();
    (void)client.selectedMainSources();
    (void)client.speakerFunction();
    (void)client.downmixes();
    return 0;
}
