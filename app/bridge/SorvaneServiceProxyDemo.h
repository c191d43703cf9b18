#pragma once

#include "bridge/SorvaneServiceProxyState.h"

namespace Sorvane::App {

// A proxy that talks to no core and no unit, for showing screens without a network: it holds the state of
// the real proxy (nothing writes it: in the demo nothing connects) and every command does nothing. Main thread
// only.
class SorvaneServiceProxyDemo final : public SorvaneServiceProxyState {
public:
    SorvaneServiceProxyDemo() = default;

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
};

} // namespace Sorvane::App
