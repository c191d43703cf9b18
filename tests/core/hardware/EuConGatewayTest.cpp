// Starting and stopping the bridge on the stand-in library: result codes and log lines, the node and its
// processors as the library sees them, the version text, node events and the node's freeze counter.

#include "EuConFixture.h"
#include "EuConStartCases.h"
#include "LogCapture.h"

#include "hardware/EuConLocalNode.h"
#include "hardware/ScopeNodeFreeze.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace SorvaneTest;
namespace fs = std::filesystem;
using Sorvane::Communication::Hardware::EuCon::ScopeNodeFreeze;

class EuConGatewayTest : public EuConFixture {};

TEST_F(EuConGatewayTest, StartRegistersTheNodeWithBothProcessors)
{
    // Created before initialize(), since the lines checked below are logged during the start.
    LogCapture log;
    attribute = "1.2.3.4";
    provider.set(client);
    makeGateway();
    ASSERT_EQ(gateway->initialize(), 0);
    EXPECT_EQ(gateway->version(), "1.2.3 build 4");
    EXPECT_TRUE(log.logged("[hardware/eucon] Initilializing EUCON API version 1.2.3 build 4"));
    EXPECT_TRUE(log.logged("[hardware/eucon] EuCon library initialized."));

    // In order: the manager, the node's name and attributes, then its registration under an empty name.
    const int init = eucon_standin_journal_find(0, "EuConManagerInitializeV21 2 32 0");
    // Each search begins at the index found before it, so these checks prove the order of the
    // calls and not just their presence. A search without a hit gives -1.
    ASSERT_GE(init, 0);
    const int id = eucon_standin_journal_find(init, "EuNodeSetPersistenceID node");
    ASSERT_GT(id, init);
    // Comparing the whole list also proves that the call was made exactly once.
    EXPECT_EQ(journal("EuNodeSetPersistenceID"), std::vector<std::string>{"EuNodeSetPersistenceID node1 \"Sorvane\""});
    const auto attributes = journal("EuCommonSetAttributeInt32String node1");
    EXPECT_EQ(attributes, (std::vector<std::string>{"EuCommonSetAttributeInt32String node1 1 \"Sorvane\"",
                                                    "EuCommonSetAttributeInt32String node1 5 \"Sorvane\""}));
    const int registered = eucon_standin_journal_find(id, "EuConRegisterNode node1 \"\"");
    EXPECT_GT(registered, eucon_standin_journal_find(id, "EuNodeRegisterProcessor"));

    // The processors are built inside one freeze, thawed and refreshed once before the node is registered.
    EXPECT_EQ(journal("EuNodeFreeze").size(), 1u);
    EXPECT_EQ(journal("EuNodeThaw").size(), 1u);
    EXPECT_EQ(journal("EuNodeRefresh").size(), 1u);
    EXPECT_LT(eucon_standin_journal_find(0, "EuNodeRefresh"), registered);

    ASSERT_EQ(eucon_standin_processor_count(), 2);
    int32_t kind = 0;
    // Attribute 17 tells the two processors apart. monitor() simply takes index 0, so every test
    // that reads a monitor control depends on this order.
    EXPECT_TRUE(eucon_standin_int_attribute(monitor(), 17, &kind));
    EXPECT_EQ(kind, 2) << "the monitor processor comes first";
    ASSERT_NE(commands(), nullptr);
    char id_text[64] = "";
    // The key commands processor is looked up by its shown name, while this id is a separate text,
    // written without a space.
    eucon_standin_persistence_id(commands(), id_text, sizeof id_text);
    EXPECT_STREQ(id_text, "SorvaneKeyCommands");

    // Every fixed control of the monitor is there, with the name the surface shows.
    EXPECT_EQ(name(control(0)), "Control Room");
    EXPECT_EQ(name(control(4)), "Dim Level");
    EXPECT_EQ(name(control(12)), "Active Speakers");
    EXPECT_EQ(name(control(13)), "Control Room Source");
    EXPECT_EQ(name(control(24)), "Folddowns");
    // Controls 5 to 8, talkback and listenback, are left out because they are not fixed: a plain
    // client gets none of them.
    for (int fixed : {2, 3, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 22, 23})
        EXPECT_NE(control(fixed), nullptr) << "control " << fixed;
    // The same ids on the other processor lead to other controls, so the processor has to be
    // passed here.
    EXPECT_EQ(name(control(0, commands())), "Sorvane Presets");
    EXPECT_EQ(name(control(3, commands())), "Monitoring");
}

TEST_F(EuConGatewayTest, ResultsOfTheManagerAndTheFile)
{
    // The process id in the path keeps test processes that run at the same time out of each
    // other's files.
    const fs::path folder = fs::path(SORVANE_BINARY_DIR) / "eucon-gateway" / std::to_string(::getpid());
    // Each case brings a library path, the manager's answer, and the result code and log line that
    // initialize() must give for them.
    for (const auto& c : euConStartCases(folder)) {
        SCOPED_TRACE(c.name);
        // The journal must start empty for each case, or the search for EuNodeCreate could find a
        // call of an earlier one.
        eucon_standin_reset();
        eucon_standin_set_initialize_result(c.managerAnswer);
        LogCapture log;
        makeGateway(c.path);
        EXPECT_EQ(gateway->initialize(), c.result);
        EXPECT_TRUE(log.logged(c.line)) << "log lines: " << ::testing::PrintToString(log.lines());
        // A failed start leaves the gateway as if it had never been started: it built no node, and
        // terminate() answers 103 as it does without any start.
        EXPECT_FALSE(gateway->isStarted());
        EXPECT_EQ(eucon_standin_journal_find(0, "EuNodeCreate"), -1) << "nothing was built";
        EXPECT_EQ(gateway->terminate(), 103);
    }
    fs::remove_all(folder);
}

TEST_F(EuConGatewayTest, SecondStartAndStops)
{
    LogCapture log;
    start();
    // Marks the end of the journal, so the search below sees only what the second initialize()
    // does.
    const int before = eucon_standin_journal_size();
    // A second start is not an error that stops the bridge: the result is 1, and the terminate()
    // below still finds a running gateway and gives 200.
    EXPECT_EQ(gateway->initialize(), 1) << "the manager answers 3";
    EXPECT_EQ(eucon_standin_journal_find(before, "EuNodeCreate"), -1) << "nothing changed";

    EXPECT_EQ(gateway->terminate(), 200);
    EXPECT_TRUE(log.logged("[hardware/eucon] EuCon library unregistered."));
    EXPECT_EQ(eucon_standin_processor_count(), 0);
    EXPECT_NE(eucon_standin_journal_find(0, "EuConManagerDestroy"), -1);
    // Only the first stop gives 200. The second finds nothing running, gives 103 and logs that it
    // was refused.
    EXPECT_EQ(gateway->terminate(), 103);
    EXPECT_TRUE(log.logged("[hardware/eucon] EuCon library try to terminate but the library is not initialized !"));

    // Processors leave the node before it is unregistered and destroyed; nothing touches them after.
    const int unregistered = eucon_standin_journal_find(0, "EuNodeUnregisterProcessor");
    ASSERT_GE(unregistered, 0);
    EXPECT_GT(eucon_standin_journal_find(unregistered, "EuConUnregisterNode"), unregistered);
    EXPECT_GT(eucon_standin_journal_find(unregistered, "EuNodeDestroy"), unregistered);
    expectNoViolations();

    // A start after a stop builds everything again.
    EXPECT_EQ(gateway->initialize(), 0);
    EXPECT_EQ(eucon_standin_processor_count(), 2);
}

TEST_F(EuConGatewayTest, StopWithoutStartGives103)
{
    makeGateway();
    EXPECT_EQ(gateway->terminate(), 103);
}

// A text needs four numbers. The first three are joined by dots and the fourth becomes the build,
// so "2-6-1 4321 extra" gives "2.6.1 build 4321": other separators are accepted and what follows
// the fourth number is ignored. Leading zeros are dropped; read as octal, 08 would be no number
// and 011 would be 9. The first number in the last case does not fit into 32 bits.
TEST_F(EuConGatewayTest, VersionTexts)
{
    struct Case {
        const char* attribute;
        const char* text;
    };
    const Case cases[] = {
        {"1.2.3.4", "1.2.3 build 4"},
        {"2.6.1.4321", "2.6.1 build 4321"},
        {"2-6-1 4321 extra", "2.6.1 build 4321"},
        {"08.09.10.011", "8.9.10 build 11"}, // decimal, never octal
        {"1.2.3", ""},                       // no build number: no text
        {"1.2.3.", ""},
        {"-1.2.3.4", ""},
        {"", ""},
        {"version 1.2.3.4", ""},
        {"99999999999.1.1.1", ""}, // out of range
    };
    for (const auto& c : cases)
        EXPECT_EQ(EuConGateway::versionText(c.attribute), c.text) << "attribute \"" << c.attribute << "\"";
}

TEST_F(EuConGatewayTest, AnUnreadableVersionLeavesTheTextUnchanged)
{
    attribute = "1.2.3.4";
    start();
    ASSERT_EQ(gateway->terminate(), 200);
    EXPECT_EQ(gateway->version(), "1.2.3 build 4") << "kept after a stop";
    // The first round has no attribute at all, the second has one with two numbers instead of
    // four. Both starts still give 0, so a version that cannot be read never blocks the bridge.
    for (const std::optional<std::string>& next : {std::optional<std::string>{}, std::optional<std::string>{"1.2"}}) {
        attribute = next;
        ASSERT_EQ(gateway->initialize(), 0);
        EXPECT_EQ(gateway->version(), "1.2.3 build 4");
        // Needed in each round, since initialize() on a running gateway would give 1 instead of 0.
        ASSERT_EQ(gateway->terminate(), 200);
    }
}

TEST_F(EuConGatewayTest, TheFileSystemsAttributeIsRead)
{
    const fs::path folder = fs::path(SORVANE_BINARY_DIR) / "eucon-gateway" / std::to_string(::getpid());
    fs::create_directories(folder);
    const fs::path file = folder / "attributed";
    std::ofstream(file) << "x";
    const char value[] = "3.4.5.6";
    if (::setxattr(file.c_str(), "user.EuFileVersionAttr", value, sizeof value - 1, 0) != 0) {
        // The folder is removed first because GTEST_SKIP returns from the test at once.
        fs::remove_all(folder);
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    EXPECT_EQ(EuConGateway::readExtendedAttribute(file.string(), "user.EuFileVersionAttr"), "3.4.5.6");
    // An attribute that is absent gives nullopt, which a caller can tell from one that is present
    // but empty.
    EXPECT_EQ(EuConGateway::readExtendedAttribute(file.string(), "user.Other"), std::nullopt);
    fs::remove_all(folder);
}

TEST_F(EuConGatewayTest, LibraryInstalledMeansARegularReadableFile)
{
    EXPECT_TRUE(EuConGateway::isLibraryFile(EUCON_STANDIN_PATH));
    EXPECT_FALSE(EuConGateway::isLibraryFile("/nonexistent/libEuCon2.so"));
    // A folder exists and can be read, yet it is refused because it is not a regular file.
    EXPECT_FALSE(EuConGateway::isLibraryFile(SORVANE_BINARY_DIR));
    makeGateway("/nonexistent/libEuCon2.so");
    EXPECT_FALSE(gateway->isLibraryInstalled());
    // configure() replaces the path on the existing gateway, and the next question already uses
    // it; neither a new gateway nor a start is needed.
    gateway->configure(settings());
    EXPECT_TRUE(gateway->isLibraryInstalled());
}

TEST_F(EuConGatewayTest, NodeEventsAreLoggedAndCounted)
{
    // Started before the log is captured, so the lines of the start stay out of the counts below.
    start();
    LogCapture log;
    struct Case {
        int type;
        EuNodeEventRecord record;
        const char* line;
    };
    // The order of the rows matters, as the registration count runs on from one to the next: 1, 2,
    // 1, 0, then an unregistration at 0 that logs no number, then 1 and 0 again. Moving or
    // removing a 12 or 15 row changes the numbers expected in those after it.
    const Case cases[] = {
        {0, {}, "[hardware/eucon] EuCon local node kEVT_Sync"},
        {1, {77, {1, 0, 1}, "PID-7", nullptr}, "[hardware/eucon] EuCon local node new attn channel with PID: PID-7"},
        {12, {}, "[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration m_nRegistrationCount:1"},
        {12, {}, "[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration m_nRegistrationCount:2"},
        {15, {}, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceUnregistration m_nRegistrationCount:1"},
        {15, {}, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceUnregistration m_nRegistrationCount:0"},
        {15, {}, "[hardware/eucon] EuCon local node m_nRegistrationCount:"},
        {12, {}, "[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration m_nRegistrationCount:1"},
        {15, {}, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceUnregistration m_nRegistrationCount:0"},
        {19, {}, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceRequestingData"},
        {48, {0, {}, "Desk", "S-42"}, "[hardware/eucon] EuCon local node kEVT_NODE_SurfaceID Desk S-42"},
        {65, {}, "[hardware/eucon] EuCon local node kEVT_NODE_VisibilityChanged"},
        {99, {}, "[hardware/eucon] EuCon local node EventType:99"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(eucon_standin_node_event(c.type, &c.record), 0);
        EXPECT_TRUE(log.logged(c.line)) << c.line;
    }
    // The count leaves 0 twice in the rows above, at the first and the third event of type 12. The
    // second goes from 1 to 2 and does not log this line.
    EXPECT_EQ(log.count("[hardware/eucon] EuCon local node kEVT_NODE_NewSurfaceRegistration onNodeChanged"), 2)
        << "logged for each first surface";
    EXPECT_EQ(gateway->localNode()->registrationCount(), 0) << "an unregistration with none left keeps 0";
    EXPECT_EQ(gateway->localNode()->surfaceIdentifier(), std::make_pair(std::string("Desk"), std::string("S-42")));

    // Differs from the attention channel record above in its middle selector, 1 instead of 0, and
    // in its PID.
    const EuNodeEventRecord other{77, {1, 1, 1}, "PID-8", nullptr};
    // The line for PID-7 is still in the log and would make the check below fail.
    log.clear();
    eucon_standin_node_event(1, &other);
    EXPECT_FALSE(log.contains("attn channel")) << "only the selectors 1, 0, 1 name an attention channel";
}

// Only the outermost scope acts on the library: the inner one neither freezes again nor thaws at
// its end. Code that changes controls can therefore open its own scope without knowing whether a
// caller already holds one.
TEST_F(EuConGatewayTest, NestedModificationsFreezeAndThawOnce)
{
    start();
    // The start makes a freeze, a thaw and a refresh of its own; counting from here leaves them
    // out.
    const int before = eucon_standin_journal_size();
    {
        ScopeNodeFreeze outer(*gateway->localNode());
        EXPECT_EQ(eucon_standin_node_frozen(), 1);
        {
            ScopeNodeFreeze inner(*gateway->localNode());
        }
        EXPECT_EQ(eucon_standin_node_frozen(), 1) << "the inner end leaves it frozen";
    }
    EXPECT_EQ(eucon_standin_node_frozen(), 0);
    EXPECT_EQ(journal("EuNodeFreeze", before).size(), 1u);
    EXPECT_EQ(journal("EuNodeThaw", before).size(), 1u);
    // The refresh also comes once for the whole nest, not once for each scope.
    EXPECT_EQ(journal("EuNodeRefresh", before).size(), 1u);
}

TEST_F(EuConGatewayTest, UpdateProcessorReplacesBothProcessors)
{
    start();
    // Kept only to compare addresses. The processor behind it is replaced by the next call, so it
    // must not be used after that.
    EuProcessorRef before = monitor();
    gateway->updateProcessor();
    ASSERT_EQ(eucon_standin_processor_count(), 2);
    EXPECT_NE(monitor(), before);
    // Folddowns is there again, so the new monitor processor has been filled with controls and not
    // merely created.
    EXPECT_NE(control(24), nullptr);
    expectNoViolations();
}

} // namespace
