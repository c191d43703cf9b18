#pragma once

#include "bridge/SorvaneServiceProxyState.h"

namespace Sorvane::App {

// A proxy that talks to no core and no unit, for showing screens without a network: it holds the state of
// the real proxy (nothing writes it: in the demo nothing connects) and every command does nothing. Main thread
// only.
class SorvaneServiceProxyDemo final : public SorvaneServiceProxyState {
public:
    SorvaneServiceProxyDemo() = default;

    using ISorvaneServiceProxy::hasMachineFeature;
    using ISorvaneServiceProxy::loadPreset;
    using ISorvaneServiceProxy::setProfil;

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
    void setTalkback(bool) override {}
    void setTalkback2(bool) override {}
    void setMainDestination(int) override {}
    bool hasMachineFeature(int, int, int) override { return false; }
    void setCustomName(const MachinePtr&, const std::string&) override {}
    void checkEuCon() override {}
    void startEuCon() override {}
    void stopEuCon() override {}
    void checkUpdate(const MachinePtr&) override {}
    void startSoftwareUpdate(const MachinePtr&) override {}
    void cancelUpdates(const MachinePtr&) override {}
    void backup(const MachinePtr&) override {}
    void cancelBackup() override {}
    void clearSoftwareUpdateCache() override {}
    void shutdown() override {}
};

} // namespace Sorvane::App
