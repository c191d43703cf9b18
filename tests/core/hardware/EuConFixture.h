#pragma once

// A started gateway on the stand-in library, with a recording client, a clock the test steps, and the surface's
// side of the stand-in at hand.

#include "RecordingMonitoringClient.h"

#include "eucon_standin.h"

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
        if (gateway && gateway->isStarted())
            EXPECT_EQ(gateway->terminate(), 200);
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
        ASSERT_EQ(gateway->initialize(), 0);
        if (withClient)
            gateway->updateProcessors();
        client->clearCommands();
    }

    template <class N, class... Args>
    void publish(Args&&... args)
    {
        Sorvane::Notification::postNotification(new N(std::forward<Args>(args)...));
        settle();
    }
    void settle() { ASSERT_TRUE(gateway->waitForUpdates(3000)) << "the update queue did not drain"; }

    EuProcessorRef monitor() const { return eucon_standin_processor(0); }
    EuProcessorRef commands() const { return eucon_standin_processor_named("Key Commands"); }
    EuControlRef control(int id, EuProcessorRef processor = nullptr) const
    {
        return eucon_standin_control(processor ? processor : monitor(), id);
    }
    // The array's members as "name=value" in index order.
    static std::vector<std::string> members(EuControlRef array)
    {
        std::vector<std::string> out;
        for (int k = 0; k < eucon_standin_member_count(array); ++k) {
            EuControlRef member = eucon_standin_member(array, k, nullptr);
            char name[128] = "";
            eucon_standin_text_attribute(member, 5, name, sizeof name);
            int32_t value = -1;
            eucon_standin_value(member, &value);
            out.push_back(std::string(name) + "=" + std::to_string(value));
        }
        return out;
    }
    static EuControlRef member(EuControlRef array, int k) { return eucon_standin_member(array, k, nullptr); }
    // The array's member of that name; null when none.
    static EuControlRef memberNamed(EuControlRef array, const std::string& wanted)
    {
        for (int k = 0; k < eucon_standin_member_count(array); ++k)
            if (name(member(array, k)) == wanted)
                return member(array, k);
        return nullptr;
    }
    static std::vector<std::string> memberNames(EuControlRef array)
    {
        std::vector<std::string> out;
        for (int k = 0; k < eucon_standin_member_count(array); ++k)
            out.push_back(name(member(array, k)));
        return out;
    }
    static int value(EuControlRef control)
    {
        int32_t v = -1;
        eucon_standin_value(control, &v);
        return v;
    }
    static std::string name(EuObject* object)
    {
        char text[128] = "";
        eucon_standin_text_attribute(object, 5, text, sizeof text);
        return text;
    }
    // "position text" of what a knob shows.
    static std::string shown(EuControlRef knob)
    {
        int32_t position = -1;
        char text[128] = "";
        if (!eucon_standin_shown_text(knob, &position, text, sizeof text))
            return "nothing";
        return std::to_string(position) + " " + text;
    }
    // The reply of a text request: "<long text>" or "unanswered".
    static std::string turn(EuControlRef knob, int position)
    {
        EuValueRecord reply{};
        if (eucon_standin_request_text(knob, static_cast<uint16_t>(position), &reply) != 0)
            return "not delivered";
        return reply.answered ? std::string(reply.textLong) : "unanswered";
    }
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
        for (int i = 0; i < eucon_standin_violations(); ++i) {
            char text[512] = "";
            eucon_standin_violation(i, text, sizeof text);
            ADD_FAILURE() << "stand-in library: " << text;
        }
    }
    // Journal lines from `from` on that begin with prefix.
    static std::vector<std::string> journal(const std::string& prefix, int from = 0)
    {
        std::vector<std::string> lines;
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
    std::atomic<std::int64_t> clock{1'000'000'000};
};

} // namespace SorvaneTest
