/*
 * Sends one small JSON POST and turns its outcome into the command's status: reboot, run through
 * the base, ends in either fail or report.
 */
#include "update/MachineRebootCommand.h"

#include "base/Logger.h"

#include <utility>

namespace Sorvane::Communication::Update::Command {

MachineRebootCommand::MachineRebootCommand(int srpid, std::string url, TransferOptions options)
    : SimpleUpdateCommand(srpid, std::move(url)), _options(std::move(options))
{
}

void MachineRebootCommand::execute()
{
    run("[update]", [this] { reboot(); });
}

void MachineRebootCommand::reboot()
{
    CurlTransfer transfer(_options);
    if (!transfer.isValid()) {
        fail(CURLE_FAILED_INIT);
        return;
    }
    std::string reply;
    // The three seconds cover the whole request, connecting included, so they expire before the
    // default ten-second connect limit can.
    transfer.prepareJsonRequest(url(), reply, std::chrono::seconds(3));
    transfer.setPostBody(R"({"reboot": true})");
    logLine(LogInformation, "[update] Send Request: %s", url().c_str());
    if (const std::int64_t failure = transfer.performChecked("[update]"); failure != 0) {
        fail(failure);
        return;
    }
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
