#include "update/SoftwareUploadComand.h"

#include "base/Logger.h"
#include "update/FileChecksum.h"

#include <fstream>
#include <utility>

namespace Sorvane::Communication::Update::Command {

namespace {

std::size_t readPart(char* buffer, std::size_t size, std::size_t count, void* stream)
{
    auto* input = static_cast<std::istream*>(stream);
    input->read(buffer, static_cast<std::streamsize>(size * count));
    if (input->bad())
        return CURL_READFUNC_ABORT;
    return static_cast<std::size_t>(input->gcount());
}

int seekPart(void* stream, curl_off_t offset, int origin)
{
    auto* input = static_cast<std::istream*>(stream);
    input->clear();
    input->seekg(offset, origin == SEEK_SET ? std::ios::beg : origin == SEEK_CUR ? std::ios::cur : std::ios::end);
    return input->fail() ? CURL_SEEKFUNC_FAIL : CURL_SEEKFUNC_OK;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

SoftwareUploadComand::SoftwareUploadComand(int srpid, std::string url, std::shared_ptr<SoftwareValuesObject> values,
                                           TransferOptions options)
    : SimpleUpdateCommand(srpid, std::move(url)), _values(std::move(values)), _options(std::move(options))
{
}

void SoftwareUploadComand::execute()
{
    run("[update/software]", [this] { upload(); });
}

void SoftwareUploadComand::upload()
{
    const std::string& path = _values->imagePath();
    std::ifstream image(path, std::ios::binary);
    if (!image) {
        logLine(LogWarning, "[update/software] Cannot read %s", path.c_str());
        fail(CURLE_READ_ERROR);
        return;
    }
    // An image goes to the unit only when it is the one the update service announced.
    const std::string& expected = _values->expectedMD5();
    const auto digest = FileChecksum::md5(image);
    if (expected.empty() || !digest || *digest != expected) {
        logLine(LogWarning, "[update/software] Refuse to upload %s: its checksum is not the announced one",
                path.c_str());
        report(kChecksumMismatch);
        return;
    }
    image.clear();
    image.seekg(0, std::ios::end);
    const auto size = static_cast<curl_off_t>(image.tellg());
    image.seekg(0, std::ios::beg);

    CurlTransfer transfer(_options);
    if (!transfer.isValid()) {
        fail(CURLE_FAILED_INIT);
        return;
    }
    curl_mime* form = transfer.newForm();
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, "  ");
    curl_mime_filename(part, baseName(path).c_str());
    curl_mime_data_cb(part, size, &readPart, &seekPart, nullptr, &image);
    transfer.setForm(form);
    transfer.setUrl(url());
    transfer.reportProgress(*this, true);

    const std::string shownUrl = CurlTransfer::withoutQuery(url());
    logLine(LogInformation, "[update/software] Start Upload: %s", shownUrl.c_str());
    const CURLcode code = transfer.perform();
    if (!isCancelled())
        logLine(LogInformation, "[update/software] Finish Upload: %s", shownUrl.c_str());
    if (code != CURLE_OK) {
        logLine(LogWarning, "[update/software] Curl error wih code (%i)", static_cast<int>(code));
        setErrorCode(code);
        if (code != CURLE_ABORTED_BY_CALLBACK)
            report(kFailed);
        return;
    }
    const long status = transfer.httpStatus();
    if (status < 200 || status > 299) {
        logLine(LogWarning, "[update/software] Curl request fail with httpCode %i", static_cast<int>(status));
        fail(status);
        return;
    }
    report(kSucceeded);
}

} // namespace Sorvane::Communication::Update::Command
