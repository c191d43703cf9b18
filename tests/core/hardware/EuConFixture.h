#pragma once

// A started gateway on the stand-in library, with a recording client, a clock the test steps, and the surface's
// side of the stand-in at hand.

#include "RecordingMonitoringClient.h"

#include "StandInSurface.h"

#include "hardware/EuConGateway.h"

#include "base/NotificationPosting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace SorvaneTest {

using Sorvane::Communication::Hardware::EuCon::EuConGateway;

class EuConFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        eucon_standin_reset();
        client = std::make_shared<RecordingMonitoringClient>();
    }
    void TearDown() override
    {
        // terminate() gives 200 only for a running gateway and 103 otherwise, so a test that
        // stopped it itself must not be held to 200 here.
        if (gateway && gateway->isStarted()) {
            EXPECT_EQ(gateway->terminate(), 200);
        }
        // The gateway's callbacks read `attribute` and `clock`, which are declared after it and
        // would be destroyed before it. Releasing it here keeps them alive for as long as it
        // exists.
        gateway.reset();
        expectNoViolations();
        eucon_standin_reset();
    }

    static EuConGateway::Settings settings(const std::string& path = EUCON_STANDIN_PATH)
    {
        EuConGateway::Settings values;
        values.libraryPath = path;
        return values;
    }

    // A gateway on the stand-in with the test's clock; the version attribute comes from `attribute`.
    void makeGateway(const std::string& path = EUCON_STANDIN_PATH)
    {
        // The callback reads `attribute` at each call, so a test can change the version between
        // two starts of the same gateway.
        gateway = std::make_unique<EuConGateway>(
            provider, settings(path),
            [this](const std::string&, const std::string&) -> std::optional<std::string> { return attribute; });
        gateway->setClockForTesting([this] { return clock.load(); });
    }

    // Starts with the client current (or none), as the Application does.
    void start(bool withClient = true, bool plain = false)
    {
        if (withClient)
            provider.set(client, plain);
        makeGateway();
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(gateway->initialize(), 0);
        if (withClient)
            gateway->updateProcessors();
        // Commands sent during the start are dropped, so the first sent() holds only what the test
        // itself caused.
        client->clearCommands();
    }

    template <class N, class... Args>
    void publish(Args&&... args)
    {
        Sorvane::Notification::postNotification(new N(std::forward<Args>(args)...));
        // Updates pass through a queue. Without this wait a test could read a control before its
        // new value arrives.
        settle();
    }
    void settle() { ASSERT_TRUE(gateway->waitForUpdates(3000)) << "the update queue did not drain"; }

    EuProcessorRef monitor() const { return eucon_standin_processor(0); }
    EuProcessorRef commands() const { return eucon_standin_processor_named("Key Commands"); }
    // Ids are unique only within one processor: 0 is "Control Room" on the monitor and "Sorvane
    // Presets" on the key commands.
    EuControlRef control(int id, EuProcessorRef processor = nullptr) const
    {
        return eucon_standin_control(processor ? processor : monitor(), id);
    }
    static std::vector<std::string> members(EuControlRef array) { return StandIn::members(array); }
    static EuControlRef member(EuControlRef array, int k) { return StandIn::member(array, k); }
    static EuControlRef memberNamed(EuControlRef array, const std::string& wanted)
    {
        return StandIn::memberNamed(array, wanted);
    }
    static std::vector<std::string> memberNames(EuControlRef array) { return StandIn::memberNames(array); }
    static int value(EuControlRef control) { return StandIn::value(control); }
    static std::string name(EuObject* object) { return StandIn::name(object); }
    static std::string shown(EuControlRef knob) { return StandIn::shown(knob); }
    static std::string turn(EuControlRef knob, int position) { return StandIn::turn(knob, position); }
    static void press(EuControlRef control, int valueIndex)
    {
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(eucon_standin_press(control, valueIndex), 0);
    }
    // The commands the client got since the last look.
    std::vector<std::string> sent()
    {
        auto commands = client->commands();
        client->clearCommands();
        return commands;
    }
    void advance(std::int64_t microseconds) { clock += microseconds; }

    std::string describe(EuProcessorRef processor) const
    {
        char text[16384] = "";
        eucon_standin_describe(processor, text, sizeof text);
        return text;
    }
    static void expectNoViolations()
    {
        for (const auto& violation : StandIn::violations())
            ADD_FAILURE() << "stand-in library: " << violation;
    }
    // Journal lines from `from` on that begin with prefix.
    static std::vector<std::string> journal(const std::string& prefix, int from = 0)
    {
        std::vector<std::string> lines;
        // Each search resumes one past the last hit, or it would find the same line forever; a
        // negative index ends the loop.
        for (int i = eucon_standin_journal_find(from, prefix.c_str()); i >= 0;
             i = eucon_standin_journal_find(i + 1, prefix.c_str())) {
            char line[512] = "";
            eucon_standin_journal_line(i, line, sizeof line);
            lines.emplace_back(line);
        }
        return lines;
    }

    TestClientProvider provider;
    std::shared_ptr<RecordingMonitoringClient> client;
    std::unique_ptr<EuConGateway> gateway;
    std::optional<std::string> attribute;
    // Counts microseconds and moves only through advance(), so tests can hit the edge of a time
    // window exactly.
    std::atomic<std::int64_t> clock{1'000'000'000};
};

} // namespace SorvaneTest
