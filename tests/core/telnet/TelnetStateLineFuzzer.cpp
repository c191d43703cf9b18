// Feeds arbitrary bytes, line by line, through the state-line decoder and the monitoring state.

#include "telnet/TelnetMonitoringClient.h"
#include "telnet/TelnetStateLine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

class FuzzClient : public Sorvane::Communication::Telnet::TelnetMonitoringClient {
public:
    FuzzClient() { resetForFullState(); }
    void apply(std::string_view line)
    {
        const auto parsed = Sorvane::Communication::Telnet::parseTelnetStateLine(line);
        applyStateLine(parsed);
        // Speaker labels also go straight to the channel lookup. Its result is dropped, since only
        // a crash or sanitizer report matters here.
        if (parsed.kind == Sorvane::Communication::Telnet::TelnetStateLine::Kind::Speaker)
            Sorvane::Communication::Telnet::telnetSpeakerChannel(parsed.text);
    }
    bool send(const std::string&) override { return true; }
};

} // namespace

// Each input gets its own client, so a finding depends on that input alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzClient client;
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    // The end position is included, so the piece after the last line feed is applied even when
    // empty: "A\n" gives "A" and "", and empty input gives one empty line. The check before memchr
    // avoids searching there, and end + 1 then ends the loop.
    while (start <= size) {
        const void* lf = start < size ? std::memchr(bytes + start, '\n', size - start) : nullptr;
        const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) : size;
        client.apply(std::string_view(bytes + start, end - start));
        start = end + 1;
    }
    // The setters read what the lines built.
    client.setFrontSolo(true);
    client.setSpeakerFunctionChannels(0x3F);
    client.setDownmix("Stereo");
    std::string text;
    client.volumeText(text);
    return 0;
}
