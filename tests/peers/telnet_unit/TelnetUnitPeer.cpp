#include "TelnetUnitPeer.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

namespace SorvaneTest {

using Poco::Net::Socket;

TelnetUnitPeer::TelnetUnitPeer(const std::string& address, std::uint16_t port)
    : _server(std::make_unique<Poco::Net::ServerSocket>())
{
    // Address reuse, so that a peer on the same address may start again while the last connection waits out its
    // TIME_WAIT; no port sharing, so that two live peers never split one address.
    _server->bind(Poco::Net::SocketAddress(address, port), true, false);
    _server->listen();
    _thread = std::thread([this] { serve(); });
}

TelnetUnitPeer::~TelnetUnitPeer()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _thread.join();
}

void TelnetUnitPeer::setBanner(const std::string& line) { std::lock_guard lock(_mutex); _banner = line; }
void TelnetUnitPeer::setStateDump(const std::vector<std::string>& lines) { std::lock_guard lock(_mutex); _dump = lines; }
void TelnetUnitPeer::setAnswerSetters(bool answer) { std::lock_guard lock(_mutex); _answerSetters = answer; }
void TelnetUnitPeer::setSilent(bool silent) { std::lock_guard lock(_mutex); _silent = silent; }
void TelnetUnitPeer::setLineEnd(const std::string& end) { std::lock_guard lock(_mutex); _lineEnd = end; }
void TelnetUnitPeer::setSplitBytes(bool split) { std::lock_guard lock(_mutex); _split = split; }

void TelnetUnitPeer::addResponse(const std::string& prefix, const std::vector<std::string>& lines)
{
    std::lock_guard lock(_mutex);
    _responses.emplace_back(prefix, lines);
}

std::optional<std::string> TelnetUnitPeer::popCommandWait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    if (!_changed.wait_for(lock, timeout, [&] { return !_pending.empty(); }))
        return std::nullopt;
    std::string line = _pending.front();
    _pending.pop_front();
    return line;
}

bool TelnetUnitPeer::waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const auto line = popCommandWait(left);
        if (!line)
            return false;
        if (line->compare(0, prefix.size(), prefix) == 0)
            return true;
    }
}

std::vector<std::string> TelnetUnitPeer::commands() const
{
    std::lock_guard lock(_mutex);
    return _all;
}

bool TelnetUnitPeer::waitForConnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _connected; });
}

bool TelnetUnitPeer::waitForDisconnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _connections > 0 && !_connected; });
}

std::uint16_t TelnetUnitPeer::port() const
{
    return _server->address().port();
}

int TelnetUnitPeer::connections() const
{
    std::lock_guard lock(_mutex);
    return _connections;
}

void TelnetUnitPeer::sendLines(const std::vector<std::string>& lines)
{
    std::string end;
    {
        std::lock_guard lock(_mutex);
        end = _lineEnd;
    }
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + end;
    write(bytes);
}

void TelnetUnitPeer::sendRaw(const std::string& bytes) { write(bytes); }

void TelnetUnitPeer::write(const std::string& bytes)
{
    bool split;
    {
        std::lock_guard lock(_mutex);
        split = _split;
    }
    std::lock_guard sendLock(_sendMutex);
    if (!_socket || bytes.empty())
        return;
    try {
        if (split) {
            for (char c : bytes) {
                _socket->sendBytes(&c, 1);
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        } else {
            std::size_t sent = 0;
            while (sent < bytes.size()) {
                const int n = _socket->sendBytes(bytes.data() + sent, int(bytes.size() - sent));
                if (n <= 0)
                    break;
                sent += std::size_t(n);
            }
        }
    } catch (const Poco::Exception&) {
    }
}

void TelnetUnitPeer::closeConnection()
{
    std::lock_guard sendLock(_sendMutex);
    if (_socket) {
        try {
            _socket->shutdownSend();
        } catch (const Poco::Exception&) {
        }
    }
}

void TelnetUnitPeer::resetConnection()
{
    std::lock_guard lock(_mutex);
    _resetRequested = true;
}

std::string TelnetUnitPeer::answerFor(const std::string& command) const
{
    static const std::map<std::string, std::string> replies = {
        {"mute", "MUTE"}, {"dim", "DIM"}, {"bypass", "BYPASS"}, {"volume", "VOLUME"}, {"loadp", "CURRENT_PRESET"},
        {"profile", "CURRENT_PROFILE"}, {"drc", "DRC"}, {"downmix", "DOWNMIX"}, {"speaker_function", "SPEAKER_FUNCTION"},
    };
    const std::size_t space = command.find(' ');
    if (space == std::string::npos)
        return {};
    const std::string word = command.substr(0, space);
    const std::string rest = command.substr(space + 1);
    if (word == "use_bass_mnagmt")
        return "BASS_MANAGEMENT " + rest + " FREQ 80";
    const auto it = replies.find(word);
    return it == replies.end() ? std::string() : it->second + " " + rest;
}

void TelnetUnitPeer::handleLine(const std::string& line)
{
    std::vector<std::string> reply;
    bool silent;
    bool bye = line == "bye";
    {
        std::lock_guard lock(_mutex);
        _pending.push_back(line);
        _all.push_back(line);
        silent = _silent;
        bool scripted = false;
        for (auto it = _responses.begin(); it != _responses.end(); ++it) {
            if (line.compare(0, it->first.size(), it->first) == 0) {
                reply = it->second;
                _responses.erase(it);
                scripted = true;
                break;
            }
        }
        if (!scripted) {
            if (line == "id euconGateway") {
                reply = {"OK"};
            } else if (line == "get_current_state") {
                reply = _dump;
                reply.push_back("OK");
            } else if (_answerSetters) {
                const std::string answer = answerFor(line);
                if (!answer.empty())
                    reply = {answer};
            }
        }
    }
    _changed.notify_all();
    if (!silent && !reply.empty())
        sendLines(reply);
    if (bye)
        closeConnection();
}

void TelnetUnitPeer::serve()
{
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
        }
        if (!_server->poll(Poco::Timespan(0, 50000), Socket::SELECT_READ))
            continue;
        Poco::Net::StreamSocket accepted;
        try {
            accepted = _server->acceptConnection();
        } catch (const Poco::Exception&) {
            continue;
        }
        accepted.setReceiveTimeout(Poco::Timespan(0, 50000));
        accepted.setNoDelay(true);
        std::string banner;
        bool silent;
        {
            std::lock_guard sendLock(_sendMutex);
            _socket = std::make_unique<Poco::Net::StreamSocket>(accepted);
        }
        {
            std::lock_guard lock(_mutex);
            ++_connections;
            _connected = true;
            _resetRequested = false;
            banner = _banner;
            silent = _silent;
        }
        _changed.notify_all();
        if (!silent)
            sendLines({banner});
        std::string buffer;
        char bytes[4096];
        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping)
                    break;
                if (_resetRequested) {
                    _resetRequested = false;
                    try {
                        accepted.setLinger(true, 0);
                    } catch (const Poco::Exception&) {
                    }
                    break;
                }
            }
            int n = 0;
            try {
                n = accepted.receiveBytes(bytes, sizeof bytes);
            } catch (const Poco::TimeoutException&) {
                continue;
            } catch (const Poco::Exception&) {
                break;
            }
            if (n <= 0)
                break;
            buffer.append(bytes, std::size_t(n));
            std::size_t lf;
            while ((lf = buffer.find('\n')) != std::string::npos) {
                std::string line = buffer.substr(0, lf);
                buffer.erase(0, lf + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                handleLine(line);
            }
        }
        {
            std::lock_guard sendLock(_sendMutex);
            try {
                _socket->close();
            } catch (const Poco::Exception&) {
            }
            _socket.reset();
        }
        {
            std::lock_guard lock(_mutex);
            _connected = false;
        }
        _changed.notify_all();
    }
}

} // namespace SorvaneTest
