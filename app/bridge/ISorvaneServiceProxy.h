#pragma once

#include "bridge/AudioMeters.h"

#include "model/KeyValueObject.h"
#include "model/Machine.h"

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sorvane::App {

using Date = std::chrono::system_clock::time_point;

// What every view model holds of the service: the published state the screens show and the commands they
// give. SorvaneServiceProxy talks to the core; SorvaneServiceProxyDemo talks to nothing. Main thread only.
class ISorvaneServiceProxy : public Platform::ObservableObject {
public:
    virtual ~ISorvaneServiceProxy() = default;

    virtual Platform::Published<bool>& scanLocalNetworkIsRunning() = 0;
    virtual Platform::Published<std::vector<MachinePtr>>& machines() = 0;
    // Polled at every redraw; only a change in the number of channels is published.
    virtual const std::vector<AudioMeters>& audioMeters() const = 0;
    virtual Date lastAudioMetersDate() const = 0;
    virtual Platform::Published<std::int64_t>& audioMetersChannels() = 0;
    // Never null: Machine::noMachine() while no unit is connected.
    virtual Platform::Published<MachinePtr>& connectedWith() = 0;
    virtual Platform::Published<bool>& connectionCancelBySystem() = 0;
    virtual Platform::Published<bool>& isEuConLoaded() = 0;
    virtual Platform::Published<bool>& isEuConLoading() = 0;
    virtual Platform::Published<std::string>& EuConVersion() = 0;
    virtual Platform::Published<bool>& isEuConLibraryExist() = 0;
    virtual Platform::Published<bool>& isRemoteMIDIConnected() = 0;
    virtual Platform::Published<bool>& isRemoteNetworkConnected() = 0;
    virtual Platform::Published<std::string>& message() = 0;
    // The size of the software-update cache, from the core's cache-size message.
    virtual Platform::Published<std::int64_t>& cacheSize() = 0;
    virtual Platform::Published<std::string>& displayCacheSize() = 0;

    virtual void startScanLocalNetwork() = 0;
    virtual void stopScanLocalNetwork() = 0;
    virtual void connectToLastMachine() = 0;
    virtual void connectMachine(const MachinePtr& machine) = 0;
    virtual void disconnectMachine(bool cancelBySystem = false) = 0;

    // The monitoring commands reach the connected unit; call them only while one is connected.
    virtual void setAudioMeters(bool enabled, bool postVantorix) = 0;
    virtual void setVolume(float volume) = 0;
    virtual void changeVolume(float by) = 0;
    virtual void volumeRecall() = 0;
    virtual void setMute(bool muted) = 0;
    virtual void setDim(bool dimmed) = 0;
    virtual void setBypass(bool bypassed) = 0;
    virtual bool isHifiUnit() = 0;
    virtual void loadPreset(const KeyValueObject& preset) = 0;
    virtual void setProfil(const KeyValueObject& profile) = 0;
    virtual void setListeningFormat(std::uint64_t id) = 0;
    virtual void setTalkback(bool on) = 0;
    virtual void setTalkback2(bool on) = 0;
    virtual void setMainDestination(int destination) = 0;

    // The screens' forms: an entry known by its id alone; nothing happens without an id.
    void loadPreset(std::optional<std::int64_t> id)
    {
        if (id)
            loadPreset(KeyValueObject{*id, ""});
    }
    void setProfil(std::optional<std::int64_t> id)
    {
        if (id)
            setProfil(KeyValueObject{*id, ""});
    }

    // Whether the core lists a feature for a model id and a connection mode (1 telnet, 2 WebSocket, 3 both).
    virtual bool hasMachineFeature(int feature, int modelId, int connectionMode) = 0;
    // The same for a unit: its model and its connection mode (the 0-based mode index plus one).
    bool hasMachineFeature(int feature, const Machine& machine)
    {
        return hasMachineFeature(feature, static_cast<int>(machine.classId), machine.connexionModeIndex() + 1);
    }
    // Renames the unit and stores the new name on it as its custom name (Machine::rename).
    virtual void setCustomName(const MachinePtr& machine, const std::string& name) = 0;

    virtual void checkEuCon() = 0;
    virtual void startEuCon() = 0;
    virtual void stopEuCon() = 0;

    virtual void checkUpdate(const MachinePtr& machine) = 0;
    virtual void startSoftwareUpdate(const MachinePtr& machine) = 0;
    virtual void cancelUpdates(const MachinePtr& machine) = 0;
    virtual void backup(const MachinePtr& machine) = 0;
    virtual void cancelBackup() = 0;
    virtual void clearSoftwareUpdateCache() = 0;

    // Once, when the application ends: stops the core's service; nothing reaches the proxy afterwards.
    virtual void shutdown() = 0;

protected:
    ISorvaneServiceProxy() = default;
};

} // namespace Sorvane::App
