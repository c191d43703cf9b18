#pragma once

#include <Poco/RefCountedObject.h>

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Update {

// One step of a unit's software update, as the service reads it when the step's status changes.
// Reference counted: a notification keeps the command alive while it is delivered.
// Threads: written by the thread that runs the command; read by observers on that same thread.
class SimpleUpdateCommand : public Poco::RefCountedObject {
public:
    enum Type : int {
        Macro = 1,
        Cleanup = 8,
        SoftwareDownload = 16,
        SoftwareUpload = 32,
        InstallVerification = 64,
        SecureCheckFetch = 0x8000,
        SecureCheckInitiate = 0x10000,
        SecureCheckCommit = 0x20000,
        SecureCheckLocal = 0x40000,
        Reboot = 0x80000,
    };

    SimpleUpdateCommand(int type, int srpid, std::string url = {});

    int type() const noexcept { return _type; }
    int srpid() const noexcept { return _srpid; }
    std::int64_t errorNumber() const noexcept { return _errorNumber; }
    const std::string& url() const noexcept { return _url; }
    bool isRunning() const noexcept { return _running; }
    double progress() const noexcept { return _progress; }
    // Body of the last HTTP reply of the command.
    const std::string& reply() const noexcept { return _reply; }

    void setErrorNumber(std::int64_t errorNumber) noexcept { _errorNumber = errorNumber; }
    void setRunning(bool running) noexcept { _running = running; }
    void setProgress(double progress) noexcept { _progress = progress; }
    void setReply(std::string reply) { _reply = std::move(reply); }

protected:
    ~SimpleUpdateCommand() override = default;

private:
    int _type;
    int _srpid;
    std::int64_t _errorNumber = 0;
    std::string _url;
    bool _running = false;
    double _progress = 0;
    std::string _reply;
};

} // namespace Sorvane::Communication::Update
