#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Poco::Net {
class ServerSocket;
class StreamSocket;
} // namespace Poco::Net

namespace SorvaneTest {

// A scripted FTP server for the misbehaviour a real server never shows, written from the FTP protocol: greets
// with 220, takes USER and PASS, answers TYPE, SYST, PWD, EPSV and PASV (passive data connections on the same
// address), LIST and RETR of the paths the test gave it, and QUIT. Each path's data goes out as the test
// scripted it. It records every command line it receives. One connection at a time, on its own thread.
class FtpUnitPeer {
public:
    // How the data of one LIST or RETR goes out.
    enum class Transfer {
        Whole,              // all of it, then 226
        Endless,            // the data over and over until the client gives up, then 426
        Silent,             // nothing, the data connection held open until the client gives up, then 426
        HalfThenComplete,   // the first half, the data connection closed, then 226 all the same
        HalfThenAbort,      // the first half, then 426
        HalfThenWait,       // the first half, then the rest once release() is called, then 226
    };

    // Lines of a Unix-style listing as a unit's server writes them, line end included.
    static std::string fileLine(const std::string& name, std::size_t size);
    static std::string folderLine(const std::string& name);

    explicit FtpUnitPeer(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    ~FtpUnitPeer();
    FtpUnitPeer(const FtpUnitPeer&) = delete;
    FtpUnitPeer& operator=(const FtpUnitPeer&) = delete;

    // The account the server accepts (user "wdn" with any password until set); any other gets 530 on PASS.
    void setAccount(const std::string& user, const std::string& password);
    // The raw data of LIST path (the root is ""), line ends included, as the test wants them.
    void setListing(const std::string& path, const std::string& data, Transfer transfer = Transfer::Whole);
    void setFile(const std::string& path, const std::string& content, Transfer transfer = Transfer::Whole);
    // Lets a HalfThenWait transfer go on.
    void release();

    std::uint16_t port() const;
    std::vector<std::string> commands() const;
    // Waits until a command line that begins with prefix has come.
    bool waitForCommand(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the client has closed its connection (after at least one).
    bool waitForDisconnection(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Script {
        std::string data;
        Transfer transfer = Transfer::Whole;
    };

    void serve();
    void session(Poco::Net::StreamSocket& control);
    void reply(Poco::Net::StreamSocket& control, const std::string& line);
    // 150, the data as scripted, then the final reply.
    void transfer(Poco::Net::StreamSocket& control, const Script& script);
    bool stopping() const;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::string _user = "wdn";
    std::string _password;
    std::map<std::string, Script> _listings;
    std::map<std::string, Script> _files;
    std::vector<std::string> _commands;
    int _connections = 0;
    bool _connected = false;
    bool _released = false;
    bool _stopping = false;

    std::string _address;
    std::unique_ptr<Poco::Net::ServerSocket> _server;
    std::unique_ptr<Poco::Net::ServerSocket> _passive; // the serve thread's only
    std::thread _thread;
};

} // namespace SorvaneTest
