/*
 * Drives the discovery without any network: a fake backend notes what the discovery asks for, and
 * the tests answer by calling the listener directly. The fixture hands the fake over, keeps a
 * plain pointer to it, and records the published lists and errors. Results are read right after a
 * listener call, without waiting, so the discovery has to publish before that call returns. The
 * parsing of service names is tested apart, without the fixture.
 */
#include "network/DNSServiceDiscovery.h"

#include "LogCapture.h"

#include "base/Logger.h"

#include <Poco/Delegate.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Sorvane::Communication::Network;

namespace {

// Takes the discovery's requests; the test plays the DNS-SD side by calling the listener itself.
class FakeBackend final : public DNSServiceBackend {
public:
    void start(const std::string& type, DNSServiceBackendListener& listener) override
    {
        // Thrown before anything is stored, so a failed start leaves type and listener as they
        // were.
        if (failStart)
            throw std::runtime_error("no browser here");
        this->type = type;
        // Just the address is kept; the listener has to stay alive until stop clears it.
        this->listener = &listener;
    }
    void stop() noexcept override { listener = nullptr; }
    // Requests are noted and not answered, so a test can look at the state between a request and
    // its reply.
    void resolveService(const std::string& name) override { resolvedServices.push_back(name); }
    void resolveHost(const std::string& host) override { resolvedHosts.push_back(host); }

    bool failStart = false;
    std::string type;
    DNSServiceBackendListener* listener = nullptr;
    std::vector<std::string> resolvedServices;
    std::vector<std::string> resolvedHosts;
};

Poco::Net::NameValueCollection txt(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Poco::Net::NameValueCollection collection;
    for (const auto& [name, value] : pairs)
        collection.add(name, value);
    return collection;
}

class DNSServiceDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeBackend>();
        // Taken before the move: the discovery owns the backend from then on, and this pointer is
        // good until TearDown destroys the discovery.
        backend = owned.get();
        discovery = std::make_unique<DNSServiceDiscovery>(std::move(owned));
        discovery->machineListEvent += Poco::delegate(this, &DNSServiceDiscoveryTest::onList);
        discovery->errorEvent += Poco::delegate(this, &DNSServiceDiscoveryTest::onError);
        discovery->start(1000);
        // The tests use the listener unchecked; a fatal failure here keeps their bodies from
        // running.
        ASSERT_NE(backend->listener, nullptr);
    }
    void TearDown() override
    {
        // lists and errors are declared after discovery and would be destroyed before it.
        // Resetting it here means that an event raised while it shuts down still finds them.
        discovery.reset();
    }

    // Stores a copy, so later changes to the discovery's list do not alter what was recorded.
    void onList(const void*, std::vector<Machine>& list) { lists.push_back(list); }
    void onError(const void*, DNSServiceDiscoveryErrorArgs& args) { errors.push_back(args); }

    // Plays the two reports for a new service in their usual order. Without a usable ipv4 key in
    // properties the unit still has no address afterwards, and a test has to follow up with
    // onHostResolved.
    void announce(const std::string& name, const std::string& host, const Poco::Net::NameValueCollection& properties)
    {
        backend->listener->onServiceFound(name);
        backend->listener->onServiceResolved(name, host, properties);
    }

    // Declared before discovery, so it is already capturing when SetUp starts the discovery and
    // still there when TearDown ends it.
    SorvaneTest::LogCapture log;
    FakeBackend* backend = nullptr;
    std::unique_ptr<DNSServiceDiscovery> discovery;
    std::vector<std::vector<Machine>> lists;
    std::vector<DNSServiceDiscoveryErrorArgs> errors;
};

// An srpid holds the class number from bit 20 upwards and the unit number in the 20 bits below.
// "RZ7 291" gives (5 << 20) + 291 = 5242880 + 291 = 5243171; for "HLX 2000000" the number is cut
// to 20 bits, 2000000 - 1048576 = 951424. 0 stands for a name that yields no srpid.
TEST(DNSServiceDiscoveryNames, SrpidFromServiceName)
{
    struct Row {
        const char* name;
        int srpid;
    };
    // Upper and lower case are alike, and a space or a hyphen may stand before the number. Without
    // a separator ("Vantorix0"), with letters after the digits ("KX4-12x") or with a number too
    // long to hold, the result is 0, not a partial value.
    const Row rows[] = {
        {"Vantorix 1234", 1234},
        {"HLX 5", 5},
        {"HLX 2000000", 2000000 & 0xFFFFF},
        {"RZ7 291", (5 << 20) | 291},
        {"kx4 291", (4 << 20) | 291},
        {"Vantorix 12 #2", 12},   // renamed after a name conflict
        {"Studio 5", 0},          // a word that names no model
        {"KX4-291", 4194595},
        {"vtx-3", 3},
        {"pradel3-5", (15 << 20) | 5}, // not Pradel followed by "3-5"
        {"pds-7", (15 << 20) | 7},
        {"Drevan-6m-4", (20 << 20) | 4},
        {"Vantorix", 0},
        {"Vantorix0", 0},
        {"KX4-", 0},
        {"KX4-12x", 0},
        {"", 0},
        {"KX4 99999999999999999999999", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DNSServiceDiscovery::srpidFromServiceName(row.name), row.srpid) << '"' << row.name << '"';
}

TEST_F(DNSServiceDiscoveryTest, BrowsesTheUnitTypeAndResolvesWhatItFinds)
{
    EXPECT_EQ(backend->type, "_sorvanetelnet._tcp");
    EXPECT_TRUE(log.logged("[network/dns-sd] Start async detection"));
    announce("Vantorix 1234", "vtx-1234.local", {});
    EXPECT_EQ(backend->resolvedServices, std::vector<std::string>{"Vantorix 1234"});
    EXPECT_EQ(backend->resolvedHosts, std::vector<std::string>{"vtx-1234.local"});
    EXPECT_TRUE(lists.empty()); // published once the address is known

    backend->listener->onHostResolved("vtx-1234.local", "127.0.0.170");
    EXPECT_TRUE(log.logged("[network/dns-sd] Set machine address 127.0.0.170 for host vtx-1234.local"));
    // Exactly one list: neither finding nor resolving the service published anything.
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 1u);
    const Machine& unit = lists[0][0];
    EXPECT_EQ(unit.srpid(), 1234);
    EXPECT_EQ(unit.serviceName(), "Vantorix 1234");
    EXPECT_EQ(unit.hostName(), "vtx-1234.local");
    EXPECT_EQ(unit.addressText(), "127.0.0.170");
    EXPECT_EQ(unit.connectionModes(), Machine::kTelnet);
    EXPECT_EQ(unit.properties().get("machine_class"), "0"); // written back from the srpid
}

TEST_F(DNSServiceDiscoveryTest, TxtKeysDecideSrpidClassAndModes)
{
    struct Row {
        const char* name;
        Poco::Net::NameValueCollection txt;
        int srpid;
        int modes;
        const char* machineClass;
    };
    // The class follows from the srpid: 5243171 >> 20 is 5, and 300 >> 20 is 0. Booth has no
    // webview key but gets kPersistance with class 8; Stage gets it through webview. For "RZ7 17"
    // both TXT values are unusable, so the name supplies (5 << 20) + 17 and "eight" is replaced by
    // "5". 99999999999 does not fit an int, so "HLX 9" falls back to its name as well.
    const Row rows[] = {
        {"Studio", txt({{"srpid", "5243171"}}), 5243171, Machine::kTelnet, "5"},
        {"Booth", txt({{"srpid", "8388609"}, {"machine_class", "8"}}), 8388609, Machine::kPersistance, "8"},
        {"Stage", txt({{"srpid", "300"}, {"webview", ""}}), 300, Machine::kPersistance, "0"},
        // Values that are not plain integers count as absent.
        {"RZ7 17", txt({{"srpid", "1,234"}, {"machine_class", "eight"}}), (5 << 20) | 17, Machine::kTelnet, "5"},
        {"HLX 9", txt({{"srpid", "99999999999"}}), 9, Machine::kTelnet, "0"},
    };
    for (const Row& row : rows) {
        announce(row.name, "unit.local", row.txt);
        // machines() also lists units that have no address yet. The rows have different srpids, so
        // the newest unit is a new record at the end.
        const auto list = discovery->machines();
        ASSERT_FALSE(list.empty());
        const Machine& unit = list.back();
        EXPECT_EQ(unit.serviceName(), row.name);
        EXPECT_EQ(unit.srpid(), row.srpid) << row.name;
        EXPECT_EQ(unit.connectionModes(), row.modes) << row.name;
        EXPECT_EQ(unit.properties().get("machine_class"), row.machineClass) << row.name;
    }
    EXPECT_EQ(discovery->machines().size(), std::size(rows));
}

// Services are joined by srpid: the first takes 1234 from its name, the second states it in its
// TXT record. The modes have to be kept per service, so that removing the web service takes away
// kPersistance and leaves kTelnet.
TEST_F(DNSServiceDiscoveryTest, ServicesOfOneUnitMergeAndLeaveOneByOne)
{
    announce("Vantorix 1234", "vtx.local", txt({{"ipv4", "127.0.0.170"}}));
    announce("Vantorix 1234 web", "vtx.local", txt({{"srpid", "1234"}, {"webview", ""}, {"ipv4", "127.0.0.170"}}));
    auto list = discovery->machines();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].connectionModes(), Machine::kTelnet | Machine::kPersistance);
    EXPECT_TRUE(list[0].properties().has("webview")); // the newest TXT record

    backend->listener->onServiceRemoved("Vantorix 1234 web");
    ASSERT_EQ(lists.back().size(), 1u);
    EXPECT_EQ(lists.back()[0].connectionModes(), Machine::kTelnet);

    backend->listener->onServiceRemoved("Vantorix 1234");
    EXPECT_TRUE(lists.back().empty());
    backend->listener->onServiceRemoved("Vantorix 1234"); // already gone
    EXPECT_TRUE(lists.back().empty());
}

TEST_F(DNSServiceDiscoveryTest, ChangedTxtRecordUpdatesTheUnit)
{
    announce("Studio", "studio.local", txt({{"srpid", "5243171"}, {"webview", ""}, {"ipv4", "127.0.0.171"}}));
    // Resolved again without a new find. The modes are worked out afresh, not added to the old
    // ones: webview is gone, so kPersistance goes too.
    backend->listener->onServiceResolved("Studio", "studio.local",
                                         txt({{"srpid", "5243171"}, {"ipv4", "127.0.0.171"}, {"version", "3.2.1"}}));
    auto list = discovery->machines();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].connectionModes(), Machine::kTelnet);
    EXPECT_EQ(list[0].version(), "3.2.1");

    // The same service now names another unit: the old record goes with it.
    backend->listener->onServiceResolved("Studio", "studio.local", txt({{"srpid", "77"}, {"ipv4", "127.0.0.171"}}));
    list = discovery->machines();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].srpid(), 77);
}

// Neither name contains a model, so both srpids are 0. Such units must be told apart by service
// name, or Booth would be merged into Studio. The second Studio announcement updates its record in
// place, which leaves two records and not three.
TEST_F(DNSServiceDiscoveryTest, UnitsWithoutSrpidStayApart)
{
    announce("Studio", "a.local", {});
    announce("Booth", "b.local", {});
    announce("Studio", "a.local", txt({{"version", "2"}}));
    const auto list = discovery->machines();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].serviceName(), "Studio");
    EXPECT_EQ(list[0].version(), "2");
    EXPECT_EQ(list[1].serviceName(), "Booth");
    backend->listener->onServiceRemoved("Booth");
    EXPECT_EQ(discovery->machines().size(), 1u);
}

TEST_F(DNSServiceDiscoveryTest, TxtAddressIsTakenOnlyWhenItIsAnIPv4Literal)
{
    announce("Studio", "studio.local", txt({{"srpid", "1"}, {"ipv4", "127.0.0.172"}}));
    EXPECT_TRUE(backend->resolvedHosts.empty());
    EXPECT_EQ(discovery->machines()[0].addressText(), "127.0.0.172");

    // Shortened, hexadecimal, out-of-range, padded, IPv6 and empty forms are all refused, and the
    // host name is resolved instead. The percent signs check that text from the network reaches
    // the log as it stands and is not read as a format.
    for (const char* bad : {"127.1", "0x7f.0.0.1", "999.0.0.1", "127.0.0.1 ", "::1", "", "%s%n%s"}) {
        // Cleared so that the comparison below shows exactly one request for this value.
        backend->resolvedHosts.clear();
        announce("Booth %s", "booth.local", txt({{"srpid", "2"}, {"ipv4", bad}}));
        EXPECT_EQ(backend->resolvedHosts, std::vector<std::string>{"booth.local"}) << bad;
        EXPECT_TRUE(log.logged(std::string("[network/dns-sd] Ignored ipv4 \"") + bad + "\" of service Booth %s"))
            << bad;
    }
    // Index 1, because all the Booth announcements share srpid 2 and so update a single record.
    EXPECT_FALSE(discovery->machines()[1].hasAddress());
    backend->listener->onHostResolved("booth.local", "127.0.0.173");
    EXPECT_EQ(discovery->machines()[1].addressText(), "127.0.0.173");
}

TEST_F(DNSServiceDiscoveryTest, AddressRules)
{
    announce("Studio", "studio.local", txt({{"srpid", "1"}}));
    announce("Booth", "booth.local", txt({{"srpid", "2"}}));
    backend->listener->onHostResolved("studio.local", "127.0.0.174");
    // An address another unit already has changes nothing.
    backend->listener->onHostResolved("booth.local", "127.0.0.174");
    auto list = discovery->machines();
    EXPECT_EQ(list[0].addressText(), "127.0.0.174");
    EXPECT_FALSE(list[1].hasAddress());

    // Cleared so that the count below covers just the report for the unknown host.
    lists.clear();
    backend->listener->onHostResolved("nobody.local", "127.0.0.175");
    EXPECT_TRUE(log.logged("[network/dns-sd] Set machine address fail for host nobody.local"));
    EXPECT_EQ(lists.size(), 1u); // published all the same
}

// An error does not remove units: the list published with it still holds Studio. The message has
// to pass through log and event unchanged, including its "%s".
TEST_F(DNSServiceDiscoveryTest, ErrorsAreLoggedReportedAndPublishTheList)
{
    announce("Studio", "studio.local", txt({{"srpid", "1"}, {"ipv4", "127.0.0.176"}}));
    lists.clear();
    backend->listener->onError(-26, "Daemon not running %s");
    EXPECT_TRUE(log.logged("[network/dns-sd] (-26) Daemon not running %s"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -26);
    EXPECT_EQ(errors[0].message, "Daemon not running %s");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].size(), 1u);
}

// The same backend is used again after stop, so the discovery has to keep it. The exception from
// the second start must end as a log line; if it left start, the test would fail.
TEST_F(DNSServiceDiscoveryTest, StopEmptiesTheListAndStartFailureIsLogged)
{
    announce("Studio", "studio.local", txt({{"srpid", "1"}, {"ipv4", "127.0.0.177"}}));
    discovery->stop();
    EXPECT_TRUE(log.logged("[network/dns-sd] Stop async detection"));
    EXPECT_EQ(backend->listener, nullptr);
    EXPECT_TRUE(discovery->machines().empty());

    backend->failStart = true;
    discovery->start(1000);
    EXPECT_TRUE(log.logged("[network/dns-sd] no browser here"));
}

} // namespace
