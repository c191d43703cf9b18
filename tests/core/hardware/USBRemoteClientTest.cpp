#include "hardware/USBRemoteClient.h"
#include "hardware/USBRemoteSysex.h"

#include "LogCapture.h"
#include "ScriptedMidiBackend.h"
#include "SpacedHex.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Sorvane::Communication::Hardware::USBRemote::MidiBackend;
using Sorvane::Communication::Hardware::USBRemote::USBRemoteClient;
namespace Sysex = Sorvane::Communication::Hardware::USBRemote::Sysex;
using SorvaneTest::hexBytes;
using SorvaneTest::LogCapture;
using SorvaneTest::ScriptedMidiBackend;
using SorvaneTest::spacedHex;
using Bytes = std::vector<std::uint8_t>;

const std::string kIdRequest = "F0 00 76 76 53 00 00 00 00 00 00 00 00 00 F7";

// An ID reply of a remote whose number word and serial words are given.
Bytes idReply(std::uint32_t number = 0x00F0002A, std::size_t payloadLength = 48)
{
    Bytes payload(payloadLength);
    const std::uint32_t words[] = {0x12345678, 0x9ABCDEF0, 0x00000001};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            payload[std::size_t(4 + 4 * w + b)] = std::uint8_t(words[w] >> (8 * b));
    if (payloadLength >= 48)
        for (int b = 0; b < 4; ++b)
            payload[std::size_t(44 + b)] = std::uint8_t(number >> (8 * b));
    return Sysex::wireMessage(Sysex::IdReply, payload);
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class USBRemoteClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<ScriptedMidiBackend>();
        midi = backend.get();
        client = std::make_unique<USBRemoteClient>(std::move(backend));
        client->USBRemoteStatus += Poco::delegate(this, &USBRemoteClientTest::onStatus);
    }
    void TearDown() override
    {
        if (client)
            client->USBRemoteStatus -= Poco::delegate(this, &USBRemoteClientTest::onStatus);
    }

    void onStatus(const void*, const std::uint8_t& status)
    {
        std::lock_guard lock(mutex);
        statuses.push_back(status);
    }
    std::vector<int> takeStatuses()
    {
        std::lock_guard lock(mutex);
        return std::exchange(statuses, {});
    }
    std::vector<std::string> sentHex()
    {
        std::vector<std::string> out;
        for (const auto& send : midi->takeSent())
            out.push_back(spacedHex(send.bytes));
        return out;
    }
    // A remote found and its ID request taken from the journal.
    void attachRemote()
    {
        midi->setDevices({ScriptedMidiBackend::remote()});
        ASSERT_TRUE(client->findRemote());
        ASSERT_EQ(sentHex(), std::vector<std::string>{kIdRequest});
    }
    void receive(const Bytes& bytes) { midi->receive(ScriptedMidiBackend::remote().source, bytes); }

    LogCapture log{0x0F};
    ScriptedMidiBackend* midi = nullptr;
    std::unique_ptr<USBRemoteClient> client;
    std::mutex mutex;
    std::vector<int> statuses;
};

// Only a device with the remote's USB id, online, with one entity of one source and one destination is taken;
// each one found gets an ID request and the last one found keeps the endpoints.
TEST_F(USBRemoteClientTest, ScanTakesOnlyTheRemoteAndAsksEachForItsId)
{
    auto wrongId = ScriptedMidiBackend::remote(2);
    wrongId.usbVendorProduct = 0x0483A31C;
    auto offline = ScriptedMidiBackend::remote(3);
    offline.online = false;
    auto twoEntities = ScriptedMidiBackend::remote(4);
    twoEntities.entities = 2;
    auto twoSources = ScriptedMidiBackend::remote(5);
    twoSources.sources = 2;
    auto noDestination = ScriptedMidiBackend::remote(6);
    noDestination.destinations = 0;
    midi->setDevices({ScriptedMidiBackend::remote(1), wrongId, offline, twoEntities, twoSources, noDestination,
                      ScriptedMidiBackend::remote(7)});

    EXPECT_FALSE(client->isPresent()) << "no MIDI call before the first scan";
    EXPECT_EQ(midi->opens(), 0);
    EXPECT_TRUE(client->findRemote());
    EXPECT_EQ(midi->connectedSources(), (std::vector<std::uint32_t>{0x101, 0x701}));
    const auto sent = midi->takeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].destination, 0x102u);
    EXPECT_EQ(sent[1].destination, 0x702u);
    EXPECT_EQ(spacedHex(sent[1].bytes), kIdRequest);
    EXPECT_EQ(client->source(), 0x701u);
    EXPECT_EQ(client->destination(), 0x702u);
    EXPECT_TRUE(log.logged("[hardware/usbremote] Sending initial ID_REQ"));
    EXPECT_TRUE(takeStatuses().empty()) << "identified only by the reply";

    midi->setDevices({});
    EXPECT_TRUE(client->findRemote()) << "no remote is no failure";
    EXPECT_EQ(midi->opens(), 1) << "the MIDI client is made once";
}

TEST_F(USBRemoteClientTest, MidiClientFailuresAreLoggedAndTriedAgainNextScan)
{
    const struct {
        MidiBackend::OpenResult result;
        const char* line;
    } cases[] = {
        {MidiBackend::OpenResult::ClientFailed, "[hardware/usbremote] Unable to create midi client !"},
        {MidiBackend::OpenResult::OutputPortFailed, "[hardware/usbremote] Unable to create midi output port"},
        {MidiBackend::OpenResult::InputPortFailed, "[hardware/usbremote] Unable to create midi input port"},
    };
    midi->setDevices({ScriptedMidiBackend::remote()});
    for (const auto& c : cases) {
        midi->setOpenResult(c.result);
        log.clear();
        EXPECT_FALSE(client->findRemote()) << c.line;
        EXPECT_TRUE(log.logged(c.line));
        EXPECT_FALSE(client->isPresent());
    }
    midi->setOpenResult(MidiBackend::OpenResult::Opened);
    EXPECT_TRUE(client->findRemote());
    EXPECT_EQ(midi->opens(), 4);
    EXPECT_TRUE(client->isPresent());
}

TEST_F(USBRemoteClientTest, SourceThatCannotBeConnectedReportsGone)
{
    midi->setDevices({ScriptedMidiBackend::remote()});
    midi->setConnectResult(false);
    EXPECT_FALSE(client->findRemote());
    EXPECT_EQ(takeStatuses(), std::vector<int>{100});
    EXPECT_FALSE(client->isPresent());
    EXPECT_EQ(client->source(), 0u);
    EXPECT_TRUE(midi->sent().empty());
    EXPECT_TRUE(log.logged("[hardware/usbremote] USB Remmote disconnected !"));
}

TEST_F(USBRemoteClientTest, IdReplyIdentifiesTheRemoteEveryTime)
{
    attachRemote();
    receive(idReply());
    EXPECT_EQ(takeStatuses(), std::vector<int>{0});
    EXPECT_EQ(client->remoteName(), "rm-00042");
    EXPECT_EQ(client->remoteSerial(), "123456799ABC");
    EXPECT_TRUE(log.logged("[hardware/usbremote] Received SVV_ID_REP"));
    EXPECT_TRUE(log.logged("[hardware/usbremote] USB Remmote connected"));

    receive(idReply(0x000FFFFF));
    EXPECT_EQ(takeStatuses(), std::vector<int>{0});
    EXPECT_EQ(client->remoteName(), "rm-1048575");
}

// What arrives from the remote, packet by packet, and what it yields.
TEST_F(USBRemoteClientTest, ReceivedBytesAreCutIntoFramesAndBadOnesDropped)
{
    const Bytes reply = idReply();
    const Bytes longReply = idReply(7, 14323); // a wire frame of exactly 16384 bytes
    ASSERT_EQ(longReply.size(), 16384u);
    Bytes badCrc = reply;
    badCrc[12] ^= 0x01; // a CRC byte, still 7-bit
    Bytes tooLong(16384, 0x11);
    tooLong[0] = 0xF0;
    const struct {
        const char* name;
        std::vector<Bytes> packets;
        std::vector<int> statuses;
        std::vector<std::string> lines;
    } cases[] = {
        {"one reply", {reply}, {0}, {}},
        {"noise before the start marker", {join({hexBytes("01 02 7F F7"), reply})}, {0}, {}},
        {"split across packets", {Bytes(reply.begin(), reply.begin() + 30), Bytes(reply.begin() + 30, reply.end())},
         {0}, {}},
        {"two in one packet", {join({reply, reply})}, {0, 0}, {}},
        {"one byte too many",
         {hexBytes("F0 00 76 76 53 00 03 00 00 00 00 00 00 00 00 F7")},
         {},
         {"[hardware/usbremote] Bad message length 14/13"}},
        {"other type, valid", {Sysex::wireMessage(3, {1, 2, 3})}, {}, {}},
        {"bad manufacturer", {hexBytes("F0 00 75 76 53 00 01 00 00 00 00 00 00 00 F7")}, {},
         {"[hardware/usbremote] Bad header / manufacturer code."}},
        {"short frame, then a reply in the same packet", {join({hexBytes("F0 01 02 F7"), reply})}, {0},
         {"[hardware/usbremote] Not enough data 3/13"}},
        {"frame cut short by the next", {join({hexBytes("F0 00 76 76"), reply})}, {0},
         {"[hardware/usbremote] Frame without end marker dropped (4 bytes)"}},
        {"bad CRC", {badCrc}, {}, {"[hardware/usbremote] Bad CRC"}},
        {"reply with a short payload", {idReply(42, 47)}, {}, {"[hardware/usbremote] ID reply too short 47/48"}},
        {"a frame filling the whole buffer", {longReply}, {0}, {}},
        {"endless frame, then a reply", {tooLong, Bytes(100, 0x22), reply}, {0},
         {"[hardware/usbremote] Frame longer than 16384 bytes dropped"}},
    };
    attachRemote();
    Sorvane::setLogMaskForTesting(0x03); // warnings and errors only
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (const Bytes& packet : c.packets)
            receive(packet);
        EXPECT_EQ(takeStatuses(), c.statuses);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.startsWith(line)) << line;
        if (c.lines.empty()) {
            EXPECT_TRUE(log.lines().empty()) << "no warning for a valid frame";
        }
    }
}

TEST_F(USBRemoteClientTest, BytesFromAnotherSenderAreNotListenedTo)
{
    attachRemote();
    midi->receive(0x4242, idReply());
    EXPECT_TRUE(takeStatuses().empty());
    EXPECT_TRUE(log.contains("from a sender that is not the remote dropped"));
}

TEST_F(USBRemoteClientTest, UnplugReportsGoneOnceAndReplugAsksAgain)
{
    attachRemote();
    receive(idReply());
    takeStatuses();

    midi->unplug(ScriptedMidiBackend::remote());
    EXPECT_EQ(takeStatuses(), std::vector<int>{100});
    EXPECT_FALSE(client->isPresent());
    EXPECT_EQ(client->destination(), 0u);

    // Another device's removal is none of the remote's business.
    midi->plug(ScriptedMidiBackend::remote());
    EXPECT_EQ(sentHex(), std::vector<std::string>{kIdRequest});
    auto other = ScriptedMidiBackend::remote(9);
    other.usbVendorProduct = 0;
    midi->unplug(other);
    EXPECT_TRUE(takeStatuses().empty());
    EXPECT_TRUE(client->isPresent());
}

TEST_F(USBRemoteClientTest, UnitGoneSequenceGoesToAPresentRemoteOnly)
{
    client->sendUnitGoneSequence();
    EXPECT_TRUE(midi->sent().empty());
    attachRemote();
    client->sendUnitGoneSequence();
    EXPECT_EQ(sentHex(), (std::vector<std::string>{
                             "F0 00 76 76 53 00 0B 00 00 00 00 00 00 00 F7",
                             "F0 00 76 76 53 00 07 08 00 06 3E 4E 1E 20 00 00 00 18 00 64 64 7F 7F F7",
                             "F0 00 76 76 53 00 02 00 00 00 00 00 00 00 F7",
                         }));
}

TEST_F(USBRemoteClientTest, LongSendsGoInPiecesAndErrorsHoldNothingBack)
{
    attachRemote();
    Bytes frame(2000);
    std::iota(frame.begin(), frame.end(), std::uint8_t{0});
    midi->setSendResult(-5);
    EXPECT_EQ(client->midiSendSysexSync(frame.data(), frame.size()), 2000u);
    const auto sent = midi->takeSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes.size(), 720u);
    EXPECT_EQ(sent[1].bytes.size(), 720u);
    EXPECT_EQ(sent[2].bytes.size(), 560u);
    EXPECT_EQ(join({sent[0].bytes, sent[1].bytes, sent[2].bytes}), frame);
    EXPECT_EQ(log.count("[hardware/usbremote] MidiSendSysexSync error: -5"), 3);

    Bytes huge(65535);
    EXPECT_EQ(client->midiSendSysexSync(huge.data(), huge.size()), 0u);
    EXPECT_TRUE(midi->sent().empty());
}

TEST_F(USBRemoteClientTest, WithoutRemoteTheServiceRefusesAndTheErrorIsLogged)
{
    midi->setDevices({});
    ASSERT_TRUE(client->findRemote());
    const Bytes frame = hexBytes("F0 01 F7");
    EXPECT_EQ(client->midiSendSysexSync(frame.data(), frame.size()), 3u);
    EXPECT_TRUE(log.logged("[hardware/usbremote] MidiSendSysexSync error: -19"));
}

TEST_F(USBRemoteClientTest, DestructionTellsThePresentRemoteItsUnitIsGone)
{
    attachRemote();
    const auto journal = midi->journal();
    client.reset();
    const auto sent = journal->take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(spacedHex(sent[0].bytes), "F0 00 76 76 53 00 0B 00 00 00 00 00 00 00 F7");
    EXPECT_EQ(spacedHex(sent[2].bytes), "F0 00 76 76 53 00 02 00 00 00 00 00 00 00 F7");
    EXPECT_EQ(takeStatuses(), std::vector<int>{100});
}

} // namespace
