// The secure check's commands against the fake unit's status fetch and the fake update service over HTTPS.
#include "update/CheckUpdateCleanupCommand.h"
#include "update/MacroUpdateCommand.h"
#include "update/SecureCheckUpdateCommitToServerCommand.h"
#include "update/SecureCheckUpdateFecthCommand.h"
#include "update/SecureCheckUpdateInitiateCommand.h"
#include "update/SecureCheckUpdateLocalCommand.h"

#include "CommandStatusLog.h"
#include "FakeUpdateService.h"
#include "FileTree.h"
#include "LogCapture.h"
#include "UnitStatusFetch.h"
#include "UpdateNotificationRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using Sorvane::Communication::Update::MacroUpdateCommand;
using Sorvane::Communication::Update::SecureCheckUpdateValuesObject;
using Sorvane::Communication::Update::TransferOptions;
using namespace Sorvane::Communication::Update::Command;
using SorvaneTest::CommandStatusLog;
using SorvaneTest::FakeUpdateService;
using SorvaneTest::UnitHttpPeer;
using SorvaneTest::UpdateNotificationRecorder;

namespace {

namespace fs = std::filesystem;
using Statuses = std::vector<std::string>;
using Step = FakeUpdateService::Step;
using Reply = FakeUpdateService::Reply;

constexpr const char* kStatement = R"({"srpid":1234,"version":"2.0.0"})";

std::string documentFor(std::string_view)
{
    return R"({"targetSystemVersion":"2.1.0","targetSystemImageURL":"https://images.example/get?key=u-2.1.img",)"
           R"("targetSystemImageMD5":"0123456789abcdef0123456789abcdef"})";
}

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SecureCheckCommandsTest : public ::testing::Test {
protected:
    SecureCheckCommandsTest()
        : unitStatus(kStatement), unit("127.0.0.1", 0), service("127.0.0.1", 0, documentFor)
    {
        unit.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
        options.caFile = service.caFile();
    }

    fs::path cachePath() const { return folder / "check_updates_1234.json"; }

    // The three exchanges in one macro, as the updates manager builds them.
    Poco::AutoPtr<MacroUpdateCommand> check()
    {
        values = std::make_shared<SecureCheckUpdateValuesObject>(cachePath().string());
        Poco::AutoPtr<MacroUpdateCommand> macro(new MacroUpdateCommand(1234));
        const std::string base = "https://" + service.host() + "/machine/v1/statusupdate/";
        macro->add(new SecureCheckUpdateFecthCommand(
            1234, "http://" + unit.authority() + "/rpc/system/license/v1/status_fetch", values, options));
        macro->add(new SecureCheckUpdateInitiateCommand(1234, base + "initiate", values, options));
        commit = new SecureCheckUpdateCommitToServerCommand(1234, base + "commit", values, options);
        macro->add(commit);
        return macro;
    }

    const SorvaneTest::TemporaryFolder temporary{"sorvane-check"};
    const fs::path folder = temporary.path();
    StatusPeers::UnitStatusPeer unitStatus;
    UnitHttpPeer unit;
    FakeUpdateService service;
    TransferOptions options;
    std::shared_ptr<SecureCheckUpdateValuesObject> values;
    Poco::AutoPtr<SecureCheckUpdateCommitToServerCommand> commit;
};

TEST_F(SecureCheckCommandsTest, TheThreeExchangesKeepTheServicesDocument)
{
    SorvaneTest::LogCapture log;
    UpdateNotificationRecorder recorder;
    check()->execute();

    EXPECT_EQ(recorder.statuses(),
              (Statuses{"Secure Check Fetch Machine 1", "Secure Check Fetch Machine 2", "Secure Check Fetch Machine 0",
                        "Secure Check Fetch Machine 200", "Secure Check Initiate 2", "Secure Check Initiate 0",
                        "Secure Check Initiate 200", "Secure Check Commit to Server 2", "Secure Check Commit to Server 0",
                        "Secure Check Commit to Server 200"}));
    EXPECT_EQ(commit->result(), documentFor(kStatement));
    EXPECT_EQ(contentOf(cachePath()), documentFor(kStatement));
    EXPECT_EQ(service.service().pendingSessions(), 0u);
    EXPECT_TRUE(log.startsWith("[update/status] Receive Envelope: "));
    EXPECT_TRUE(log.logged("[update/status] Send Request: https://" + service.host() + "/machine/v1/statusupdate/commit"));
    EXPECT_FALSE(log.contains(values->serverToken().substr(0, 32))) << "tokens carry key material";
}

TEST_F(SecureCheckCommandsTest, EveryRequestCarriesTheServiceHeadersInOrder)
{
    check()->execute();
    std::vector<std::vector<std::string>> seen;
    const std::vector<std::string> ours = {"Accept", "Content-Type", "charsets", "sv-client-token", "sv-client-origin",
                                           "sv-client-version"};
    std::vector<std::string> fetchHeaders;
    const auto request = unit.requests().front();
    EXPECT_EQ(request.uri, "/rpc/system/license/v1/status_fetch");
    EXPECT_EQ(request.headers.at("sv-client-origin"), "macos");
    EXPECT_EQ(request.headers.at("sv-client-token").size(), 308u);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        std::vector<std::string> names;
        for (const auto& [name, value] : r.headers)
            if (std::find(ours.begin(), ours.end(), name) != ours.end())
                names.push_back(name);
        EXPECT_EQ(names, ours) << r.uri;
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.header("charsets"), "utf-8");
        EXPECT_EQ(r.header("sv-client-origin"), "macos");
        EXPECT_EQ(r.header("sv-client-version"), SORVANE_VERSION_FOR_TEST);
        EXPECT_EQ(r.header("sv-client-token").size(), 308u);
    }
    EXPECT_EQ(requests[0].body.rfind("{\"initiateData\":\"", 0), 0u) << requests[0].body;
    EXPECT_EQ(requests[1].body.rfind("{\"envelopeData\":\"", 0), 0u) << requests[1].body;
}

TEST_F(SecureCheckCommandsTest, AFailingServiceEndsTheCheckAndKeepsNoDocument)
{
    const Reply noEnvelope{200, "{}", {{"sv-server-token", "x"}}, {}};
    const struct {
        const char* name;
        Step step;
        std::optional<Reply> reply; // none: the answer with its token header left out
        int failed;                 // 0 fetch, 1 initiate, 2 commit
        std::int64_t error;
    } cases[] = {
        {"initiate answers 503", Step::Initiate, Reply{503, "", {}, {}}, 1, 503},
        {"commit answers 500", Step::Commit, Reply{500, "", {}, {}}, 2, 500},
        {"no envelopeData", Step::Commit, noEnvelope, 2, 600},
        {"not JSON", Step::Initiate, Reply{200, "<html>", {{"sv-server-token", "x"}}, {}}, 1, 600},
        {"no server token", Step::Commit, std::nullopt, 2, 600},
        {"bad base-64", Step::Initiate, Reply{200, R"({"envelopeData":"abc"})", {{"sv-server-token", "x"}}, {}}, 1, 601},
        {"a damaged envelope", Step::Commit,
         Reply{200, R"({"envelopeData":"AAAAAAAAAAAAAAAA"})", {{"sv-server-token", "x"}}, {}}, 2, 601},
    };
    const char* names[] = {"Secure Check Fetch Machine", "Secure Check Initiate", "Secure Check Commit to Server"};
    for (const auto& row : cases) {
        service.script([&](Step step, const FakeUpdateService::Request&, const Reply& answer) -> std::optional<Reply> {
            if (step != row.step)
                return std::nullopt;
            if (row.reply)
                return row.reply;
            Reply without = answer;
            without.headers.clear();
            return without;
        });
        UpdateNotificationRecorder recorder;
        check()->execute();
        const Statuses seen = recorder.statuses();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(Statuses(seen.end() - 2, seen.end()),
                  (Statuses{std::string(names[row.failed]) + " 100", std::string(names[row.failed]) + " 200"}))
            << row.name;
        EXPECT_EQ(recorder.errorCodes()[seen.size() - 2], row.error) << row.name;
        EXPECT_FALSE(fs::exists(cachePath())) << row.name;
    }
}

TEST_F(SecureCheckCommandsTest, AUnitOrServiceThatCannotBeTrustedOrReachedFails)
{
    unit.setStatusFetchReply([](const UnitHttpPeer::Request&) { return UnitHttpPeer::Reply{404, "", {}}; });
    UpdateNotificationRecorder recorder;
    check()->execute();
    EXPECT_EQ(recorder.statuses().back(), "Secure Check Fetch Machine 200");
    EXPECT_EQ(recorder.errorCodes()[recorder.errorCodes().size() - 2], 404);

    unit.setStatusFetchReply(SorvaneTest::statusFetch(unitStatus));
    options.caFile.clear();
    UpdateNotificationRecorder untrusted;
    check()->execute();
    EXPECT_EQ(untrusted.statuses().back(), "Secure Check Initiate 200");
    EXPECT_EQ(untrusted.errorCodes()[untrusted.errorCodes().size() - 2], 60) << "the test authority is not trusted";
}

TEST_F(SecureCheckCommandsTest, ASlowServiceIsGivenThreeSeconds)
{
    // The answer would come after six seconds; the request ends after three (the rest is margin for a loaded
    // machine).
    options.caFile = service.caFile();
    service.script([](Step step, const FakeUpdateService::Request&, const Reply& answer) -> std::optional<Reply> {
        if (step != Step::Initiate)
            return std::nullopt;
        Reply slow = answer;
        slow.delay = std::chrono::milliseconds(6000);
        return slow;
    });
    UpdateNotificationRecorder recorder;
    const auto start = std::chrono::steady_clock::now();
    check()->execute();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5500));
    EXPECT_EQ(recorder.statuses().back(), "Secure Check Initiate 200");
    EXPECT_EQ(recorder.errorCodes()[recorder.errorCodes().size() - 2], 28);
}

TEST_F(SecureCheckCommandsTest, TheLocalCheckReportsTheCachedDocument)
{
    SorvaneTest::LogCapture log;
    auto values = std::make_shared<SecureCheckUpdateValuesObject>(cachePath().string());
    const auto local = [&] {
        Poco::AutoPtr<SecureCheckUpdateLocalCommand> command(new SecureCheckUpdateLocalCommand(1234, values));
        CommandStatusLog statuses(*command);
        command->execute();
        return std::make_pair(statuses.all(), command->result());
    };
    EXPECT_EQ(local().first, (std::vector<int>{2, 200})) << "no cached document";
    std::ofstream(cachePath()) << "";
    EXPECT_EQ(local().first, (std::vector<int>{2, 102, 200})) << "an empty one";
    std::ofstream(cachePath()) << documentFor("");
    const auto [statuses, result] = local();
    EXPECT_EQ(statuses, (std::vector<int>{2, 0, 200}));
    EXPECT_EQ(result, documentFor(""));
    EXPECT_TRUE(log.startsWith("[update/status] Found secure file in cache for srpid 1234 (20"));

    Poco::AutoPtr<CheckUpdateCleanupCommand> cleanup(new CheckUpdateCleanupCommand(1234, cachePath().string()));
    CommandStatusLog cleaned(*cleanup);
    cleanup->execute();
    EXPECT_EQ(cleaned.all(), (std::vector<int>{2, 200}));
    EXPECT_FALSE(fs::exists(cachePath()));
}

} // namespace
