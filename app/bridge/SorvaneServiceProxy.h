#pragma once

#include "bridge/SorvaneServiceProxyState.h"

#include "model/JsonValues.h"

#include "foundation/ServiceThreads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ChannelMeter;

namespace Sorvane::Platform {
class MainQueue;
class RepeatingTimer;
class Strings;
class TimerScheduler;
} // namespace Sorvane::Platform

namespace Sorvane::App {

class ICoreBridge;
class Prefs;

// The user interface's service object: registers the core's callbacks, turns every service message into
// published state of itself or of the units' Machine objects, and offers the commands.
//
// Threads: everything public runs on the main thread only, except that the core may call the three callbacks
// on any thread, concurrently and even after the proxy is gone; those only copy their arguments and post to
// the main queue, where the work is dropped once the proxy no longer exists. Connect, disconnect and EUCON
// calls run on one serial service worker, so they reach the core in the order they were given; update and
// backup calls run on a service thread each. The main queue, core and prefs must outlive the proxy.
class SorvaneServiceProxy final : public SorvaneServiceProxyState {
public:
    struct Dependencies {
        ICoreBridge& core;
        Platform::MainQueue& mainQueue;
        Platform::TimerScheduler& timers;
        Prefs& prefs;
        const Platform::Strings& strings;
    };

    // The application's proxy on the real core, main queue, timers and settings.
    SorvaneServiceProxy();
    explicit SorvaneServiceProxy(Dependencies dependencies);
    ~SorvaneServiceProxy() override;

    // The core's other functions (feature table, cache clearing, shut-down) for the screens.
    ICoreBridge& core() { return core_; }
    // The latest discovery list, published into machines() at the next scan-timer tick.
    const std::vector<MachinePtr>& tempMachines() const { return tempMachines_; }
    bool dirtyList() const { return dirtyList_; }

    void startScanLocalNetwork() override;
    void stopScanLocalNetwork() override;
    void connectToLastMachine() override;
    void connectMachine(const MachinePtr& machine) override;
    void disconnectMachine(bool cancelBySystem = false) override;

    void setAudioMeters(bool enabled, bool postVantorix) override;
    void setVolume(float volume) override;
    void changeVolume(float by) override;
    void volumeRecall() override;
    void setMute(bool muted) override;
    void setDim(bool dimmed) override;
    void setBypass(bool bypassed) override;
    bool isHifiUnit() override;
    void loadPreset(const KeyValueObject& preset) override;
    void setProfil(const KeyValueObject& profile) override;
    void setListeningFormat(std::uint64_t id) override;
    void setTalkback(bool on) override;
    void setTalkback2(bool on) override;
    void setMainDestination(int destination) override;
    using ISorvaneServiceProxy::hasMachineFeature;
    using ISorvaneServiceProxy::loadPreset;
    using ISorvaneServiceProxy::setProfil;
    bool hasMachineFeature(int feature, int modelId, int connectionMode) override;
    void setCustomName(const MachinePtr& machine, const std::string& name) override;

    void checkEuCon() override;
    void startEuCon() override;
    void stopEuCon() override;

    void checkUpdate(const MachinePtr& machine) override;
    void startSoftwareUpdate(const MachinePtr& machine) override;
    void cancelUpdates(const MachinePtr& machine) override;
    void backup(const MachinePtr& machine) override;
    void cancelBackup() override;
    void clearSoftwareUpdateCache() override;
    void shutdown() override;

    // The dispatcher's steps, public so that the main thread can drive them directly.
    void handleServiceMessage(const std::string& text);
    void handleSocketStatus(const std::string& socketUUID, std::int64_t status, const std::string& error,
                            std::int64_t connectMode);
    void updateMachines();
    void setEuConStatus(std::int64_t status, const std::string& version);
    void setRemoteMIDIStatus(std::int64_t value);
    void setRemoteSocketStatus(std::int64_t value);
    void handleUpdateProgress(const JsonUpdatesValue& update);

    std::vector<MachinePtr> machinesWithSrpid(std::int64_t srpid) const;
    MachinePtr machineWithSocketUUID(const std::string& socketUUID) const;

    // The core's callbacks; any thread.
    static void swiftOutputCallback(int level, const char* text);
    static void swiftAudioMetersCallback(void* context, const ChannelMeter* meters, std::uint64_t count);
    static void swiftServiceCallback(void* context, const char* text);

    // The line the log-line printer writes for a level and a text (without the line end).
    static std::string logLine(int level, const char* text);

private:
    struct Life;

    explicit SorvaneServiceProxy(std::unique_ptr<ICoreBridge> ownedCore);
    static std::shared_ptr<Life> lifeOf(void* context);
    void initialise();
    void startConnection(const MachinePtr& machine);
    void applyAudioMeters(std::vector<AudioMeters> meters);
    static const std::unordered_map<std::string_view,
                                    std::function<bool(SorvaneServiceProxy&, const nlohmann::json&)>>&
    dispatchTable();
    bool dispatch(const nlohmann::json& message);
    bool applyInitialization(const JsonMonitoringValue& record);
    void handleCheckUpdates(const JsonCheckUpdatesValue& reply);
    void handleCheckSecureUpdates(const JsonCheckSecureUpdatesValue& reply);
    void takeMachineList(const nlohmann::json& list);
    std::string text(const char* key, const std::vector<std::string>& arguments = {}) const;
    static bool isDevelopment(const Machine& machine);
    static bool takesSoftwareUpdates(const Machine& machine);

    std::unique_ptr<ICoreBridge> ownedCore_;
    ICoreBridge& core_;
    Platform::MainQueue& mainQueue_;
    Platform::TimerScheduler& timers_;
    Prefs& prefs_;
    const Platform::Strings& strings_;

    std::vector<MachinePtr> tempMachines_;
    bool dirtyList_ = false;
    std::shared_ptr<Platform::RepeatingTimer> timer_;

    std::shared_ptr<Life> life_;
    std::uint64_t token_ = 0;
    // Last member: destroyed first, so no service item outlives the state it was given.
    Platform::ServiceThreads serviceThreads_;
};

} // namespace Sorvane::App
