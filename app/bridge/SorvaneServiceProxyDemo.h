#pragma once

#include "bridge/ISorvaneServiceProxy.h"

namespace Sorvane::App {

// A proxy that talks to no core and no unit, for showing screens without a network: it holds the state of
// the real proxy and every command does nothing. Main thread only.
class SorvaneServiceProxyDemo final : public ISorvaneServiceProxy {
public:
    SorvaneServiceProxyDemo() = default;

    Platform::Published<bool>& scanLocalNetworkIsRunning() override { return scanLocalNetworkIsRunning_; }
    Platform::Published<std::vector<MachinePtr>>& machines() override { return machines_; }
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

    void startScanLocalNetwork() override {}
    void stopScanLocalNetwork() override {}
    void connectToLastMachine() override {}
    void connectMachine(const MachinePtr&) override {}
    void disconnectMachine(bool) override {}
    void setAudioMeters(bool, bool) override {}
    void setVolume(float) override {}
    void changeVolume(float) override {}
    void volumeRecall() override {}
    void setMute(bool) override {}
    void setDim(bool) override {}
    void setBypass(bool) override {}
    bool isHifiUnit() override { return false; }
    void loadPreset(const KeyValueObject&) override {}
    void setProfil(const KeyValueObject&) override {}
    void setListeningFormat(std::uint64_t) override {}
    void checkEuCon() override {}
    void startEuCon() override {}
    void stopEuCon() override {}
    void checkUpdate(const MachinePtr&) override {}
    void startSoftwareUpdate(const MachinePtr&) override {}
    void cancelUpdates(const MachinePtr&) override {}
    void backup(const MachinePtr&) override {}
    void cancelBackup() override {}

private:
    Platform::Published<std::vector<MachinePtr>> machines_{this, {}};
    std::vector<AudioMeters> audioMeters_;
    Date lastAudioMetersDate_ = std::chrono::system_clock::now();
    Platform::Published<std::int64_t> audioMetersChannels_{this, 0};
    Platform::Published<bool> scanLocalNetworkIsRunning_{this, false};
    // Never written: in the demo nothing connects.
    Platform::Published<MachinePtr> connectedWith_{this, Machine::noMachine()};
    Platform::Published<bool> connectionCancelBySystem_{this, false};
    Platform::Published<bool> isEuConLoaded_{this, false};
    Platform::Published<bool> isEuConLoading_{this, false};
    Platform::Published<bool> isEuConLibraryExist_{this, false};
    Platform::Published<bool> isRemoteMIDIConnected_{this, false};
    Platform::Published<bool> isRemoteNetworkConnected_{this, false};
    Platform::Published<std::string> EuConVersion_{this, ""};
    Platform::Published<std::string> message_{this, ""};
    Platform::Published<std::int64_t> cacheSize_{this, 0};
    Platform::Published<std::string> displayCacheSize_{this, ""};
};

} // namespace Sorvane::App
