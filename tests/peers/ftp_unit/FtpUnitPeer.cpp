/*
 * Plays an FTP server whose transfers can stall, break off or run on as a test scripts them. One
 * background thread accepts a control connection, answers its commands in order and carries out
 * each transfer itself, so a second client waits until the first session ends. The test's thread
 * sets scripts and reads the record through members guarded by one mutex, and one condition
 * variable announces new commands, connections, release and shutdown. The thread's waits for
 * clients and commands are short polls, so that it notices shutdown between them.
 */
#include "FtpUnitPeer.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>

#include <sys/socket.h>

namespace SorvaneTest {

using Poco::Net::Socket;
using namespace std::chrono_literals;

namespace {

// 50 milliseconds: how long an idle wait lasts before the loops look at the stopping flag again.
const Poco::Timespan kPoll(0, 50000);

void sendAll(Poco::Net::StreamSocket& socket, const std::string& bytes)
{
    // One send may take only part of the bytes, so this goes on from where the last one stopped.
    // An empty string sends nothing.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL: a client that has gone makes send fail instead of ending the test with SIGPIPE.
        const int n = socket.sendBytes(bytes.data() + sent, static_cast<int>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            throw Poco::IOException("send");
        sent += static_cast<std::size_t>(n);
    }
}

// True once the peer has closed its side (or the connection failed).
bool peerClosed(Poco::Net::StreamSocket& socket)
{
    // The poll doubles as the pause of the loop that calls this: a quiet connection costs one
    // interval and counts as open.
    if (!socket.poll(kPoll, Socket::SELECT_READ | Socket::SELECT_ERROR))
        return false;
    char byte;
    try {
        // A byte that does arrive is dropped and means the peer is still there; a result of 0 is
        // the orderly close.
        return socket.receiveBytes(&byte, 1) <= 0;
    } catch (const Poco::Exception&) {
        return true;
    }
}

} // namespace

// The size is just printed, not checked against any content, so a listing may announce a size that
// differs from what RETR sends.
std::string FtpUnitPeer::fileLine(const std::string& name, std::size_t size)
{
    return "-rw-r--r--   1 ftp      ftp      " + std::to_string(size) + " Mar  5 07:08 " + name + "\r\n";
}

std::string FtpUnitPeer::folderLine(const std::string& name)
{
    return "drwxr-xr-x   2 ftp      ftp      4096 Mar  5 07:08 " + name + "\r\n";
}

FtpUnitPeer::FtpUnitPeer(const std::string& address, std::uint16_t port)
    : _address(address), _server(std::make_unique<Poco::Net::ServerSocket>())
{
    // Address reuse, so that a peer on the same address may start again while the last connection waits out its
    // TIME_WAIT; no port sharing, so that two live peers never split one address.
    _server->bind(Poco::Net::SocketAddress(address, port), true, false);
    _server->listen();
    // The thread starts last, when the socket already listens. A failed bind thus throws before
    // there is a thread to join, and a client may connect as soon as the constructor returns.
    _thread = std::thread([this] { serve(); });
}

FtpUnitPeer::~FtpUnitPeer()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // A HalfThenWait transfer waits for this flag without a time limit, so the join below
        // would hang if it stayed false.
        _released = true;
    }
    _changed.notify_all();
    _thread.join();
}

void FtpUnitPeer::setAccount(const std::string& user, const std::string& password)
{
    std::lock_guard lock(_mutex);
    _user = user;
    _password = password;
}

void FtpUnitPeer::setListing(const std::string& path, const std::string& data, Transfer transfer)
{
    std::lock_guard lock(_mutex);
    // Setting a path again replaces its script. A transfer already running keeps the copy it took.
    _listings[path] = Script{data, transfer};
}

void FtpUnitPeer::setFile(const std::string& path, const std::string& content, Transfer transfer)
{
    std::lock_guard lock(_mutex);
    _files[path] = Script{content, transfer};
}

void FtpUnitPeer::release()
{
    {
        std::lock_guard lock(_mutex);
        // The flag is not cleared again: after one release, later HalfThenWait transfers go
        // through without a pause.
        _released = true;
    }
    _changed.notify_all();
}

std::uint16_t FtpUnitPeer::port() const
{
    // Asks the socket, because with port 0 the system chose the number at bind.
    return _server->address().port();
}

std::vector<std::string> FtpUnitPeer::commands() const
{
    std::lock_guard lock(_mutex);
    return _commands;
}

bool FtpUnitPeer::waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    // The whole record is searched, so a command that came before this call satisfies it at once.
    // The prefix "RETR" matches "RETR a.wav".
    return _changed.wait_for(lock, timeout, [&] {
        for (const auto& command : _commands)
            if (command.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    });
}

bool FtpUnitPeer::waitForDisconnection(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(_mutex);
    // The count tells a client that has left from one that has not come yet; both have _connected
    // false.
    return _changed.wait_for(lock, timeout, [&] { return _connections > 0 && !_connected; });
}

bool FtpUnitPeer::stopping() const
{
    std::lock_guard lock(_mutex);
    return _stopping;
}

void FtpUnitPeer::serve()
{
    while (!stopping()) {
        if (!_server->poll(kPoll, Socket::SELECT_READ))
            continue;
        Poco::Net::StreamSocket control;
        try {
            control = _server->acceptConnection();
        } catch (const Poco::Exception&) {
            continue;
        }
        {
            std::lock_guard lock(_mutex);
            ++_connections;
            _connected = true;
        }
        _changed.notify_all();
        try {
            session(control);
        } catch (const Poco::Exception&) {
            // The client went away in the middle of a reply: the session is over.
        }
        try {
            control.close();
        } catch (const Poco::Exception&) {
        }
        // A data port opened but not used goes with its session, so the next client has to ask for
        // its own.
        _passive.reset();
        {
            std::lock_guard lock(_mutex);
            _connected = false;
        }
        _changed.notify_all();
    }
}

void FtpUnitPeer::reply(Poco::Net::StreamSocket& control, const std::string& line)
{
    sendAll(control, line + "\r\n");
}

void FtpUnitPeer::session(Poco::Net::StreamSocket& control)
{
    reply(control, "220 Scripted FTP server ready");
    std::string pending;
    std::string user;
    bool loggedIn = false;
    while (!stopping()) {
        // TCP keeps no line boundaries. Two commands in one packet are handled one after the
        // other, and half a line stays in pending until its end arrives.
        const auto end = pending.find("\r\n");
        if (end == std::string::npos) {
            if (!control.poll(kPoll, Socket::SELECT_READ))
                continue;
            char buffer[1024];
            const int n = control.receiveBytes(buffer, sizeof buffer);
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        {
            std::lock_guard lock(_mutex);
            // The line is recorded before it is answered, so waitForCommand may return while the
            // reply is still to be sent.
            _commands.push_back(line);
        }
        _changed.notify_all();

        const auto space = line.find(' ');
        // Without a space, find gives npos and substr takes the whole line: "SYST" is the verb,
        // with an empty argument. "RETR a b.wav" keeps "a b.wav" whole. Verbs are compared as
        // sent, so lower case gets 502.
        const std::string verb = line.substr(0, space);
        const std::string argument = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (verb == "USER") {
            user = argument;
            reply(control, "331 Password required");
        } else if (verb == "PASS") {
            // The lock covers only the comparison with the account; the reply follows in the chain
            // below, without it. An empty stored password accepts any.
            std::lock_guard lock(_mutex);
            loggedIn = user == _user && (_password.empty() || argument == _password);
        } else if (verb == "QUIT") {
            reply(control, "221 Goodbye");
            return;
        }
        if (verb == "PASS") {
            // USER has its reply already. Its empty branch keeps it from reaching the login check,
            // which would add a 530.
            reply(control, loggedIn ? "230 Logged in" : "530 Login incorrect");
        } else if (verb == "USER") {
        } else if (!loggedIn) {
            reply(control, "530 Please log in first");
        } else if (verb == "TYPE") {
            reply(control, "200 Type set");
        } else if (verb == "SYST") {
            reply(control, "215 UNIX Type: L8");
        } else if (verb == "PWD") {
            reply(control, "257 \"/\" is the current folder");
        } else if (verb == "EPSV" || verb == "PASV") {
            // Port 0 lets the system pick a free one. A repeated EPSV or PASV replaces the earlier
            // listener.
            _passive = std::make_unique<Poco::Net::ServerSocket>(Poco::Net::SocketAddress(_address, 0));
            const unsigned port = _passive->address().port();
            if (verb == "EPSV") {
                reply(control, "229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
            } else {
                std::string host = _address;
                for (char& c : host)
                    if (c == '.')
                        c = ',';
                reply(control, "227 Entering Passive Mode (" + host + "," + std::to_string(port / 256) + "," +
                                   std::to_string(port % 256) + ")");
            }
        } else if (verb == "LIST" || verb == "RETR") {
            Script script;
            bool known = false;
            {
                std::lock_guard lock(_mutex);
                const auto& scripts = verb == "LIST" ? _listings : _files;
                const auto it = scripts.find(argument);
                if (it != scripts.end()) {
                    // The script is copied under the lock, so a long transfer does not hold up the
                    // test's own calls.
                    script = it->second;
                    known = true;
                }
            }
            // The argument must equal the scripted path exactly; a bare LIST looks up "". An
            // unknown path leaves the passive listener open for the next command.
            if (!known || !_passive)
                reply(control, known ? "425 Use EPSV or PASV first" : "550 No such file or folder");
            else
                transfer(control, script);
        } else {
            reply(control, "502 Command not implemented");
        }
    }
}

void FtpUnitPeer::transfer(Poco::Net::StreamSocket& control, const Script& script)
{
    if (!_passive->poll(Poco::Timespan(5, 0), Socket::SELECT_READ)) {
        reply(control, "425 No data connection");
        _passive.reset();
        return;
    }
    Poco::Net::StreamSocket data = _passive->acceptConnection();
    // One listener serves one transfer; the next LIST or RETR needs a new EPSV or PASV.
    _passive.reset();
    // A client that stops reading must not hold this thread past the test.
    data.setSendTimeout(Poco::Timespan(5, 0));
    reply(control, "150 Opening data connection");
    // Division rounds down: of 5 bytes the first part has 2, and HalfThenWait later sends the
    // other 3.
    const std::string half = script.data.substr(0, script.data.size() / 2);
    std::string final = "226 Transfer complete";
    try {
        switch (script.transfer) {
        case Transfer::Whole:
            sendAll(data, script.data);
            break;
        case Transfer::Endless:
            // Set before the loop, because the usual way out is sendAll throwing once the client
            // has closed, which skips anything after it.
            final = "426 Transfer aborted";
            while (!stopping())
                sendAll(data, script.data.empty() ? std::string(8192, ' ') : script.data);
            break;
        case Transfer::Silent:
            final = "426 Transfer aborted";
            while (!stopping() && !peerClosed(data)) {
            }
            break;
        case Transfer::HalfThenComplete:
            sendAll(data, half);
            break;
        case Transfer::HalfThenAbort:
            sendAll(data, half);
            final = "426 Connection closed; transfer aborted";
            break;
        case Transfer::HalfThenWait: {
            sendAll(data, half);
            {
                std::unique_lock lock(_mutex);
                // The wait gives up the mutex, so release() and the destructor can set the flag.
                _changed.wait(lock, [&] { return _released; });
            }
            sendAll(data, script.data.substr(half.size()));
            break;
        }
        }
    } catch (const Poco::Exception&) {
        // The client closed the data connection.
    }
    try {
        // The data connection is ended before the final reply, since its end of file is what tells
        // the client the data is over. Errors are ignored here so that the reply still goes out.
        data.shutdownSend();
        data.close();
    } catch (const Poco::Exception&) {
    }
    reply(control, final);
}

} // namespace SorvaneTest
