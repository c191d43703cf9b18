/*
 * Checks crash reporting with processes that really die: a forked child installs the reporter and
 * raises a signal, while the test process survives to look at the result. What links the two is a
 * folder on disk, where the child leaves its report and the parent lists, reads and sends it. The
 * fixture gives each test its own folder, so the exact report counts hold. The second test needs a
 * report left by a crash before it can try one endpoint after another.
 */
#include "crashreport/CrashReporter.h"

#include "HttpsServicePeer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using Sorvane::Platform::CrashReporter;
using SorvaneTest::HttpsServicePeer;
using SorvaneTest::TestCertificates;
namespace fs = std::filesystem;

namespace {

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep parallel runs and neighbouring tests out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("sorvane-crashes-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers are cleared first. The folder is not
        // created here: a report can appear only if the reporter makes it.
        fs::remove_all(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A child that installs the reporter and dies by the signal; the parent sees how it ended.
    int crashChild(int signal)
    {
        pid_t child = ::fork();
        if (child == 0) {
            // Installed after the fork, so the test process keeps its own signal handling.
            CrashReporter::install(folder_, "1.2.3");
            if (signal == SIGSEGV) {
                volatile int* nowhere = nullptr;
                *nowhere = 1;
            }
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // This is the raw wait status, to be decoded with WIFSIGNALED and WTERMSIG. It is 0 when
        // the child outlived the signal and reached _exit(0).
        return status;
    }

    // A file that can't be opened gives an empty string, so the text searches on it fail.
    static std::string read(const fs::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
};

} // namespace

TEST_F(CrashReporterTest, AFatalSignalLeavesAPlainReportAndEndsTheProcessByThatSignal)
{
    for (int signal : {SIGABRT, SIGFPE}) {
        int status = crashChild(signal);
        EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
    auto reports = CrashReporter::pendingReports(folder_);
    ASSERT_EQ(reports.size(), 2u);
    // The two texts are joined because the order of the reports is not part of the test.
    std::string text = read(reports[0]) + read(reports[1]);
    EXPECT_NE(text.find("Sorvane Remote crash report"), std::string::npos);
    EXPECT_NE(text.find("Version: 1.2.3"), std::string::npos);
    EXPECT_NE(text.find("Signal: 6 (SIGABRT)"), std::string::npos);
    EXPECT_NE(text.find("Signal: 8 (SIGFPE)"), std::string::npos);
    // Matches the first two digits of the year, so it holds for 2000 to 2099.
    EXPECT_NE(text.find("Time: 20"), std::string::npos);
    EXPECT_NE(text.find("Backtrace:"), std::string::npos);
    // The name is that of the test executable; renaming the build target means changing it here
    // too.
    EXPECT_NE(text.find("platform_crashreport_tests("), std::string::npos) << "frames of the program itself:\n" << text;
    EXPECT_EQ(fs::status(reports[0]).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_F(CrashReporterTest, ReportsGoOnlyToAnHttpsEndpointAndLeaveOnceTaken)
{
    if (crashChild(SIGABRT) == 0)
        GTEST_FAIL() << "the child did not crash";
    ASSERT_EQ(CrashReporter::pendingReports(folder_).size(), 1u);
    // Neither a plain http endpoint nor an empty one may take the report, so both calls count 0
    // sent and the report is still there for the calls below.
    EXPECT_EQ(CrashReporter::sendPending(folder_, {"http://127.0.0.1:9/report", "", 5}), 0u);
    EXPECT_EQ(CrashReporter::sendPending(folder_, {"", "", 5}), 0u);

    TestCertificates certificates("127.0.0.1");
    HttpsServicePeer server("127.0.0.1", 0, certificates);
    server.setHandler("/reports", [](const HttpsServicePeer::Request&) { return HttpsServicePeer::Reply{201, "", {}, {}}; });
    const std::string endpoint = "https://" + server.host();
    EXPECT_EQ(CrashReporter::sendPending(folder_, {endpoint + "/elsewhere", certificates.caFile(), 5}), 0u);
    EXPECT_EQ(CrashReporter::pendingReports(folder_).size(), 1u) << "a report the endpoint refused stays";
    EXPECT_EQ(CrashReporter::sendPending(folder_, {endpoint + "/reports", certificates.caFile(), 5}), 1u);
    EXPECT_TRUE(CrashReporter::pendingReports(folder_).empty());
    auto requests = server.requests();
    // Just the two https calls reached this server: index 0 is the refused /elsewhere, index 1 the
    // accepted /reports.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_EQ(requests[1].header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_NE(requests[1].body.find("Signal: 6 (SIGABRT)"), std::string::npos);
}
