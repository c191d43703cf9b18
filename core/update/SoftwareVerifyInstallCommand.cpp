#include "update/SoftwareVerifyInstallCommand.h"

#include "base/Logger.h"

#include <Poco/JSON/Object.h>
#include <Poco/JSON/Parser.h>

#include <utility>

namespace Sorvane::Communication::Update::Command {

SoftwareVerifyInstallCommand::SoftwareVerifyInstallCommand(int srpid, std::string url,
                                                           std::shared_ptr<SoftwareValuesObject> values,
                                                           TransferOptions options,
                                                           std::chrono::milliseconds interval)
    : SimpleUpdateCommand(srpid, std::move(url)), _values(std::move(values)), _options(std::move(options)),
      _interval(interval)
{
}

void SoftwareVerifyInstallCommand::execute()
{
    run("[update/software]", [this] { poll(); });
}

void SoftwareVerifyInstallCommand::poll()
{
    bool began = false;
    bool installing = false;
    int failedInARow = 0;
    std::int64_t lastFailure = 0;
    for (;;) {
        const int polls = _polls++;
        if (polls >= kPollsToBegin && !began) {
            fail(lastFailure != 0 ? lastFailure : kNeverBegan);
            return;
        }
        if (polls >= kMaximumPolls) {
            fail(kNeverEnded);
            return;
        }
        if (sleepUnlessCancelled(_interval))
            return;

        CurlTransfer transfer(_options);
        if (!transfer.isValid()) {
            fail(CURLE_FAILED_INIT);
            return;
        }
        std::string body;
        transfer.prepareJsonRequest(url(), body, std::chrono::seconds(3));
        logLine(LogInformation, "[update/software] Send Request: %s", url().c_str());
        if (const std::int64_t failure = transfer.performChecked("[update/software]"); failure != 0) {
            if (isCancelled())
                return;
            // A unit that restarts while it installs misses a poll or two.
            lastFailure = failure;
            if (++failedInARow >= kFailedPollsInARow) {
                fail(failure);
                return;
            }
            continue;
        }
        failedInARow = 0;
        lastFailure = 0;
        setResult(body);

        try {
            Poco::JSON::Parser parser;
            const auto reply = parser.parse(body).extract<Poco::JSON::Object::Ptr>();
            if (reply.isNull())
                throw Poco::JSON::JSONException("Reply is not an object");
            if (reply->has("update_running") && reply->getValue<bool>("update_running") && !began) {
                report(kInstallationBegan);
                began = true;
            }
            const bool updating = reply->getValue<bool>("b_updating");
            if (updating && !installing) {
                report(kInstalling);
                installing = true;
                began = true;
            }
            if (installing && !updating) {
                report(reply->getValue<std::string>("result") == "SYM('success')" ? kSucceeded : kResultFailed);
                return;
            }
        } catch (const Poco::Exception& e) {
            logLine(LogError, "[update/software] %s", e.displayText().c_str());
            fail(kLibraryException);
            return;
        }
    }
}

} // namespace Sorvane::Communication::Update::Command
