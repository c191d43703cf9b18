#pragma once

#include "update/CurlTransfer.h"
#include "update/SimpleUpdateCommand.h"
#include "update/SoftwareValuesObject.h"

#include <memory>

namespace Sorvane::Communication::Update::Command {

// Fetches the unit software image into the cache folder and proves it against the announced MD5 digest.
// Statuses: 2; 3 while bytes arrive (when the size is known); 4 once the whole body is in and being checked;
// then 0 (the image is in place), 100 (transfer error, HTTP status outside 2xx, or the file could not be written;
// the error code says which) or 101 (digest mismatch); 200 last.
//
// The body goes to the values object's ".download" file and only a complete body whose digest matches is
// renamed to the image path, so the image path never holds a partial or unchecked file. An image already there
// is hashed again and reused only when it still matches; otherwise it is fetched anew. Redirections are
// followed up to 30 times, over http and https only.
// Threads: execute on one thread; cancel from any (the transfer stops at its next progress call, within about a
// second, and leaves no file behind).
class SoftwareDownloadCommand : public SimpleUpdateCommand {
public:
    static constexpr std::uint8_t kVerifying = 4;
    static constexpr long kMaximumRedirections = 30;
    // Larger blocks than libcurl's 16 KiB: fewer writes for images of hundreds of megabytes.
    static constexpr long kReceiveBuffer = 512 * 1024;

    SoftwareDownloadCommand(int srpid, std::string url, std::shared_ptr<SoftwareValuesObject> values,
                            TransferOptions options = {});

    void execute() override;
    int kind() const override { return SoftwareDownload; }
    std::string displayName() const override { return "Download"; }

protected:
    ~SoftwareDownloadCommand() override = default;

private:
    // The step between 2 and 200: reports 0 or a failure.
    void download();
    bool reuseCachedImage();
    bool checksumHolds(const std::string& path);

    std::shared_ptr<SoftwareValuesObject> _values;
    TransferOptions _options;
};

} // namespace Sorvane::Communication::Update::Command
