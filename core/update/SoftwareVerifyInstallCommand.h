#pragma once

#include "update/CurlTransfer.h"
#include "update/SimpleUpdateCommand.h"
#include "update/SoftwareValuesObject.h"

#include <chrono>
#include <memory>

namespace Sorvane::Communication::Update::Command {

// Follows the unit's installation by polling its software-update state once a second. Statuses: 2; 5 when the
// unit shows "update_running" true; 6 when it shows "b_updating" true; then 0 when "b_updating" went back to
// false with "result" "SYM('success')", 102 with any other result, or 100 (error code set); 200 last.
//
// Error codes: 1000 when the unit has shown neither "update_running" nor "b_updating" true within ten polls;
// 1001 when the installation has not ended within kMaximumPolls; 600 for a reply that is not the expected JSON;
// the last libcurl code or HTTP status when ten polls in a row failed. A failed poll (the unit restarting) is
// retried within those bounds.
// Threads: execute on one thread; cancel from any ends the polling at once (103, then 200).
class SoftwareVerifyInstallCommand : public SimpleUpdateCommand {
public:
    static constexpr std::uint8_t kInstallationBegan = 5;
    static constexpr std::uint8_t kInstalling = 6;
    static constexpr std::int64_t kNeverBegan = 1000;
    static constexpr std::int64_t kNeverEnded = 1001;
    static constexpr int kPollsToBegin = 10;
    static constexpr int kFailedPollsInARow = 10;
    // An hour of polls at the usual interval.
    static constexpr int kMaximumPolls = 3600;

    SoftwareVerifyInstallCommand(int srpid, std::string url, std::shared_ptr<SoftwareValuesObject> values,
                                 TransferOptions options = {},
                                 std::chrono::milliseconds interval = std::chrono::milliseconds(1000));

    void execute() override;
    int kind() const override { return SoftwareVerifyInstall; }
    std::string displayName() const override { return "Verify Install"; }

protected:
    ~SoftwareVerifyInstallCommand() override = default;

private:
    void poll();

    std::shared_ptr<SoftwareValuesObject> _values;
    TransferOptions _options;
    std::chrono::milliseconds _interval;
    int _polls = 0;
};

} // namespace Sorvane::Communication::Update::Command
