/*
 * Holds the values behind the proxy interface: each getter hands out a reference to a member here,
 * and a derived proxy writes those members directly as events arrive. Screens therefore read and
 * observe one set of objects for the life of the proxy, whichever proxy is in use.
 */
#pragma once

#include "bridge/ISorvaneServiceProxy.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Sorvane::App {

// The published state that the real and the demo proxy share, held in one place: a property added here is offered
// by both. The proxies differ only in their commands. Main thread only.
class SorvaneServiceProxyState : public ISorvaneServiceProxy {
public:
    Platform::Published<bool>& scanLocalNetworkIsRunning() override { return scanLocalNetworkIsRunning_; }
    Platform::Published<std::vector<MachinePtr>>& machines() override { return machines_; }
    // The reference shows the live vector, so a later change by the proxy is visible through it
    // and can invalidate iterators; take a copy to keep a snapshot.
    const std::vector<AudioMeters>& audioMeters() const override { return audioMeters_; }
    Date lastAudioMetersDate() const override { return lastAudioMetersDate_; }
    Platform::Published<std::int64_t>& audioMetersChannels() override { return audioMetersChannels_; }
    Platform::Published<MachinePtr>& connectedWith() override { return connectedWith_; }
    Platform::Published<bool>& connectionCancelBySystem() override { return connectionCancelBySystem_; }
    Platform::Published<bool>& isEuConLoaded() override { return isEuConLoaded_; }
    Platform::Published<bool>& isEuConLoading() override { return isEuConLoading_; }
    Platform::Published<std::string>& EuConVersion() override { return EuConVersion_; }
    Platform::Published<bool>& isEuConLibraryExist() override { return isEuConLibraryExist_; }
    Platform::Published<bool>& isRemoteMIDIConnected() override { return isRemoteMIDIConnected_; }
    Platform::Published<bool>& isRemoteNetworkConnected() override { return isRemoteNetworkConnected_; }
    Platform::Published<std::string>& message() override { return message_; }
    Platform::Published<std::int64_t>& cacheSize() override { return cacheSize_; }
    Platform::Published<std::string>& displayCacheSize() override { return displayCacheSize_; }

protected:
    SorvaneServiceProxyState() = default;

    // Passing this as owner works in these initializers because base classes are constructed
    // before members.
    Platform::Published<std::vector<MachinePtr>> machines_{this, {}};
    Platform::Published<bool> scanLocalNetworkIsRunning_{this, false};
    // Plain: polled at every redraw.
    std::vector<AudioMeters> audioMeters_;
    // Starts at construction time, not at the epoch, so an age computed before the first meters
    // arrive is small instead of decades long.
    Date lastAudioMetersDate_ = std::chrono::system_clock::now();
    Platform::Published<std::int64_t> audioMetersChannels_{this, 0};
    // Starts as the shared placeholder, not as null, so readers can compare ids with noMachine()
    // from the start.
    Platform::Published<MachinePtr> connectedWith_{this, Machine::noMachine()};
    Platform::Published<bool> connectionCancelBySystem_{this, false};
    Platform::Published<bool> isEuConLoaded_{this, false};
    Platform::Published<bool> isEuConLoading_{this, false};
    Platform::Published<std::string> EuConVersion_{this, ""};
    Platform::Published<std::string> message_{this, ""};
    Platform::Published<bool> isRemoteMIDIConnected_{this, false};
    Platform::Published<bool> isRemoteNetworkConnected_{this, false};
    Platform::Published<bool> isEuConLibraryExist_{this, false};
    // The number and its display text are separate properties with no link between them; a writer
    // that changes one has to set the other too.
    Platform::Published<std::int64_t> cacheSize_{this, 0};
    Platform::Published<std::string> displayCacheSize_{this, ""};
};

} // namespace Sorvane::App
