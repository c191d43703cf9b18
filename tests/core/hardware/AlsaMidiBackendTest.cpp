// The ALSA sequencer backend against the real sequencer, when this machine has one: a second sequencer client of
// the test plays the device. Without a sequencer (a kernel without sound support) those tests are skipped.

#include "hardware/AlsaMidiBackend.h"
#include "hardware/USBRemoteClient.h"

#include "LogCapture.h"
#include "Waiting.h"

#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Sorvane::Communication::Hardware::USBRemote::AlsaMidiBackend;
using Sorvane::Communication::Hardware::USBRemote::MidiBackend;
using Sorvane::Communication::Hardware::USBRemote::USBRemoteClient;
using SorvaneTest::waitUntil;
using Bytes = std::vector<std::uint8_t>;

// Why the sequencer cannot be used here; empty when it can.
std::string sequencerMissing()
{
    // Only a probe: opening is the one way to learn whether a sequencer answers, and the handle is
    // closed again at once.
    snd_seq_t* seq = nullptr;
    const int result = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (result < 0)
        return std::string("no ALSA sequencer on this machine (snd_seq_open: ") + snd_strerror(result) + ")";
    snd_seq_close(seq);
    return {};
}

// The vendor fills the upper 16 bits and the product the lower, so "0483:a31b" becomes 0x0483A31B.
// Either letter case and newlines at the end are accepted; a missing digit, another separator or
// trailing text gives 0.
TEST(AlsaMidiBackendTest, CardUsbIdAsProcfsWritesIt)
{
    const struct {
        const char* text;
        std::uint32_t id;
    } cases[] = {
        {"0483:a31b\n", 0x0483A31B}, {"0483:A31B", 0x0483A31B}, {"077d:0410\n", 0x077D0410},
        {"", 0},                     {"0483-a31b", 0},           {"483:a31b", 0},
        {"0483:a31b trailing", 0},   {"0483:a31b\n\n", 0x0483A31B},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlsaMidiBackend::parseUsbId(c.text), c.id) << '"' << c.text << '"';
    // Client 0, port 0 is a real address, so its encoding must differ from 0, which stands for no
    // endpoint.
    const std::uint32_t endpoint = AlsaMidiBackend::endpoint(0, 0);
    EXPECT_NE(endpoint, 0u) << "System:Timer is no 'no endpoint'";
    EXPECT_EQ(AlsaMidiBackend::clientOf(AlsaMidiBackend::endpoint(130, 2)), 130);
    EXPECT_EQ(AlsaMidiBackend::portOf(AlsaMidiBackend::endpoint(130, 2)), 2);
}

// Without a sequencer the remote's scan fails with the one log line, and the client stays usable.
TEST(AlsaMidiBackendTest, WithoutSequencerTheScanFailsWithItsLogLine)
{
    // The reverse of the fixture's condition: this test runs just where the sequencer tests are
    // skipped.
    if (sequencerMissing().empty())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    SorvaneTest::LogCapture log(0x03);
    USBRemoteClient client; // the ALSA backend
    EXPECT_FALSE(client.findRemote());
    EXPECT_TRUE(log.logged("[hardware/usbremote] Unable to create midi client !"));
    EXPECT_FALSE(client.findRemote()) << "tried again, refused again";
    EXPECT_FALSE(client.isPresent());
}

// Opens the backend and a second sequencer client, the device. The handlers only record what they
// are given, under the mutex, so a test can poll the lists while the backend is still adding to
// them.
class AlsaSequencerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = sequencerMissing();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        MidiBackend::Handlers handlers;
        handlers.packet = [this](std::uint32_t sender, const std::uint8_t* bytes, std::size_t length) {
            std::lock_guard lock(mutex);
            packets.emplace_back(sender, Bytes(bytes, bytes + length));
        };
        // The test's port is source and destination under one endpoint number, so the kind has to
        // be checked here; the number alone would not tell the two apart.
        handlers.added = [this](std::uint32_t endpoint, MidiBackend::EndpointKind kind) {
            std::lock_guard lock(mutex);
            if (kind == MidiBackend::EndpointKind::Destination)
                added.push_back(endpoint);
        };
        handlers.removed = [this](std::uint32_t endpoint, MidiBackend::EndpointKind kind) {
            std::lock_guard lock(mutex);
            if (kind == MidiBackend::EndpointKind::Destination)
                removed.push_back(endpoint);
        };
        // Set before opening, so that nothing the backend reports from then on is lost.
        backend.setHandlers(std::move(handlers));
        ASSERT_EQ(backend.open(), MidiBackend::OpenResult::Opened);
        ASSERT_GE(snd_seq_open(&device, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK), 0);
        snd_seq_set_client_name(device, "Sorvane test device");
    }
    void TearDown() override
    {
        // This also runs after a skipped or failed SetUp, when the device may still be null. The
        // close cannot be left to the destructor: the backend is declared first and so destroyed
        // last, after the mutex and lists that its handlers use.
        backend.close();
        if (device)
            snd_seq_close(device);
    }
    bool contains(const std::vector<std::uint32_t>& list, std::uint32_t endpoint)
    {
        // The list comes by reference and is read only once the lock is held, so callers must not
        // hold the mutex themselves.
        std::lock_guard lock(mutex);
        return std::find(list.begin(), list.end(), endpoint) != list.end();
    }

    AlsaMidiBackend backend;
    snd_seq_t* device = nullptr;
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, Bytes>> packets;
    std::vector<std::uint32_t> added;
    std::vector<std::uint32_t> removed;
};

TEST_F(AlsaSequencerTest, DevicePortsComeAndGoAndCarrySysexBothWays)
{
    // The read flags let others subscribe to what the port sends, the write flags let them send to
    // it. The port therefore has to show up below as one source and one destination with the same
    // endpoint.
    const int port = snd_seq_create_simple_port(device, "MIDI 1",
                                                SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                                    SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE);
    ASSERT_GE(port, 0);
    const std::uint32_t endpoint = AlsaMidiBackend::endpoint(snd_seq_client_id(device), port);
    ASSERT_TRUE(waitUntil([&] { return contains(added, endpoint); })) << "PORT_START through System:Announce";

    bool listed = false;
    for (const auto& d : backend.devices()) {
        // The machine may have other MIDI devices; they are passed over, and the flag catches the
        // case that ours is not among them.
        if (d.source != endpoint)
            continue;
        listed = true;
        EXPECT_EQ(d.name, "Sorvane test device");
        EXPECT_EQ(d.usbVendorProduct, 0u) << "no sound card behind it";
        EXPECT_EQ(d.entities, 1);
        EXPECT_EQ(d.sources, 1);
        EXPECT_EQ(d.destinations, 1);
        EXPECT_EQ(d.destination, endpoint);
    }
    EXPECT_TRUE(listed);

    ASSERT_TRUE(backend.connectSource(endpoint));
    EXPECT_TRUE(backend.connectSource(endpoint)) << "already connected counts";

    // Device to us: through the subscription made by connectSource.
    Bytes sysex = {0xF0, 0x00, 0x76, 0x76, 0x53, 0x00, 0x01, 0xF7};
    // The event names no receiver: it goes to the port's subscribers, so it arrives only if
    // connectSource really subscribed. Direct delivery uses no queue, and the direct output below
    // needs no separate drain. The event merely points to the sysex bytes, so the vector has to
    // live until it is sent.
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_source(&event, port);
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_ev_set_sysex(&event, static_cast<unsigned>(sysex.size()), sysex.data());
    ASSERT_GE(snd_seq_event_output_direct(device, &event), 0);
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return !packets.empty();
    }));
    {
        std::lock_guard lock(mutex);
        // The first packet has to hold the whole message, from 0xF0 to 0xF7, and name the device's
        // port as its sender.
        EXPECT_EQ(packets[0].first, endpoint);
        EXPECT_EQ(packets[0].second, sysex);
    }

    // Us to the device.
    const Bytes frame = {0xF0, 0x11, 0x22, 0xF7};
    ASSERT_EQ(backend.send(endpoint, frame.data(), frame.size()), 0);
    snd_seq_event_t* in = nullptr;
    // The device was opened non-blocking, so reading fails while nothing has arrived and is simply
    // tried again until the time-out.
    ASSERT_TRUE(waitUntil([&] { return snd_seq_event_input(device, &in) >= 0 && in; }));
    ASSERT_EQ(in->type, SND_SEQ_EVENT_SYSEX);
    // The bytes belong to the library's input buffer, so they are copied and compared before
    // another event is read.
    const auto* bytes = static_cast<const std::uint8_t*>(in->data.ext.ptr);
    EXPECT_EQ(Bytes(bytes, bytes + in->data.ext.len), frame);
    EXPECT_LT(backend.send(0, frame.data(), frame.size()), 0) << "no endpoint, no send";

    // Deleting the port while the backend is still subscribed to it has to be reported like an
    // unplugged device, with the same endpoint number that was added.
    snd_seq_delete_simple_port(device, port);
    EXPECT_TRUE(waitUntil([&] { return contains(removed, endpoint); })) << "PORT_EXIT through System:Announce";
}

} // namespace
