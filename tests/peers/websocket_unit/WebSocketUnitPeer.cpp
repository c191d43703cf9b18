#include "WebSocketUnitPeer.h"

#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/WebSocket.h>

#include <cstdlib>
#include <stdexcept>

namespace SorvaneTest {

namespace {

using Poco::Net::WebSocket;

std::uint32_t readBigEndian(const std::string& bytes, std::size_t at)
{
    auto b = [&](std::size_t i) { return std::uint32_t(static_cast<unsigned char>(bytes[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Steps of a path such as "/monitoring/entities/destination[2]/patch": a key, or an index (key empty).
struct Step {
    std::string key;
    long index = -1;
};

std::vector<Step> parsePath(const std::string& path)
{
    std::vector<Step> steps;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '/') {
            ++i;
        } else if (path[i] == '[') {
            char* end = nullptr;
            const long index = std::strtol(path.c_str() + i + 1, &end, 0);
            steps.push_back({"", index});
            i = static_cast<std::size_t>(end - path.c_str());
            if (i < path.size() && path[i] == ']')
                ++i;
        } else {
            const std::size_t end = path.find_first_of("/[", i);
            steps.push_back({path.substr(i, end == std::string::npos ? std::string::npos : end - i), -1});
            i = end == std::string::npos ? path.size() : end;
        }
    }
    return steps;
}

// The node at the path, created as objects (or arrays before an index) when `create` is set.
json_t* locate(json_t* root, const std::string& path, bool create)
{
    const auto steps = parsePath(path);
    json_t* node = root;
    for (std::size_t s = 0; s < steps.size() && node; ++s) {
        const Step& step = steps[s];
        const bool nextIsIndex = s + 1 < steps.size() && steps[s + 1].key.empty();
        if (!step.key.empty()) {
            if (!json_is_object(node))
                return nullptr;
            json_t* child = json_object_get(node, step.key.c_str());
            if (!child && create) {
                child = nextIsIndex ? json_array() : json_object();
                json_object_set_new(node, step.key.c_str(), child);
            }
            node = child;
        } else {
            if (!json_is_array(node) || step.index < 0 || step.index > 4096)
                return nullptr;
            while (create && json_array_size(node) <= std::size_t(step.index))
                json_array_append_new(node, nextIsIndex ? json_array() : json_object());
            node = json_array_get(node, std::size_t(step.index));
        }
    }
    return node;
}

// Folds `source` into `*slot`: objects member by member, arrays by position (null keeps what is
// there, the length follows the source), anything else replaces.
void merge(json_t* parent, const char* key, std::size_t index, json_t* destination, json_t* source)
{
    if (json_is_object(destination) && json_is_object(source)) {
        const char* member;
        json_t* value;
        json_object_foreach(source, member, value) {
            json_t* existing = json_object_get(destination, member);
            if (existing)
                merge(destination, member, 0, existing, value);
            else
                json_object_set(destination, member, value);
        }
        return;
    }
    if (json_is_array(destination) && json_is_array(source)) {
        for (std::size_t i = 0; i < json_array_size(source); ++i) {
            json_t* value = json_array_get(source, i);
            if (i >= json_array_size(destination))
                json_array_append(destination, value);
            else if (!json_is_null(value))
                merge(destination, nullptr, i, json_array_get(destination, i), value);
        }
        while (json_array_size(destination) > json_array_size(source))
            json_array_remove(destination, json_array_size(destination) - 1);
        return;
    }
    if (json_is_object(parent))
        json_object_set(parent, key, source);
    else if (json_is_array(parent))
        json_array_set(parent, index, source);
}

// Folds `value` into the tree at `path`: containers of the same kind merge, anything else replaces
// the node in its parent (created on the way as objects, or arrays before an index).
bool mergeAt(json_t* root, const std::string& path, json_t* value)
{
    const auto steps = parsePath(path);
    if (steps.empty()) {
        merge(nullptr, nullptr, 0, root, value);
        return true;
    }
    std::string parentPath;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        parentPath += steps[i].key.empty() ? "[" + std::to_string(steps[i].index) + "]" : "/" + steps[i].key;
    json_t* parent = locate(root, parentPath, true);
    const Step& last = steps.back();
    if (!last.key.empty()) {
        if (!json_is_object(parent))
            return false;
        json_t* node = json_object_get(parent, last.key.c_str());
        if (node && json_typeof(node) == json_typeof(value) && (json_is_object(node) || json_is_array(node)))
            merge(parent, last.key.c_str(), 0, node, value);
        else
            json_object_set(parent, last.key.c_str(), value);
        return true;
    }
    if (!json_is_array(parent) || last.index < 0 || last.index > 4096)
        return false;
    while (json_array_size(parent) <= std::size_t(last.index))
        json_array_append_new(parent, json_null());
    json_t* node = json_array_get(parent, std::size_t(last.index));
    if (json_typeof(node) == json_typeof(value) && (json_is_object(node) || json_is_array(node)))
        merge(parent, nullptr, std::size_t(last.index), node, value);
    else
        json_array_set(parent, std::size_t(last.index), value);
    return true;
}

std::string dump(const json_t* node)
{
    if (!node)
        return "null";
    char* text = json_dumps(node, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
    std::string out = text ? text : "null";
    std::free(text);
    return out;
}

bool underOrAbove(const std::string& subscription, const std::string& path)
{
    auto within = [](const std::string& inner, const std::string& outer) {
        return inner.compare(0, outer.size(), outer) == 0
            && (inner.size() == outer.size() || outer == "/" || inner[outer.size()] == '/' || inner[outer.size()] == '[');
    };
    return within(path, subscription) || within(subscription, path);
}

} // namespace

class WebSocketUnitPeer::Handler : public Poco::Net::HTTPRequestHandler {
public:
    explicit Handler(WebSocketUnitPeer& peer) : _peer(peer) {}

    void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
    {
        bool refuse;
        HttpHandler other;
        {
            std::lock_guard lock(_peer._mutex);
            refuse = _peer._refuse;
            other = _peer._httpHandler;
        }
        if (request.getURI() != "/ws" && other) {
            other(request, response);
            return;
        }
        if (request.getURI() != "/ws" || refuse) {
            response.setStatusAndReason(refuse ? Poco::Net::HTTPResponse::HTTP_FORBIDDEN : Poco::Net::HTTPResponse::HTTP_NOT_FOUND);
            response.setContentLength(0);
            response.send();
            return;
        }
        try {
            WebSocket socket(request, response);
            _peer.serve(socket);
        } catch (const std::exception&) {
            // The client went away or the upgrade failed: nothing to report to a test.
        }
    }

private:
    WebSocketUnitPeer& _peer;
};

class WebSocketUnitPeer::Factory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit Factory(WebSocketUnitPeer& peer) : _peer(peer) {}
    Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override { return new Handler(_peer); }

private:
    WebSocketUnitPeer& _peer;
};

void WebSocketUnitPeer::setHttpHandler(HttpHandler handler)
{
    std::lock_guard lock(_mutex);
    _httpHandler = std::move(handler);
}

WebSocketUnitPeer::WebSocketUnitPeer(const std::string& address, std::uint16_t port)
    : _tree(json_object())
{
    Poco::Net::ServerSocket listener(Poco::Net::SocketAddress(address, port), 16);
    auto* params = new Poco::Net::HTTPServerParams;
    params->setMaxThreads(4);
    params->setKeepAlive(false);
    _server = std::make_unique<Poco::Net::HTTPServer>(new Factory(*this), listener, params);
    _server->start();
}

WebSocketUnitPeer::~WebSocketUnitPeer()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _echoDue.notify_all();
    if (_echoThread.joinable())
        _echoThread.join();
    closeSocket();
    _server->stopAll(true);
    // The connection threads leave their loops within one receive time-out.
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::seconds(3), [this] { return _serving == 0; });
    json_decref(_tree);
}

std::uint16_t WebSocketUnitPeer::port() const { return _server->port(); }

std::string WebSocketUnitPeer::record(int type, const std::string& path, const std::string& payload)
{
    std::string out;
    appendBigEndian(out, static_cast<std::uint32_t>(5 + path.size() + payload.size()));
    out.push_back(static_cast<char>(type));
    appendBigEndian(out, static_cast<std::uint32_t>(path.size()));
    out += path;
    out += payload;
    return out;
}

void WebSocketUnitPeer::setTree(const std::string& json)
{
    json_error_t error;
    json_t* tree = json_loads(json.c_str(), 0, &error);
    if (!tree)
        throw std::invalid_argument(std::string("bad unit tree: ") + error.text);
    std::lock_guard lock(_mutex);
    json_decref(_tree);
    _tree = tree;
}

std::string WebSocketUnitPeer::treeText(const std::string& path) const
{
    std::lock_guard lock(_mutex);
    return dump(path.empty() ? _tree : locate(_tree, path, false));
}

void WebSocketUnitPeer::publish(const std::string& path, const std::string& json)
{
    json_error_t error;
    json_t* value = json_loads(json.c_str(), JSON_DECODE_ANY, &error);
    if (!value)
        throw std::invalid_argument(std::string("bad publication: ") + error.text);
    bool subscribed = false;
    {
        std::lock_guard lock(_mutex);
        mergeAt(_tree, path, value);
        for (const auto& subscription : _subscriptions)
            subscribed = subscribed || underOrAbove(subscription, path);
    }
    if (subscribed)
        sendFrames(record(4, path, dump(value)));
    json_decref(value);
}

std::optional<WebSocketUnitPeer::Record> WebSocketUnitPeer::popRecordWait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    if (!_changed.wait_for(lock, timeout, [this] { return !_pending.empty(); }))
        return std::nullopt;
    Record record = _pending.front();
    _pending.pop_front();
    return record;
}

std::vector<WebSocketUnitPeer::Record> WebSocketUnitPeer::records() const
{
    std::lock_guard lock(_mutex);
    return _all;
}

std::vector<std::string> WebSocketUnitPeer::subscriptions() const
{
    std::lock_guard lock(_mutex);
    return _subscriptions;
}

bool WebSocketUnitPeer::waitForConnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _socket != nullptr; });
}

bool WebSocketUnitPeer::waitForDisconnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [this] { return _socket == nullptr && _connections > 0; });
}

int WebSocketUnitPeer::connections() const
{
    std::lock_guard lock(_mutex);
    return _connections;
}

void WebSocketUnitPeer::setRefuseUpgrade(bool refuse) { std::lock_guard lock(_mutex); _refuse = refuse; }
void WebSocketUnitPeer::setSilent(bool silent) { std::lock_guard lock(_mutex); _silent = silent; }
void WebSocketUnitPeer::setSilentToSubscriptions(bool silent)
{
    std::lock_guard lock(_mutex);
    _silentToSubscriptions = silent;
}
void WebSocketUnitPeer::setSplitRecords(bool split) { std::lock_guard lock(_mutex); _split = split; }
void WebSocketUnitPeer::setPackRecords(bool pack) { std::lock_guard lock(_mutex); _pack = pack; }

void WebSocketUnitPeer::setEchoDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(_mutex);
    _echoDelay = delay;
    if (delay.count() > 0 && !_echoThread.joinable())
        _echoThread = std::thread([this] { sendDelayedEchoes(); });
}

void WebSocketUnitPeer::sendDelayedEchoes()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        if (_echoes.empty()) {
            _echoDue.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < _echoes.front().first) {
            _echoDue.wait_until(lock, _echoes.front().first);
            continue;
        }
        std::string echo = std::move(_echoes.front().second);
        _echoes.pop_front();
        lock.unlock();
        sendFrames(echo);
        lock.lock();
    }
}

std::vector<std::string> WebSocketUnitPeer::pongs() const
{
    std::lock_guard lock(_mutex);
    return _pongs;
}

void WebSocketUnitPeer::sendFrames(const std::string& bytes)
{
    bool split;
    {
        std::lock_guard lock(_mutex);
        split = _split;
    }
    std::lock_guard sendLock(_sendMutex);
    std::lock_guard lock(_mutex);
    if (!_socket || bytes.empty())
        return;
    const int flags = WebSocket::FRAME_BINARY;
    try {
        if (split && bytes.size() > 1) {
            const std::size_t half = bytes.size() / 2;
            _socket->sendFrame(bytes.data(), int(half), flags);
            _socket->sendFrame(bytes.data() + half, int(bytes.size() - half), flags);
        } else {
            _socket->sendFrame(bytes.data(), int(bytes.size()), flags);
        }
    } catch (const std::exception&) {
    }
}

void WebSocketUnitPeer::sendRaw(const std::string& bytes) { sendFrames(bytes); }

void WebSocketUnitPeer::sendPing(const std::string& payload)
{
    std::lock_guard sendLock(_sendMutex);
    std::lock_guard lock(_mutex);
    if (_socket) {
        try {
            _socket->sendFrame(payload.data(), int(payload.size()), int(WebSocket::FRAME_FLAG_FIN) | int(WebSocket::FRAME_OP_PING));
        } catch (const std::exception&) {
        }
    }
}

void WebSocketUnitPeer::sendClose()
{
    std::lock_guard sendLock(_sendMutex);
    std::lock_guard lock(_mutex);
    if (_socket) {
        try {
            _socket->shutdown(WebSocket::WS_NORMAL_CLOSE);
        } catch (const std::exception&) {
        }
    }
}

void WebSocketUnitPeer::closeSocket()
{
    std::lock_guard sendLock(_sendMutex);
    std::lock_guard lock(_mutex);
    if (_socket) {
        try {
            // WebSocket::shutdown sends a CLOSE frame; the stream socket's ends the TCP connection bare.
            Poco::Net::StreamSocket& tcp = *_socket;
            tcp.shutdown();
        } catch (const std::exception&) {
        }
    }
}

void WebSocketUnitPeer::handleRecord(const Record& record, std::string& out)
{
    // Caller holds _mutex.
    switch (record.type) {
    case 0:
        out += WebSocketUnitPeer::record(0, record.path, dump(locate(_tree, record.path, false)));
        break;
    case 1:
        _subscriptions.push_back(record.path);
        if (!_silentToSubscriptions)
            out += WebSocketUnitPeer::record(4, record.path, dump(locate(_tree, record.path, false)));
        break;
    case 2:
        for (auto it = _subscriptions.begin(); it != _subscriptions.end(); ++it) {
            if (*it == record.path) {
                _subscriptions.erase(it);
                break;
            }
        }
        break;
    case 3: {
        json_error_t error;
        json_t* value = json_loads(record.payload.c_str(), JSON_DECODE_ANY, &error);
        if (value && mergeAt(_tree, record.path, value)) {
            bool subscribed = false;
            for (const auto& subscription : _subscriptions)
                subscribed = subscribed || underOrAbove(subscription, record.path);
            if (subscribed && _echoDelay.count() > 0) {
                _echoes.emplace_back(std::chrono::steady_clock::now() + _echoDelay,
                                     WebSocketUnitPeer::record(4, record.path, dump(value)));
                _echoDue.notify_all();
            } else if (subscribed) {
                out += WebSocketUnitPeer::record(4, record.path, dump(value));
            }
        }
        json_decref(value);
        break;
    }
    default:
        break;
    }
}

void WebSocketUnitPeer::serve(WebSocket& socket)
{
    socket.setReceiveTimeout(Poco::Timespan(0, 100000));
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        // A client that reconnects at once can come before this peer has read the end of its last connection:
        // the newest connection is the one served, and what the last one subscribed to is not its own.
        _socket = &socket;
        _subscriptions.clear();
        ++_connections;
        ++_serving;
    }
    _changed.notify_all();
    std::string buffer;
    std::vector<char> frame(1 << 16);
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping || _socket != &socket)
                break;
        }
        int flags = 0;
        int n = 0;
        try {
            n = socket.receiveFrame(frame.data(), int(frame.size()), flags);
        } catch (const Poco::TimeoutException&) {
            continue;
        } catch (const std::exception&) {
            break;
        }
        const int opcode = flags & WebSocket::FRAME_OP_BITMASK;
        if (n <= 0 && flags == 0)
            break; // peer closed
        if (opcode == WebSocket::FRAME_OP_CLOSE)
            break;
        if (opcode == WebSocket::FRAME_OP_PONG) {
            std::lock_guard lock(_mutex);
            _pongs.emplace_back(frame.data(), std::size_t(std::max(n, 0)));
            _changed.notify_all();
            continue;
        }
        if (opcode == WebSocket::FRAME_OP_PING)
            continue;
        buffer.append(frame.data(), std::size_t(std::max(n, 0)));
        std::string out;
        {
            std::lock_guard lock(_mutex);
            while (buffer.size() >= 4) {
                const std::uint32_t length = readBigEndian(buffer, 0);
                if (buffer.size() < 4 + std::size_t(length))
                    break;
                Record record;
                if (length >= 5) {
                    record.type = static_cast<unsigned char>(buffer[4]);
                    const std::uint32_t pathLength = readBigEndian(buffer, 5);
                    if (pathLength <= length - 5) {
                        record.path = buffer.substr(9, pathLength);
                        record.payload = buffer.substr(9 + pathLength, length - 5 - pathLength);
                    }
                }
                buffer.erase(0, 4 + std::size_t(length));
                _pending.push_back(record);
                _all.push_back(record);
                if (!_silent)
                    handleRecord(record, out);
                if (!_pack && !out.empty()) {
                    // One frame per reply unless packing was asked for.
                    std::string reply;
                    reply.swap(out);
                    _mutex.unlock();
                    sendFrames(reply);
                    _mutex.lock();
                }
            }
        }
        _changed.notify_all();
        if (!out.empty())
            sendFrames(out);
    }
    std::lock_guard sendLock(_sendMutex);
    std::lock_guard lock(_mutex);
    if (_socket == &socket) {
        _socket = nullptr;
        _subscriptions.clear();
    }
    --_serving;
    // Under the lock: the destructor may go on as soon as it sees the count at zero.
    _changed.notify_all();
}

} // namespace SorvaneTest
