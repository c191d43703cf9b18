// Feeds arbitrary bytes from the remote, cut into packets, through the USB remote client's parser; and checks that
// any payload survives the wire form unchanged.
#include "hardware/USBRemoteClient.h"
#include "hardware/USBRemoteSysex.h"

#include "base/Logger.h"

#include "ScriptedMidiBackend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace Sorvane::Communication::Hardware::USBRemote;

namespace {

struct Remote {
    Remote()
    {
        Sorvane::setLogMaskForTesting(0);
        auto scripted = std::make_unique<SorvaneTest::ScriptedMidiBackend>();
        midi = scripted.get();
        midi->setDevices({SorvaneTest::ScriptedMidiBackend::remote()});
        client = std::make_unique<USBRemoteClient>(std::move(scripted));
        if (!client->findRemote())
            std::abort();
    }
    SorvaneTest::ScriptedMidiBackend* midi;
    std::unique_ptr<USBRemoteClient> client;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Remote remote;
    // The first byte sets the packet size, so frames come whole, split and glued.
    const std::size_t packet = size > 0 ? std::size_t(data[0]) + 1 : 1;
    for (std::size_t at = 1; at < size; at += packet) {
        const std::size_t length = std::min(packet, size - at);
        remote.midi->receive(SorvaneTest::ScriptedMidiBackend::remote().source,
                             std::vector<std::uint8_t>(data + at, data + at + length));
    }
    remote.midi->takeSent();

    const std::size_t payload = std::min<std::size_t>(size, 65535);
    const Sysex::Bytes decoded = Sysex::encodeMessage(size > 0 ? data[0] : 0, data, payload);
    const Sysex::Bytes wire = Sysex::pack(decoded);
    for (std::size_t i = 1; i + 1 < wire.size(); ++i)
        if (wire[i] & 0x80)
            std::abort();
    if (Sysex::unpack(wire.data(), wire.size()) != decoded || Sysex::checkMessage(decoded) != Sysex::Check::Valid)
        std::abort();
    return 0;
}
