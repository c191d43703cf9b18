/*
 * Exercises the Machine record and the Prefs object that remembers the last one used. The Machine
 * tests cover its starting values, the JSON round trip, the labels, and renaming through a fake
 * bridge that records commands. The Prefs tests each use a settings file of their own. Assigning a
 * preference only queues a write, so a test must drain the queue before it looks in the store. A
 * second Prefs built on the same settings then shows what was really kept.
 */
#include "model/Machine.h"
#include "model/Prefs.h"

#include "FakeCoreBridge.h"

#include "foundation/MainQueue.h"
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <thread>
#include <unistd.h>

using namespace Sorvane::App;
using Sorvane::App::Testing::FakeCoreBridge;
namespace fs = std::filesystem;

namespace {

// Lists the top-level keys in the order they were written. This needs ordered_json, because the
// default nlohmann::json type sorts its keys and would hide a change of order.
std::vector<std::string> keysOf(const std::string& text)
{
    std::vector<std::string> keys;
    auto object = nlohmann::ordered_json::parse(text);
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

} // namespace

TEST(Machine, NewUnitHasTheInitialState)
{
    // The constructor gets one address, and host, ip and name all start out as that text until
    // something better is known.
    Machine machine("10.0.0.5", Machine::ConnexionMode::webSocket);
    EXPECT_EQ(machine.host, "10.0.0.5");
    EXPECT_EQ(machine.ip, "10.0.0.5");
    EXPECT_EQ(machine.name, "10.0.0.5");
    EXPECT_EQ(machine.volume.get(), -96.0f);
    EXPECT_TRUE(machine.isReachable.get());
    EXPECT_TRUE(machine.isSoftwareUpdateUpToDate.get());
    EXPECT_EQ(machine.currentPreset.get(), KeyValueObject::unknownEntry());
    EXPECT_EQ(machine.currentListeningFormatId.get(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(machine.classId, Machine::HlxType::unknow);
    EXPECT_EQ(Machine::noMachine()->ip, "0.0.0.0");
    // Both calls give the same pointer, so the placeholder is one shared object and a change made
    // to it would be seen by every holder.
    EXPECT_EQ(Machine::noMachine().get(), Machine::noMachine().get());
}

// Raw numbers that match no enumerator give an empty result. The accepted numbers have gaps: 1 is
// refused although it lies between -1 and 22. Since -1 is itself the valid number of unknow, it
// cannot serve as a sign of failure.
TEST(Machine, EnumerationsAcceptOnlyTheirRawValues)
{
    EXPECT_EQ(Machine::connexionModeFrom(3), Machine::ConnexionMode::both);
    EXPECT_FALSE(Machine::connexionModeFrom(0));
    EXPECT_FALSE(Machine::connexionModeFrom(4));
    EXPECT_EQ(Machine::hlxTypeFrom(-1), Machine::HlxType::unknow);
    EXPECT_EQ(Machine::hlxTypeFrom(22), Machine::HlxType::ostra);
    EXPECT_FALSE(Machine::hlxTypeFrom(1));
    EXPECT_FALSE(Machine::hlxTypeFrom(23));
    EXPECT_FALSE(Machine::hlxTypeFrom(-2));
}

TEST(Machine, SoftwareUpdateProgressAndMessageCarryTheGeneralOnes)
{
    // Only the software update pair is set here, so the general pair can have these values only if
    // setting the one passes the value on to the other.
    Machine machine("10.0.0.5", Machine::ConnexionMode::telnet);
    machine.softwareUpdateProgress.set(0.25f);
    machine.softwareUpdateMessage.set("x");
    EXPECT_EQ(machine.updatesProgress.get(), 0.25f);
    EXPECT_EQ(machine.updatesMessage.get(), "x");
}

TEST(Machine, MinimalEncodingRoundTrips)
{
    Machine machine("10.0.0.5", Machine::ConnexionMode::telnet);
    std::string text = machine.encode();
    // Optional members that are empty leave out their key altogether, with no null in its place.
    // classId is written even when it is unknow.
    EXPECT_EQ(keysOf(text), (std::vector<std::string>{"host", "ip", "connectMode", "name", "classId"})) << text;

    MachinePtr decoded = Machine::decode(text);
    ASSERT_TRUE(decoded);
    // The id is not among the encoded keys, so decoding makes a unit with a new one. As equality
    // goes by id, a decoded unit does not equal the unit it came from.
    EXPECT_NE(decoded->id, machine.id);
    EXPECT_EQ(decoded->ip, "10.0.0.5");
    EXPECT_EQ(decoded->connectMode, Machine::ConnexionMode::telnet);
    EXPECT_EQ(decoded->classId, Machine::HlxType::unknow);
    EXPECT_FALSE(decoded->srpid);
    EXPECT_FALSE(decoded->isConnected.get());
    EXPECT_EQ(decoded->volume.get(), -96.0f);
}

// Fills in the optional members as well, which shows where their keys go: they are interleaved
// with the required ones, for example hwID before connectMode, and not appended at the end.
TEST(Machine, FullEncodingKeepsKeyOrderAndValues)
{
    Machine machine("10.0.0.5", Machine::ConnexionMode::both);
    machine.host = "studio.local";
    machine.hwID = 3;
    machine.name = "Studio";
    machine.description = "d";
    machine.serial = 1234;
    machine.image = "img";
    machine.className = "Ostra";
    machine.srpid = 99;
    machine.version = "4.3.1";
    machine.classId = Machine::HlxType::ostra;
    machine.systemRelease = "5.0";
    machine.systemType = "DEV";
    // Live state is set on purpose: it adds no key to the text, and the decoded unit starts out
    // disconnected.
    machine.isConnected.set(true);
    std::string text = machine.encode();
    EXPECT_EQ(keysOf(text), (std::vector<std::string>{"host", "ip", "hwID", "connectMode", "name", "description",
                                                       "serial", "image", "className", "srpid", "version",
                                                       "classId", "systemRelease", "systemType"}))
        << text;

    MachinePtr decoded = Machine::decode(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->host, "studio.local");
    EXPECT_EQ(decoded->hwID, 3);
    EXPECT_EQ(decoded->connectMode, Machine::ConnexionMode::both);
    EXPECT_EQ(decoded->serial, 1234);
    EXPECT_EQ(decoded->srpid, 99);
    EXPECT_EQ(decoded->classId, Machine::HlxType::ostra);
    EXPECT_EQ(decoded->systemType, "DEV");
    EXPECT_FALSE(decoded->isConnected.get());
}

// The required keys are host, ip, connectMode and name. If one of them is absent or of the wrong
// kind, decode gives null. An optional key of the wrong kind is treated as though it were absent,
// and a classId number without an enumerator becomes unknow.
TEST(Machine, DecodingRefusesBadRequiredKeysAndToleratesTheRest)
{
    struct Row {
        const char* name;
        const char* text;
        bool decodes;
    };
    const Row rows[] = {
        {"minimal", R"({"host":"h","ip":"1.2.3.4","connectMode":2,"name":"n","classId":0})", true},
        {"no classId", R"({"host":"h","ip":"1.2.3.4","connectMode":2,"name":"n"})", true},
        {"ill-typed optionals", R"({"host":"h","ip":"1.2.3.4","connectMode":2,"name":"n","serial":"x",)"
                                R"("hwID":"y","version":5,"srpid":1.5})",
         true},
        {"unknown model", R"({"host":"h","ip":"1.2.3.4","connectMode":2,"name":"n","classId":1})", true},
        {"no host", R"({"ip":"1.2.3.4","connectMode":2,"name":"n"})", false},
        {"ip as number", R"({"host":"h","ip":1,"connectMode":2,"name":"n"})", false},
        {"no name", R"({"host":"h","ip":"1.2.3.4","connectMode":2})", false},
        {"mode as text", R"({"host":"h","ip":"1.2.3.4","connectMode":"2","name":"n"})", false},
        {"mode out of range", R"({"host":"h","ip":"1.2.3.4","connectMode":0,"name":"n"})", false},
        {"not json", R"({"host":)", false},
    };
    for (const auto& row : rows) {
        MachinePtr machine = Machine::decode(row.text);
        EXPECT_EQ(machine != nullptr, row.decodes) << row.name << ": " << row.text;
        // The extra checks find their row by its name, so renaming a row in the table without
        // changing this text would skip them silently. Testing the pointer first keeps a failed
        // decode from being dereferenced.
        if (machine && std::string(row.name) == "ill-typed optionals") {
            EXPECT_FALSE(machine->serial);
            EXPECT_FALSE(machine->hwID);
            EXPECT_FALSE(machine->version);
            EXPECT_FALSE(machine->srpid);
        }
        if (machine && std::string(row.name) == "unknown model") {
            EXPECT_EQ(machine->classId, Machine::HlxType::unknow);
        }
    }
}

TEST(Machine, Labels)
{
    Machine machine("10.0.0.5", Machine::ConnexionMode::telnet);
    EXPECT_EQ(machine.shortLabel(), "?\?-000000");
    machine.className = "Vantorix";
    machine.serial = 1234;
    // The serial number is padded with zeros to six digits, so 1234 becomes 001234. A longer one,
    // such as 1234567 at the end of this test, is kept whole.
    EXPECT_EQ(machine.shortLabel(), "Vantorix-001234");
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234");
    // An empty version counts as none, so no empty pair of brackets appears.
    machine.version = "";
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234");
    machine.version = "4.3.1";
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234 (4.3.1) ");
    // Lower case is enough to get the development mark, but the whole value has to match: DEVEL,
    // which merely begins the same way, gets no mark.
    machine.systemType = "dev";
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234 (4.3.1)  \U0001F41B");
    machine.systemType = "DEVEL";
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234 (4.3.1) ");
    // For this model the brackets show the system release, 5.1, although the version 4.3.1 is
    // still set.
    machine.classId = Machine::HlxType::ostra;
    machine.systemRelease = "5.1";
    EXPECT_EQ(machine.listLabel(), "Vantorix-001234 (5.1) ");
    machine.serial = 1234567;
    EXPECT_EQ(machine.shortLabel(), "Vantorix-1234567");
}

// A name that differs only in case, or an empty one, neither changes the unit nor sends a command.
// A real change sets the local name at once, without waiting for an answer, and sends one command.
TEST(Machine, RenameSendsOnlyARealChange)
{
    FakeCoreBridge core;
    Machine machine("10.0.0.5", Machine::ConnexionMode::telnet);
    machine.name = "Studio";
    machine.rename("STUDIO", core);
    machine.rename("", core);
    EXPECT_TRUE(core.texts().empty());
    EXPECT_EQ(machine.name, "Studio");
    machine.rename("Room B", core);
    EXPECT_EQ(machine.name, "Room B");
    EXPECT_EQ(core.texts(), (std::vector<std::string>{"setCustomName 10.0.0.5 Room B"}));
}

// Two units with the same address are unequal but share a hash. Hashed containers permit this,
// since only equal objects must have equal hashes; such units merely land in the same bucket and
// are told apart by equality.
TEST(Machine, EqualityIsByIdAndHashByAddress)
{
    Machine a("10.0.0.5", Machine::ConnexionMode::telnet);
    Machine b("10.0.0.5", Machine::ConnexionMode::telnet);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == a);
    EXPECT_EQ(std::hash<Machine>{}(a), std::hash<Machine>{}(b));
}

// Gives each test its own directory, named after the process and the test, so that tests running
// side by side do not touch the same settings file.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("sorvane-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left behind. The directory is not created again
        // here, so a test starts with no settings file at all.
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path file() const { return dir_ / "settings.json"; }

    fs::path dir_;
    // Holds the writes that Prefs has put off until a test calls drain, with the test's own thread
    // playing the main thread. As a fixture member it outlives each Prefs made inside a test body.
    Sorvane::Platform::MainQueue queue_;
};

TEST_F(PrefsTest, LastMachineRoundTripsThroughTheSettingsFile)
{
    {
        // The inner scope destroys this store and its Prefs before the file is opened again, so
        // the values checked at the end must have come from disk.
        Sorvane::Platform::SettingsStore store(file());
        Prefs prefs(store, queue_);
        EXPECT_FALSE(prefs.lastMachine.get());
        auto machine = Machine::make("10.0.0.5", Machine::ConnexionMode::webSocket);
        machine->name = "Studio";
        machine->srpid = 77;
        prefs.lastMachine.set(machine);
        prefs.saveLastMachine();
        EXPECT_FALSE(store.contains("lastMachine")) << "stored only from the main queue";
        queue_.drain();
        EXPECT_TRUE(store.contains("lastMachine"));
    }
    Sorvane::Platform::SettingsStore reopened(file());
    Prefs prefs(reopened, queue_);
    ASSERT_TRUE(prefs.lastMachine.get());
    const MachinePtr& machine = *prefs.lastMachine.get();
    EXPECT_EQ(machine->name, "Studio");
    EXPECT_EQ(machine->srpid, 77);
    EXPECT_EQ(machine->connectMode, Machine::ConnexionMode::webSocket);
}

TEST_F(PrefsTest, DamagedLastMachineMeansNoLastUnitAndCacheSizeIsStored)
{
    Sorvane::Platform::SettingsStore store(file());
    // Valid JSON, but without ip, connectMode and name, so decode refuses it. Prefs then has no
    // last unit, yet the other keys still load.
    store.setString("lastMachine", R"({"host":"h"})");
    store.setBoolean("autoConnect", true);
    Prefs prefs(store, queue_);
    EXPECT_FALSE(prefs.lastMachine.get());
    EXPECT_TRUE(prefs.autoConnect.get());
    EXPECT_FALSE(prefs.enableEuCon.get());
    EXPECT_FALSE(prefs.cacheSize.get());

    // Saving while there is no cache size writes no key, so an unset value stays distinct from an
    // empty text.
    prefs.saveCacheSize();
    queue_.drain();
    EXPECT_FALSE(store.contains("cache_size_preference"));
    prefs.cacheSize.set("1 MB");
    prefs.saveCacheSize();
    queue_.drain();
    EXPECT_EQ(store.string("cache_size_preference"), "1 MB");
    Prefs again(store, queue_);
    EXPECT_EQ(again.cacheSize.get(), "1 MB");
}

TEST_F(PrefsTest, AFirstStartHasTheDefaultsAndEveryAssignmentIsSavedFromTheMainQueue)
{
    Sorvane::Platform::SettingsStore store(file());
    Prefs prefs(store, queue_);
    EXPECT_FALSE(prefs.lastMachine.get());
    EXPECT_FALSE(prefs.autoConnect.get());
    EXPECT_FALSE(prefs.enableEuCon.get());
    EXPECT_EQ(prefs.audioMetersMode.get(), 0);
    EXPECT_FALSE(prefs.clearCache.get());
    EXPECT_FALSE(prefs.cacheSize.get());

    // Each write reads the value current when it runs: true then false stores false.
    prefs.autoConnect.set(true);
    prefs.autoConnect.set(false);
    prefs.enableEuCon.set(true);
    prefs.audioMetersMode.set(1);
    EXPECT_FALSE(store.contains("autoConnect"));
    queue_.drain();
    EXPECT_EQ(store.boolean("autoConnect"), false);
    EXPECT_EQ(store.boolean("enableEuCon"), true);
    EXPECT_EQ(store.integer("audioMetersMode"), 1);
    EXPECT_FALSE(store.contains("clear_cache_preference")) << "read, never written";

    Prefs again(store, queue_);
    EXPECT_TRUE(again.enableEuCon.get());
    EXPECT_EQ(again.audioMetersMode.get(), 1);
}

TEST_F(PrefsTest, TheLastUnitIsEncodedWhenAssignedAndNoneRemovesItsKey)
{
    Sorvane::Platform::SettingsStore store(file());
    Prefs prefs(store, queue_);
    auto first = Machine::make("10.0.0.5", Machine::ConnexionMode::telnet);
    first->name = "First";
    auto second = Machine::make("10.0.0.6", Machine::ConnexionMode::webSocket);
    second->name = "Second";
    // The write stores the unit as it was when assigned, whatever changes before the write runs.
    prefs.lastMachine.set(first);
    // Here a unit differs from the plain preferences, whose queued writes read the value when they
    // run. Changing a unit's members later does not reach the store until the unit is assigned
    // again.
    first->name = "Renamed after";
    queue_.drain();
    EXPECT_EQ(Machine::decode(store.string("lastMachine").value_or(""))->name, "First");
    // Two assignments in a row store both encodings in order: the later wins.
    prefs.lastMachine.set(first);
    prefs.lastMachine.set(second);
    queue_.drain();
    // An absent key becomes empty text, which decode refuses with null, so the assertion below
    // stops the test before the name is read.
    auto stored = Machine::decode(store.string("lastMachine").value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Second");

    // The earlier writes left a lastMachine key in the store, so its absence afterwards shows that
    // assigning none removes the key and does not merely skip a write.
    prefs.lastMachine.set(std::nullopt);
    prefs.cacheSize.set("2 MB");
    prefs.cacheSize.set(std::nullopt);
    queue_.drain();
    EXPECT_FALSE(store.contains("lastMachine"));
    EXPECT_FALSE(store.contains("cache_size_preference"));
}

TEST_F(PrefsTest, AStoredLastUnitOfAnotherKindIsNoneAndOnlyAnUnreadableOneIsSaid)
{
    Sorvane::Platform::SettingsStore store(file());
    // A number where text is expected reads as no stored unit, and does so without a message. Only
    // text that cannot be decoded is reported.
    store.setInteger("lastMachine", 12);
    ::testing::internal::CaptureStdout();
    {
        // Prefs reads its values while it is being constructed, so capturing the output has to
        // start before this line.
        Prefs prefs(store, queue_);
        EXPECT_FALSE(prefs.lastMachine.get());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    store.setString("lastMachine", "{not json");
    ::testing::internal::CaptureStdout();
    Prefs prefs(store, queue_);
    EXPECT_FALSE(prefs.lastMachine.get());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("lastMachine"), std::string::npos);
}

TEST_F(PrefsTest, AnAssignmentFromAnotherThreadHappensOnTheMainThread)
{
    Sorvane::Platform::SettingsStore store(file());
    Prefs prefs(store, queue_);
    std::thread::id changedOn;
    auto subscription = prefs.autoConnect.onChange([&](bool) { changedOn = std::this_thread::get_id(); });
    // Joining first proves that assign returns without waiting for the main queue. If it waited,
    // the join would never end, because the queue is drained only further down on this thread.
    std::thread([&] { prefs.assign([](Prefs& p) { p.autoConnect.set(true); }); }).join();
    EXPECT_FALSE(prefs.autoConnect.get()) << "not before the main queue runs";
    queue_.drain();
    EXPECT_TRUE(prefs.autoConnect.get());
    // A default thread id equals that of no running thread, so this also fails if the callback was
    // never called.
    EXPECT_EQ(changedOn, std::this_thread::get_id());
    prefs.assign([](Prefs& p) { p.enableEuCon.set(true); });
    EXPECT_TRUE(prefs.enableEuCon.get()) << "on the main thread at once";
}

// The index counts from zero while the raw numbers do not: both has the raw number 3 and the index
// 2. The details text joins whichever parts are known and is empty when there are none.
TEST(MachineScreenFormsTest, DetailsTextAndTheConnectionModeCountedFromZero)
{
    Machine unit("10.0.0.9", Machine::ConnexionMode::telnet);
    EXPECT_EQ(unit.detailsText(), "");
    EXPECT_EQ(unit.connexionModeIndex(), 0);
    unit.version = "4.3.1";
    EXPECT_EQ(unit.detailsText(), "4.3.1");
    unit.systemType = "DEV";
    EXPECT_EQ(unit.detailsText(), "4.3.1 DEV");
    unit.classId = Machine::HlxType::ostra;
    unit.systemRelease = "5.0";
    EXPECT_EQ(unit.detailsText(), "5.0 DEV") << "the newer models show their system release";
    unit.connectMode = Machine::ConnexionMode::webSocket;
    EXPECT_EQ(unit.connexionModeIndex(), 1);
    unit.connectMode = Machine::ConnexionMode::both;
    EXPECT_EQ(unit.connexionModeIndex(), 2);
}
