/*
 * Wraps one libcurl request from setup to outcome. The constructor makes the handle with the
 * shared options, the setters add what the request needs, and perform attaches the headers and
 * runs it on the calling thread. During perform, libcurl calls the static functions here, which
 * write through stored pointers into the caller's string or stream. Those targets, and a command
 * given to reportProgress, must therefore live until perform returns.
 */
#include "update/CurlTransfer.h"

#include "update/SimpleUpdateCommand.h"

#include "base/Logger.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace Sorvane::Communication::Update {

namespace {

// Global setup has to come before the first handle. Threads that arrive together wait until the
// one doing it has finished.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The casts matter: std::tolower is undefined for a negative char, which a header byte above 127
// can be.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives the command's callback the exact signature libcurl calls; a nonzero result aborts the
// transfer.
int downloadInfo(void* command, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    return SimpleUpdateCommand::downloadProgress(command, dlTotal, dlNow, ulTotal, ulNow);
}

int uploadInfo(void* command, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow)
{
    return SimpleUpdateCommand::uploadProgress(command, dlTotal, dlNow, ulTotal, ulNow);
}

} // namespace

CurlTransfer::CurlTransfer(const TransferOptions& options)
{
    initialiseOnce();
    _curl = curl_easy_init();
    if (_curl == nullptr)
        return;
    // Without this libcurl may use SIGALRM to time out name lookups, which is unsuitable in a
    // process with several threads.
    curl_easy_setopt(_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(_curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(_curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
    curl_easy_setopt(_curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.lowSpeedTime.count()));
    if (!options.caFile.empty())
        curl_easy_setopt(_curl, CURLOPT_CAINFO, options.caFile.c_str());
}

CurlTransfer::~CurlTransfer()
{
    // The handle goes first because it still refers to the form and the header list. Both free
    // functions accept null, so an unused or invalid transfer needs no checks.
    if (_curl != nullptr)
        curl_easy_cleanup(_curl);
    curl_mime_free(_form);
    curl_slist_free_all(_headers);
}

void CurlTransfer::setUrl(const std::string& url)
{
    curl_easy_setopt(_curl, CURLOPT_URL, url.c_str());
}

void CurlTransfer::addHeader(const std::string& line)
{
    // A failed append returns null and leaves the list as it was; keeping the old head saves the
    // earlier lines from being lost and leaked.
    if (curl_slist* list = curl_slist_append(_headers, line.c_str()))
        _headers = list;
}

void CurlTransfer::setTimeout(std::chrono::milliseconds timeout)
{
    curl_easy_setopt(_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
}

void CurlTransfer::followRedirects(long maximum)
{
    curl_easy_setopt(_curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(_curl, CURLOPT_MAXREDIRS, maximum);
}

void CurlTransfer::collectBody(std::string& text, std::size_t limit)
{
    // libcurl keeps only the address of the sink, so it is a member and not a local.
    _body = {&text, limit};
    curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::appendText);
    curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &_body);
}

void CurlTransfer::collectHeaders(std::string& text)
{
    _headerText = {&text, kBodyLimit};
    curl_easy_setopt(_curl, CURLOPT_HEADERFUNCTION, &CurlTransfer::appendText);
    curl_easy_setopt(_curl, CURLOPT_HEADERDATA, &_headerText);
}

// Takes the same libcurl callback slot as collectBody, so whichever is called last receives the
// body.
void CurlTransfer::writeBodyTo(std::ostream& stream)
{
    curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeStream);
    curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &stream);
}

void CurlTransfer::setReceiveBuffer(long bytes)
{
    curl_easy_setopt(_curl, CURLOPT_BUFFERSIZE, bytes);
}

void CurlTransfer::reportProgress(SimpleUpdateCommand& command, bool upload)
{
    // libcurl leaves progress calls off by default; without this line the callback, and with it
    // cancellation, would not run.
    curl_easy_setopt(_curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(_curl, CURLOPT_XFERINFOFUNCTION, upload ? &uploadInfo : &downloadInfo);
    curl_easy_setopt(_curl, CURLOPT_XFERINFODATA, &command);
}

void CurlTransfer::setPostBody(const std::string& body)
{
    // The size must be set before the copy: libcurl copies that many bytes, and would otherwise
    // stop at the first zero byte.
    curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(_curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
}

// The form belongs to the caller until setForm takes it; one that is never passed on needs
// curl_mime_free.
curl_mime* CurlTransfer::newForm()
{
    return curl_mime_init(_curl);
}

void CurlTransfer::setForm(curl_mime* form)
{
    curl_mime_free(_form);
    _form = form;
    curl_easy_setopt(_curl, CURLOPT_MIMEPOST, form);
}

CURLcode CurlTransfer::perform()
{
    // Attached only now, because the first append changes the list head from null.
    if (_headers != nullptr)
        curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, _headers);
    return curl_easy_perform(_curl);
}

void CurlTransfer::prepareJsonRequest(const std::string& url, std::string& reply, std::chrono::milliseconds timeout)
{
    addHeader("Accept: application/json");
    addHeader("Content-Type: application/json");
    addHeader("charsets: utf-8");
    setUrl(url);
    setTimeout(timeout);
    collectBody(reply);
}

std::int64_t CurlTransfer::performChecked(const char* tag)
{
    const CURLcode code = perform();
    if (code != CURLE_OK) {
        logLine(LogWarning, "%s Curl request fail with code %i (%s)", tag, static_cast<int>(code),
                curl_easy_strerror(code));
        return code;
    }
    const long status = httpStatus();
    // A redirection that is not followed counts as a failure: a 302 returns 302, while a timeout
    // returns libcurl's 28 above.
    if (status < 200 || status > 299) {
        logLine(LogWarning, "%s Curl request fail with httpCode %i", tag, static_cast<int>(status));
        return status;
    }
    return 0;
}

long CurlTransfer::httpStatus() const
{
    long status = 0;
    curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

std::string CurlTransfer::errorText(CURLcode code)
{
    return curl_easy_strerror(code);
}

std::optional<std::string> CurlTransfer::headerValue(const std::string& headers, const std::string& name)
{
    std::optional<std::string> value;
    for (const std::string& line : SimpleUpdateCommand::split(headers, "\r\n")) {
        // Splits at the first colon, so a value holding colons stays whole. Status lines such as
        // "HTTP/1.1 200 OK" have none and are skipped.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The last one counts: after a redirection or a "100 Continue" the final reply's headers come last.
        if (sameName(trimmed(line.substr(0, colon)), name))
            value = trimmed(line.substr(colon + 1));
    }
    return value;
}

std::string CurlTransfer::withoutQuery(const std::string& url)
{
    // Without either mark the search gives npos and the whole text is kept; "/a/b?k=1#x" gives
    // "/a/b".
    return url.substr(0, url.find_first_of("?#"));
}

std::size_t CurlTransfer::appendText(char* data, std::size_t size, std::size_t count, void* sink)
{
    auto* target = static_cast<TextSink*>(sink);
    const std::size_t bytes = size * count;
    // Returning fewer bytes than offered makes libcurl stop. A block that would cross the limit is
    // dropped whole: with limit 10 and 8 bytes held, 4 more are refused and the 8 stay.
    if (target->text->size() + bytes > target->limit)
        return 0;
    target->text->append(data, bytes);
    return bytes;
}

std::size_t CurlTransfer::writeStream(char* data, std::size_t size, std::size_t count, void* stream)
{
    auto* out = static_cast<std::ostream*>(stream);
    const std::size_t bytes = size * count;
    out->write(data, static_cast<std::streamsize>(bytes));
    return out->good() ? bytes : 0;
}

} // namespace Sorvane::Communication::Update
