#include "update/MacroUpdateCommand.h"

#include "CommandStatusLog.h"
#include "ScriptedUpdateCommand.h"
#include "UpdateNotificationRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using Sorvane::Communication::Update::MacroUpdateCommand;
using Sorvane::Communication::Update::SimpleUpdateCommand;
using Sorvane::Communication::Update::SimpleUpdateCommandArgs;
using SorvaneTest::ScriptedUpdateCommand;
using SorvaneTest::UpdateNotificationRecorder;

namespace {

using Statuses = std::vector<std::string>;
constexpr int A = 0x10;
constexpr int B = 0x20;
constexpr int C = 0x40;

using EventLog = SorvaneTest::CommandStatusLog;

Poco::AutoPtr<ScriptedUpdateCommand> scripted(const char* name, int kind, std::vector<std::uint8_t> statuses = {0})
{
    return new ScriptedUpdateCommand(name, kind, 9, std::move(statuses));
}

TEST(SimpleUpdateCommandTest, StatusCodesAndTextSplitting)
{
    for (const int status : {100, 101, 102, 103})
        EXPECT_TRUE(SimpleUpdateCommand::isFailure(static_cast<std::uint8_t>(status))) << status;
    for (const int status : {0, 1, 3, 99, 104, 200})
        EXPECT_FALSE(SimpleUpdateCommand::isFailure(static_cast<std::uint8_t>(status))) << status;

    using Pieces = std::vector<std::string>;
    EXPECT_EQ(SimpleUpdateCommand::split("HTTP/1.1 200 OK\r\nsv-server-token: x\r\n\r\n", "\r\n"),
              (Pieces{"HTTP/1.1 200 OK", "sv-server-token: x", "", ""}));
    EXPECT_EQ(SimpleUpdateCommand::split("", ":"), Pieces{""});
    EXPECT_EQ(SimpleUpdateCommand::split("k: v:w", ":"), (Pieces{"k", " v", "w"}));
}

TEST(SimpleUpdateCommandTest, RunsStartedThenFinishedAndCancelsOnce)
{
    Poco::AutoPtr<SimpleUpdateCommand> command(new SimpleUpdateCommand(9, "u"));
    EventLog log(*command);
    command->execute();
    command->cancel();
    command->cancel();
    EXPECT_EQ(log.all(), (std::vector<int>{2, 200, 103}));
    EXPECT_EQ(command->kind(), 0);
    EXPECT_EQ(command->displayName(), "Undefined");
}

TEST(SimpleUpdateCommandTest, TransferProgressReportsKnownTotalsAndAnswersTheCancel)
{
    Poco::AutoPtr<ScriptedUpdateCommand> command(new ScriptedUpdateCommand(A, 9));
    EventLog log(*command);
    EXPECT_EQ(SimpleUpdateCommand::downloadProgress(command.get(), 0, 500, 0, 0), 0) << "unknown size";
    EXPECT_EQ(SimpleUpdateCommand::downloadProgress(command.get(), 1000, 250, 0, 0), 0);
    EXPECT_EQ(SimpleUpdateCommand::downloadProgress(command.get(), 1000, 250, 0, 0), 0) << "nothing new to show";
    EXPECT_EQ(command->progress(), 0.25);
    EXPECT_EQ(SimpleUpdateCommand::uploadProgress(command.get(), 0, 0, 400, 300), 0);
    EXPECT_EQ(command->progress(), 0.75);
    command->cancel();
    EXPECT_NE(SimpleUpdateCommand::downloadProgress(command.get(), 0, 0, 0, 0), 0) << "unknown size, cancelled";
    EXPECT_EQ(log.all(), (std::vector<int>{3, 3, 103}));
}

TEST(SimpleUpdateCommandTest, ACancelEndsAWaitAtOnce)
{
    Poco::AutoPtr<ScriptedUpdateCommand> command(new ScriptedUpdateCommand(A, 9));
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        command->cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(command->sleepForTest(std::chrono::seconds(30)));
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(command->sleepForTest(std::chrono::milliseconds(1))) << "stays cancelled";
}

TEST(MacroUpdateCommandTest, AnEmptyMacroStartsAndFinishes)
{
    Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(9));
    EventLog log(*macro);
    macro->execute();
    EXPECT_EQ(log.all(), (std::vector<int>{2, 200}));
    EXPECT_EQ(macro->url(), "blank");
    EXPECT_EQ(macro->kind(), 1);
}

TEST(MacroUpdateCommandTest, AFailedChildEndsTheChainAndDropsTheRest)
{
    UpdateNotificationRecorder recorder;
    Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(9));
    auto a = scripted("A", A), b = scripted("B", B, {100}), c = scripted("C", C);
    macro->add(a);
    macro->add(b);
    macro->add(c);
    EventLog log(*macro);
    macro->execute();

    EXPECT_EQ(recorder.statuses(), (Statuses{"A 1", "A 2", "A 0", "A 200", "B 2", "B 100", "B 200"}));
    EXPECT_EQ(log.all(), (std::vector<int>{2, 200}));
    EXPECT_EQ(c->executions, 0);
    EXPECT_EQ(c->referenceCount(), 1) << "the macro let go of the child it dropped";
    EXPECT_EQ(macro->pendingCount(), 0u);
    EXPECT_FALSE(macro->isRunning());
}

TEST(MacroUpdateCommandTest, ACancelledChildStopsTheChainAndItsLaterProgressIsDropped)
{
    UpdateNotificationRecorder recorder(true);
    Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(9));
    auto a = scripted("A", A, {});
    auto b = scripted("B", B);
    a->during = [](ScriptedUpdateCommand& self) {
        self.reportForTest(3);
        std::thread([&] { self.cancel(); }).join();
        self.reportForTest(3);
    };
    macro->add(a);
    macro->add(b);
    macro->execute();
    EXPECT_EQ(recorder.statuses(), (Statuses{"A 1", "A 2", "A 3", "A 103", "A 200"}));
    EXPECT_EQ(b->executions, 0);
}

TEST(MacroUpdateCommandTest, AWaitingChildCancelledFromAnotherThreadIsReportedAndNeverRuns)
{
    UpdateNotificationRecorder recorder;
    Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(9));
    auto a = scripted("A", A), b = scripted("B", B), c = scripted("C", C);
    macro->add(a);
    macro->add(b);
    macro->add(c);
    a->during = [&](ScriptedUpdateCommand&) {
        EXPECT_EQ(macro->findChild(A | B).get(), a.get()) << "running children first";
        std::thread([&] {
            // What the updates manager does: the canceller holds the child while it cancels it.
            Poco::AutoPtr<SimpleUpdateCommand> child = macro->findChild(B);
            ASSERT_FALSE(child.isNull());
            child->cancel();
        }).join();
        EXPECT_TRUE(macro->findChild(B).isNull()) << "cancelled children are not found";
    };
    macro->execute();
    EXPECT_EQ(recorder.statuses(), (Statuses{"A 1", "A 2", "B 103", "A 0", "A 200"}));
    EXPECT_EQ(b->executions + c->executions, 0);
    EXPECT_EQ(b->referenceCount(), 1);
}

} // namespace
