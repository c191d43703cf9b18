#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Poco::Net {
class ServerSocket;
class StreamSocket;
} // namespace Poco::Net

namespace SorvaneTest {

// A fake unit's telnet monitoring side, written from the protocol description: sends the welcome banner, waits
// for "id euconGateway" (answers "OK") and "get_current_state" (answers the state dump and "OK"), answers
// setters with the state lines a unit sends back, and records every line it receives.
// Tests script it from their own thread, as with a dialog server: queue replies, then pop what the client sent.
// It serves one connection at a time on its own thread.
class TelnetUnitPeer {
public:
    static constexpr const char* kDefaultBanner = "Welcome on Sorvane Vantorix (Version 3.2.1rc4+, ID 5243171)";

    // Listens on address:port (one 127.0.0.N per test). Port 0, the default, is one of the kernel's choice:
    // test runs of several trees share the loopback addresses, so a fixed port would be shared too.
    explicit TelnetUnitPeer(const std::string& address, std::uint16_t port = 0);
    ~TelnetUnitPeer();
    TelnetUnitPeer(const TelnetUnitPeer&) = delete;
    TelnetUnitPeer& operator=(const TelnetUnitPeer&) = delete;

    void setBanner(const std::string& line);
    // Lines sent after "get_current_state", before its "OK".
    void setStateDump(const std::vector<std::string>& lines);
    // The next command that begins with `prefix` is answered with these lines instead of the usual answer.
    void addResponse(const std::string& prefix, const std::vector<std::string>& lines);
    // Answer setters with state lines ("mute 1" -> "MUTE 1" ...); on unless switched off.
    void setAnswerSetters(bool answer);

    // What the client sent, one line each, line end removed; waits up to `timeout`.
    std::optional<std::string> popCommandWait(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    std::vector<std::string> commands() const;
    // Waits until the client sent a line that begins with `prefix` (popping the lines before it).
    bool waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

    bool waitForConnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    bool waitForDisconnection(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    int connections() const;
    std::uint16_t port() const;

    // Sending on request; lines get the current line end.
    void sendLines(const std::vector<std::string>& lines);
    void sendRaw(const std::string& bytes);

    // Misbehaviour.
    void setSilent(bool silent);              // accept, then never send anything
    void setLineEnd(const std::string& end);  // "\n" unless set ("\r\n")
    void setSplitBytes(bool split);           // every byte in its own write
    void closeConnection();                   // orderly close (FIN)
    void resetConnection();                   // close with a reset (RST)

private:
    void serve();
    void handleLine(const std::string& line);
    void write(const std::string& bytes);
    std::string answerFor(const std::string& command) const;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::string _banner = kDefaultBanner;
    std::vector<std::string> _dump;
    std::deque<std::pair<std::string, std::vector<std::string>>> _responses;
    bool _answerSetters = true;
    bool _silent = false;
    bool _split = false;
    std::string _lineEnd = "\n";
    std::deque<std::string> _pending;
    std::vector<std::string> _all;
    int _connections = 0;
    bool _connected = false;
    bool _stopping = false;
    bool _closeRequested = false;
    bool _resetRequested = false;

    std::mutex _sendMutex;
    std::unique_ptr<Poco::Net::ServerSocket> _server;
    std::unique_ptr<Poco::Net::StreamSocket> _socket; // the current connection, serve thread and senders
    std::thread _thread;
};

} // namespace SorvaneTest
