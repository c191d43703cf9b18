#include "UnitHttpPeer.h"

#include <Poco/DigestEngine.h>
#include <Poco/MD5Engine.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/MediaType.h>
#include <Poco/Net/MessageHeader.h>
#include <Poco/Net/MultipartReader.h>
#include <Poco/StreamCopier.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <thread>

namespace SorvaneTest {

namespace {

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of one parameter of a header such as form-data; name="  "; filename="u.img", quotes removed and
// blanks inside them kept.
std::string parameter(const std::string& header, const std::string& key)
{
    std::size_t at = 0;
    while ((at = header.find(';', at)) != std::string::npos) {
        ++at;
        while (at < header.size() && header[at] == ' ')
            ++at;
        if (header.compare(at, key.size() + 1, key + "=") != 0)
            continue;
        at += key.size() + 1;
        if (at < header.size() && header[at] == '"') {
            const auto end = header.find('"', at + 1);
            return header.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        }
        return header.substr(at, header.find(';', at) - at);
    }
    return {};
}

} // namespace

UnitHttpPeer::UnitHttpPeer(const std::string& address, std::uint16_t port)
    : _address(address),
      _server(std::make_unique<HttpServerHost>(
          Poco::Net::ServerSocket(Poco::Net::SocketAddress(address, port)),
          [this](auto& request, auto& response, RequestDrain::Pass& pass) { handle(request, response, pass); }))
{
}

UnitHttpPeer::UnitHttpPeer() = default;

UnitHttpPeer::~UnitHttpPeer()
{
    _server.reset();
    _forwarded.stop();
    _forwarded.wait();
}

std::uint16_t UnitHttpPeer::port() const
{
    return _server ? _server->port() : 0;
}

std::string UnitHttpPeer::authority() const
{
    return _address + ":" + std::to_string(port());
}

UnitHttpPeer::Reply UnitHttpPeer::installState(std::optional<bool> updateRunning, bool updating,
                                               const std::string& result)
{
    std::string body = "{";
    if (updateRunning)
        body += std::string("\"update_running\":") + (*updateRunning ? "true" : "false") + ",";
    body += std::string("\"b_updating\":") + (updating ? "true" : "false");
    if (!result.empty())
        body += ",\"result\":\"" + result + "\"";
    body += "}";
    return Reply{200, body, {}};
}

void UnitHttpPeer::setInstallReplies(std::vector<Reply> replies)
{
    std::lock_guard lock(_mutex);
    _installReplies = std::move(replies);
    _installPolls = 0;
}

void UnitHttpPeer::setUploadReply(Reply reply)
{
    std::lock_guard lock(_mutex);
    _uploadReply = std::move(reply);
}

void UnitHttpPeer::setUploadPause(std::chrono::milliseconds pause)
{
    std::lock_guard lock(_mutex);
    _uploadPause = pause;
}

void UnitHttpPeer::setRebootReply(Reply reply)
{
    std::lock_guard lock(_mutex);
    _rebootReply = std::move(reply);
}

void UnitHttpPeer::setStatusFetchReply(std::function<Reply(const Request&)> reply)
{
    std::lock_guard lock(_mutex);
    _statusFetch = std::move(reply);
}

std::vector<UnitHttpPeer::Request> UnitHttpPeer::requests() const
{
    std::lock_guard lock(_mutex);
    return _requests;
}

std::optional<UnitHttpPeer::Upload> UnitHttpPeer::lastUpload() const
{
    std::lock_guard lock(_mutex);
    return _upload;
}

int UnitHttpPeer::count(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    return static_cast<int>(
        std::count_if(_requests.begin(), _requests.end(), [&](const Request& r) { return r.uri == path; }));
}

bool UnitHttpPeer::waitForRequests(const std::string& path, int n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] {
        return std::count_if(_requests.begin(), _requests.end(), [&](const Request& r) { return r.uri == path; }) >= n;
    });
}

void UnitHttpPeer::send(Poco::Net::HTTPServerResponse& response, const Reply& reply)
{
    response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.status));
    for (const auto& [name, value] : reply.headers)
        response.set(name, value);
    if (!reply.body.empty())
        response.setContentType("application/json");
    response.setContentLength(static_cast<std::streamsize>(reply.body.size()));
    response.send() << reply.body;
}

void UnitHttpPeer::receiveUpload(Poco::Net::HTTPServerRequest& request, Upload& upload, RequestDrain::Pass& pass)
{
    const Poco::Net::MediaType type(request.getContentType());
    Poco::Net::MultipartReader reader(request.stream(), type.getParameter("boundary"));
    std::chrono::milliseconds pause;
    {
        std::lock_guard lock(_mutex);
        pause = _uploadPause;
    }
    while (reader.hasNextPart()) {
        Poco::Net::MessageHeader header;
        reader.nextPart(header);
        ++upload.parts;
        upload.disposition = header.get("Content-Disposition", "");
        upload.name = parameter(upload.disposition, "name");
        upload.fileName = parameter(upload.disposition, "filename");
        Poco::MD5Engine md5;
        char block[65536];
        std::istream& part = reader.stream();
        while (part) {
            part.read(block, sizeof block);
            const auto n = part.gcount();
            md5.update(block, static_cast<std::size_t>(n));
            upload.bytes += static_cast<std::uint64_t>(n);
            if (pause.count() > 0 && pass.pause(pause))
                return;
        }
        upload.md5 = Poco::DigestEngine::digestToHex(md5.digest());
    }
}

void UnitHttpPeer::serve(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response)
{
    RequestDrain::Pass pass(_forwarded);
    handle(request, response, pass);
}

void UnitHttpPeer::handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                          RequestDrain::Pass& pass)
{
    Request seen;
    seen.method = request.getMethod();
    seen.uri = request.getURI();
    for (const auto& [name, value] : request)
        seen.headers[lower(name)] = value;

    Reply reply{404, "", {}};
    if (seen.uri == "/file/system/swupdate/update" && seen.method == "POST") {
        Upload upload;
        receiveUpload(request, upload, pass);
        std::lock_guard lock(_mutex);
        _upload = upload;
        reply = _uploadReply;
    } else {
        Poco::StreamCopier::copyToString(request.stream(), seen.body);
        std::function<Reply(const Request&)> statusFetch;
        {
            std::lock_guard lock(_mutex);
            if (seen.uri == "/rest/system/swupdate" && seen.method == "GET" && !_installReplies.empty()) {
                reply = _installReplies[std::min(_installPolls, _installReplies.size() - 1)];
                ++_installPolls;
            } else if (seen.uri == "/rest/system/tac2/" && seen.method == "POST") {
                reply = _rebootReply;
            } else if (seen.uri == "/rpc/system/license/v1/status_fetch" && seen.method == "GET") {
                statusFetch = _statusFetch;
            }
        }
        if (statusFetch)
            reply = statusFetch(seen);
    }
    send(response, reply);
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(std::move(seen));
    }
    _changed.notify_all();
}

} // namespace SorvaneTest
