#pragma once

#include "sveclient/sveclient_IStatusUpdateSession.h"

#include <memory>
#include <string>

namespace Sorvane::Communication::Update {

// What the commands of one secure check share: the status update session that runs its three exchanges, the
// tokens each exchange leaves for the next, and the unit's cache file for the resulting status document.
// Threads: used by the commands of one check, one after the other, on the thread that runs them.
class SecureCheckUpdateValuesObject {
public:
    // A session under a new random identifier, living 60 seconds.
    explicit SecureCheckUpdateValuesObject(std::string cachePath);
    ~SecureCheckUpdateValuesObject();
    SecureCheckUpdateValuesObject(const SecureCheckUpdateValuesObject&) = delete;
    SecureCheckUpdateValuesObject& operator=(const SecureCheckUpdateValuesObject&) = delete;

    static constexpr std::int64_t kSessionLifetime = 60;

    sveclient::IStatusUpdateSession& session() noexcept { return *_session; }
    const std::string& cachePath() const noexcept { return _cachePath; }

    // The tokens are key material: their storage is wiped when replaced and at the end.
    const std::string& clientToken() const noexcept { return _clientToken; }
    const std::string& serverToken() const noexcept { return _serverToken; }
    const std::string& machineToken() const noexcept { return _machineToken; }
    void setClientToken(std::string token);
    void setServerToken(std::string token);
    void setMachineToken(std::string token);

private:
    std::unique_ptr<sveclient::IStatusUpdateSession> _session;
    std::string _serverToken;
    std::string _clientToken;
    std::string _machineToken;
    std::string _cachePath;
};

} // namespace Sorvane::Communication::Update
