#pragma once

#include "HttpServerHost.h"
#include "RequestDrain.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace SorvaneTest {

// A fake unit's HTTP side for software updates, written from the unit's interface description: the status
// fetch "/rpc/system/license/v1/status_fetch", the multipart image upload "/file/system/swupdate/update", the
// install state "/rest/system/swupdate" and the reboot "/rest/system/tac2/". Tests script the answers and read
// back what arrived. The server runs its connections on its own threads.
class UnitHttpPeer {
public:
    struct Request {
        std::string method;
        std::string uri;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;                            // empty for the upload (see Upload)
    };
    struct Upload {
        int parts = 0;
        std::string disposition; // the part's Content-Disposition, as sent
        std::string name;        // its "name" parameter, unquoted
        std::string fileName;    // its "filename" parameter, unquoted
        std::uint64_t bytes = 0;
        std::string md5;         // of the part's content
    };
    struct Reply {
        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;
    };

    // Listens on address:port; port 0 takes a free one.
    UnitHttpPeer(const std::string& address, std::uint16_t port);
    // Listens nowhere: answers the requests another server of the fake unit hands to serve (its WebSocket side
    // on port 80, as a real unit serves both).
    UnitHttpPeer();
    ~UnitHttpPeer();
    UnitHttpPeer(const UnitHttpPeer&) = delete;
    UnitHttpPeer& operator=(const UnitHttpPeer&) = delete;

    void serve(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response);

    std::uint16_t port() const;
    // "address:port", as the client is given the unit.
    std::string authority() const;

    // The replies to the install-state polls, one per poll; the last one repeats.
    void setInstallReplies(std::vector<Reply> replies);
    // A JSON install state, for setInstallReplies.
    static Reply installState(std::optional<bool> updateRunning, bool updating, const std::string& result = "");
    void setUploadReply(Reply reply);
    // Reads the upload this slowly: a pause after every 64 KiB.
    void setUploadPause(std::chrono::milliseconds pause);
    void setRebootReply(Reply reply);
    // Answers the status fetch: the test builds the envelope and the machine token.
    void setStatusFetchReply(std::function<Reply(const Request&)> reply);

    std::vector<Request> requests() const;
    std::optional<Upload> lastUpload() const;
    int count(const std::string& path) const;
    // Waits until `n` requests for the path have been answered.
    bool waitForRequests(const std::string& path, int n,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

private:
    void handle(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response,
                RequestDrain::Pass& pass);
    void receiveUpload(Poco::Net::HTTPServerRequest& request, Upload& upload, RequestDrain::Pass& pass);
    static void send(Poco::Net::HTTPServerResponse& response, const Reply& reply);

    std::string _address;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<Request> _requests;
    std::optional<Upload> _upload;
    std::vector<Reply> _installReplies{installState(std::nullopt, false)};
    std::size_t _installPolls = 0;
    Reply _uploadReply;
    Reply _rebootReply;
    std::chrono::milliseconds _uploadPause{0};
    std::function<Reply(const Request&)> _statusFetch;
    RequestDrain _forwarded; // for the requests another server hands over
    std::unique_ptr<HttpServerHost> _server;
};

} // namespace SorvaneTest
