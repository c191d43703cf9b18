#pragma once

#include "update/CurlTransfer.h"
#include "update/SimpleUpdateCommand.h"
#include "update/SoftwareValuesObject.h"

#include <memory>

namespace Sorvane::Communication::Update::Command {

// Sends the unit software image to the unit as a multipart form: one part named "  " (two blanks) carrying the
// file, under the image's base name. Statuses: 2; 3 while bytes leave; 0 when the unit answered 2xx; 100 on a
// transfer error or any other HTTP status (the error code holds it); 101 when the file's MD5 digest is not the
// one the update check announced, or none was announced: then nothing is sent; 200 last.
//
// The file is opened once, hashed and sent from that same open file, so what was checked is what goes out.
// Threads: execute on one thread; cancel from any (ends with 103 and 200, no 100).
class SoftwareUploadComand : public SimpleUpdateCommand {
public:
    SoftwareUploadComand(int srpid, std::string url, std::shared_ptr<SoftwareValuesObject> values,
                         TransferOptions options = {});

    void execute() override;
    int kind() const override { return SoftwareUpload; }
    std::string displayName() const override { return "Upload"; }

protected:
    ~SoftwareUploadComand() override = default;

private:
    void upload();

    std::shared_ptr<SoftwareValuesObject> _values;
    TransferOptions _options;
};

} // namespace Sorvane::Communication::Update::Command
