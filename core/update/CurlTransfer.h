#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace Sorvane::Communication::Update {

class SimpleUpdateCommand;

// What every update transfer shares beyond its own request.
struct TransferOptions {
    // Trust anchors for https besides none: empty keeps the system's store. Peer and host are always verified.
    std::string caFile;
    // A peer that does not accept the connection within this time, or that sends fewer than lowSpeedBytes a
    // second for lowSpeedTime, ends the transfer (libcurl's codes 28), so a stalled server never holds a command.
    std::chrono::milliseconds connectTimeout{10000};
    long lowSpeedBytes = 1;
    std::chrono::seconds lowSpeedTime{30};
};

// One libcurl easy transfer with the options every update request shares: http and https only (redirections
// too), certificate and host checks left on, the connect and low-speed limits above, no signals. Owns its handle,
// its header list and its form; perform once.
// Threads: one thread at a time.
class CurlTransfer {
public:
    // Largest reply body kept in memory (JSON replies of the unit and of the update service).
    static constexpr std::size_t kBodyLimit = 16u * 1024 * 1024;

    explicit CurlTransfer(const TransferOptions& options = {});
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // False when libcurl could not make a handle; nothing else may be called then.
    bool isValid() const noexcept { return _curl != nullptr; }

    void setUrl(const std::string& url);
    // Request header lines, sent in the order added.
    void addHeader(const std::string& line);
    // Whole-request time limit.
    void setTimeout(std::chrono::milliseconds timeout);
    void followRedirects(long maximum);

    // Reply body into text; a body past limit ends the transfer with a write error (23).
    void collectBody(std::string& text, std::size_t limit = kBodyLimit);
    // Reply header block into text (limited as the body).
    void collectHeaders(std::string& text);
    // Reply body into the stream; a block the stream does not take ends the transfer with a write error (23).
    void writeBodyTo(std::ostream& stream);
    // Size of the blocks the reply body is handed over in.
    void setReceiveBuffer(long bytes);

    // The command's progress callback; its cancelled flag aborts the transfer (42).
    void reportProgress(SimpleUpdateCommand& command, bool upload);

    // POST with this body (copied).
    void setPostBody(const std::string& body);
    // POST as a multipart form owned by the transfer from now on.
    void setForm(curl_mime* form);
    curl_mime* newForm();

    // A JSON exchange: "Accept", "Content-Type" and "charsets" first among the headers, the URL, a whole-request
    // time limit, the reply body into reply.
    void prepareJsonRequest(const std::string& url, std::string& reply, std::chrono::milliseconds timeout);

    CURLcode perform();
    // Performs the request: 0 when it got a 2xx reply; else the libcurl code or the HTTP status, logged at level
    // 2 as "<tag> Curl request fail with code %i (%s)" or "<tag> Curl request fail with httpCode %i".
    std::int64_t performChecked(const char* tag);
    // HTTP status of the last reply; 0 without one.
    long httpStatus() const;

    static std::string errorText(CURLcode code);
    // Value of the reply header of that name (any case), white space trimmed; none when absent.
    static std::optional<std::string> headerValue(const std::string& headers, const std::string& name);
    // The URL without its query and fragment, for log lines: a query may hold an access key.
    static std::string withoutQuery(const std::string& url);

private:
    struct TextSink {
        std::string* text = nullptr;
        std::size_t limit = 0;
    };
    static std::size_t appendText(char* data, std::size_t size, std::size_t count, void* sink);
    static std::size_t writeStream(char* data, std::size_t size, std::size_t count, void* stream);

    CURL* _curl = nullptr;
    curl_slist* _headers = nullptr;
    curl_mime* _form = nullptr;
    TextSink _body;
    TextSink _headerText;
};

} // namespace Sorvane::Communication::Update
