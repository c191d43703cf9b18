#include "bridge/SorvaneServiceProxy.h"

#include "bridge/ICoreBridge.h"

#include "model/Prefs.h"

#include "foundation/GLibTimerScheduler.h"
#include "foundation/JsonReader.h"
#include "foundation/MainQueue.h"
#include "foundation/RepeatingTimer.h"
#include "foundation/Strings.h"
#include "foundation/TimerScheduler.h"
#include "foundation/Uuid.h"

#include <glib.h>

#include <cctype>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

namespace Sorvane::App {

// What a callback from the core may reach. The core only holds a token for it: a call that comes after the
// proxy is gone finds no entry and does nothing, however late it runs.
struct SorvaneServiceProxy::Life {
    Platform::MainQueue* queue;
    // Read and cleared on the main thread only.
    SorvaneServiceProxy* proxy;
};

namespace {

struct LifeRegistry {
    std::mutex mutex;
    std::uint64_t next = 1;
    std::map<std::uint64_t, std::shared_ptr<void>> entries;

    static LifeRegistry& instance()
    {
        static LifeRegistry* registry = new LifeRegistry;
        return *registry;
    }
};

void logWarning(const std::string& text)
{
    g_warning("[ui/service] %s", text.c_str());
}

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// The core takes a unit's number at its own width: cut, a larger one would name another unit.
bool hasCoreSrpid(const Machine& machine)
{
    if (!machine.srpid)
        return false;
    if (fitsInt32(*machine.srpid))
        return true;
    logWarning("Unit number " + std::to_string(*machine.srpid) + " is out of range; not sent");
    return false;
}

} // namespace

SorvaneServiceProxy::SorvaneServiceProxy(Dependencies dependencies)
    : core_(dependencies.core),
      mainQueue_(dependencies.mainQueue),
      timers_(dependencies.timers),
      prefs_(dependencies.prefs),
      strings_(dependencies.strings)
{
    initialise();
}

SorvaneServiceProxy::SorvaneServiceProxy(std::unique_ptr<ICoreBridge> ownedCore)
    : ownedCore_(std::move(ownedCore)),
      core_(*ownedCore_),
      mainQueue_(Platform::MainQueue::main()),
      timers_(Platform::GLibTimerScheduler::main()),
      prefs_(Prefs::shared()),
      strings_(Platform::Strings::english())
{
    initialise();
}

SorvaneServiceProxy::~SorvaneServiceProxy()
{
    {
        auto& registry = LifeRegistry::instance();
        std::lock_guard lock(registry.mutex);
        registry.entries.erase(token_);
    }
    life_->proxy = nullptr;
    if (timer_)
        timer_->invalidate();
}

void SorvaneServiceProxy::initialise()
{
    life_ = std::make_shared<Life>(Life{&mainQueue_, this});
    {
        auto& registry = LifeRegistry::instance();
        std::lock_guard lock(registry.mutex);
        token_ = registry.next++;
        registry.entries.emplace(token_, life_);
    }
    void* context = reinterpret_cast<void*>(static_cast<std::uintptr_t>(token_));
    core_.setLogSink(&SorvaneServiceProxy::swiftOutputCallback);
    core_.setServiceCallback(context, &SorvaneServiceProxy::swiftServiceCallback);
    core_.setAudioMetersCallback(context, &SorvaneServiceProxy::swiftAudioMetersCallback);
    checkEuCon();
    core_.scanUsbRemote();
    core_.updateCacheSize();
}

// ---- callbacks (any thread) ----

std::shared_ptr<SorvaneServiceProxy::Life> SorvaneServiceProxy::lifeOf(void* context)
{
    auto token = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context));
    auto& registry = LifeRegistry::instance();
    std::lock_guard lock(registry.mutex);
    auto it = registry.entries.find(token);
    if (it == registry.entries.end())
        return nullptr;
    return std::static_pointer_cast<Life>(it->second);
}

std::string SorvaneServiceProxy::logLine(int level, const char* text)
{
    const char* square;
    switch (level) {
    case 1: square = "\U0001F7E5"; break;
    case 2: square = "\U0001F7E8"; break;
    case 4: square = "\U0001F7E9"; break;
    case 8: square = "\U0001F7E6"; break;
    case 16: square = "\U0001F7EA"; break;
    default: square = "\u2B1C\uFE0F"; break;
    }
    return std::string(square) + " " + (text != nullptr ? text : "");
}

void SorvaneServiceProxy::swiftOutputCallback(int level, const char* text)
{
    // One write per line, so lines of concurrent core threads do not interleave.
    std::string line = logLine(level, text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void SorvaneServiceProxy::swiftAudioMetersCallback(void* context, const ChannelMeter* meters, std::uint64_t count)
{
    auto life = lifeOf(context);
    if (!life)
        return;
    std::vector<AudioMeters> list;
    if (meters != nullptr) {
        list.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const ChannelMeter& meter = meters[i];
            // The label field has four bytes and need not end in a NUL: never read past it.
            std::size_t length = 0;
            while (length < sizeof meter.ch_label && meter.ch_label[length] != 0)
                ++length;
            std::string label(reinterpret_cast<const char*>(meter.ch_label), length);
            list.push_back({meter.channel_id, meter.peak_db, meter.peak_max_db, meter.rms_db,
                            Platform::Json::repairUtf8(label)});
        }
    }
    life->queue->post([life, list = std::move(list)]() mutable {
        if (life->proxy != nullptr)
            life->proxy->applyAudioMeters(std::move(list));
    });
}

void SorvaneServiceProxy::swiftServiceCallback(void* context, const char* text)
{
    if (context == nullptr || text == nullptr || *text == '\0')
        return;
    auto life = lifeOf(context);
    if (!life)
        return;
    // The core's text is valid only during this call.
    std::string copy(text);
    life->queue->post([life, copy = std::move(copy)] {
        if (life->proxy != nullptr)
            life->proxy->handleServiceMessage(copy);
    });
}

void SorvaneServiceProxy::applyAudioMeters(std::vector<AudioMeters> meters)
{
    lastAudioMetersDate_ = std::chrono::system_clock::now();
    audioMeters_ = std::move(meters);
    auto channels = static_cast<std::int64_t>(audioMeters_.size());
    if (audioMetersChannels_.get() != channels)
        audioMetersChannels_.set(channels);
}

// ---- commands (main thread) ----

std::string SorvaneServiceProxy::text(const char* key, const std::vector<std::string>& arguments) const
{
    return strings_.localized(key, arguments);
}

void SorvaneServiceProxy::startScanLocalNetwork()
{
    if (scanLocalNetworkIsRunning_.get())
        return;
    message_.set("");
    scanLocalNetworkIsRunning_.set(true);
    tempMachines_.clear();
    dirtyList_ = true;
    if (timer_)
        timer_->invalidate();
    timer_ = timers_.scheduleRepeating(std::chrono::milliseconds(1000), [this] { updateMachines(); });
    core_.startDiscovery();
}

void SorvaneServiceProxy::stopScanLocalNetwork()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    scanLocalNetworkIsRunning_.set(false);
    core_.stopDiscovery();
}

void SorvaneServiceProxy::updateMachines()
{
    if (!dirtyList_)
        return;
    std::vector<MachinePtr> list = machines_.get();
    auto listed = [](const std::vector<MachinePtr>& in, const MachinePtr& machine) {
        for (const auto& other : in) {
            if (other->ip == machine->ip)
                return true;
        }
        return false;
    };
    bool changed = false;
    for (auto it = list.begin(); it != list.end();) {
        if (!listed(tempMachines_, *it)) {
            it = list.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    std::vector<MachinePtr> added;
    for (const auto& machine : tempMachines_) {
        if (!listed(list, machine)) {
            list.push_back(machine);
            added.push_back(machine);
            changed = true;
        }
    }
    if (changed)
        machines_.set(std::move(list));
    for (const auto& machine : added)
        checkUpdate(machine);
    dirtyList_ = false;
}

void SorvaneServiceProxy::connectToLastMachine()
{
    const auto& last = prefs_.lastMachine.get();
    if (prefs_.autoConnect.get() && last && *last)
        connectMachine(*last);
}

void SorvaneServiceProxy::connectMachine(const MachinePtr& machine)
{
    if (!machine)
        return;
    // A new attempt by the user goes back to the mode the user chose: the last one may have fallen back to
    // telnet, and the core reports "both" as the WebSocket mode it runs.
    if (machine->chosenConnectMode)
        machine->connectMode = *machine->chosenConnectMode;
    machine->chosenConnectMode = machine->connectMode;
    startConnection(machine);
}

void SorvaneServiceProxy::startConnection(const MachinePtr& machine)
{
    connectedWith_.set(machine);
    machine->socketUUID = Platform::makeUuidString();
    machine->isConnecting.set(true);
    std::string status = text("SRMessageAttemptingConnection %@", {machine->ip});
    machine->message.set(status);
    message_.set(status);
    ICoreBridge* core = &core_;
    std::string ip = machine->ip;
    int mode = static_cast<int>(machine->connectMode);
    std::string identifier = *machine->socketUUID;
    serviceThreads_.runSerial("SorvaneServiceThread for " + ip,
                              [core, ip, mode, identifier] { core->connect(ip.c_str(), mode, identifier.c_str()); });
}

void SorvaneServiceProxy::disconnectMachine(bool cancelBySystem)
{
    MachinePtr machine = connectedWith_.get();
    if (!machine->isConnecting.get() && !machine->isConnected.get())
        return;
    connectionCancelBySystem_.set(cancelBySystem);
    machine->isBusy.set(true);
    std::string status = text("SRMessageDisconnectingFrom %@", {machine->name});
    machine->message.set(status);
    message_.set(status);
    ICoreBridge* core = &core_;
    serviceThreads_.runSerial("SorvaneServiceThread disconnect", [core] { core->disconnect(); });
}

void SorvaneServiceProxy::setAudioMeters(bool enabled, bool postVantorix)
{
    core_.setAudioMeters(enabled ? 1 : 0, postVantorix ? 1 : 0);
}

void SorvaneServiceProxy::setVolume(float volume)
{
    core_.setVolume(volume);
}

void SorvaneServiceProxy::changeVolume(float by)
{
    core_.addVolume(by);
}

void SorvaneServiceProxy::volumeRecall()
{
    core_.recallVolume();
}

void SorvaneServiceProxy::setMute(bool muted)
{
    core_.setMute(muted ? 1 : 0);
}

void SorvaneServiceProxy::setDim(bool dimmed)
{
    core_.setDim(dimmed ? 1 : 0);
}

void SorvaneServiceProxy::setBypass(bool bypassed)
{
    core_.setBypass(bypassed ? 1 : 0);
}

bool SorvaneServiceProxy::isHifiUnit()
{
    return core_.hasHifiIdent();
}

void SorvaneServiceProxy::loadPreset(const KeyValueObject& preset)
{
    if (!fitsInt32(preset.id)) {
        logWarning("Preset id " + std::to_string(preset.id) + " is out of range; not sent");
        return;
    }
    core_.loadPreset(static_cast<int>(preset.id));
}

void SorvaneServiceProxy::setProfil(const KeyValueObject& profile)
{
    if (!fitsInt32(profile.id)) {
        logWarning("Profile id " + std::to_string(profile.id) + " is out of range; not sent");
        return;
    }
    core_.loadProfile(static_cast<int>(profile.id));
}

void SorvaneServiceProxy::setListeningFormat(std::uint64_t id)
{
    if (id > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        logWarning("Listening format id " + std::to_string(id) + " is out of range; not sent");
        return;
    }
    core_.setListeningFormat(static_cast<int>(id));
}

void SorvaneServiceProxy::setTalkback(bool on)
{
    core_.setTalkback(on ? 1 : 0);
}

void SorvaneServiceProxy::setTalkback2(bool on)
{
    core_.setTalkback2(on ? 1 : 0);
}

void SorvaneServiceProxy::setMainDestination(int destination)
{
    core_.setMainDestination(destination);
}

bool SorvaneServiceProxy::hasMachineFeature(int feature, int modelId, int connectionMode)
{
    return core_.hasMachineFeature(feature, modelId, connectionMode);
}

void SorvaneServiceProxy::setCustomName(const MachinePtr& machine, const std::string& name)
{
    if (machine)
        machine->rename(name, core_);
}

void SorvaneServiceProxy::checkEuCon()
{
    isEuConLibraryExist_.set(core_.isEuConInstalled() != 0);
    if (prefs_.enableEuCon.get() && isEuConLibraryExist_.get())
        startEuCon();
}

void SorvaneServiceProxy::startEuCon()
{
    isEuConLoading_.set(true);
    ICoreBridge* core = &core_;
    serviceThreads_.runSerial("SorvaneThread for EuCon", [core] { core->startEuCon(); });
}

void SorvaneServiceProxy::stopEuCon()
{
    ICoreBridge* core = &core_;
    serviceThreads_.runSerial("SorvaneThread for EuCon", [core] { core->stopEuCon(); });
}

bool SorvaneServiceProxy::isDevelopment(const Machine& machine)
{
    if (!machine.systemType)
        return false;
    std::string upper = *machine.systemType;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper == "DEV";
}

bool SorvaneServiceProxy::takesSoftwareUpdates(const Machine& machine)
{
    return machine.classId == Machine::HlxType::ostra && hasCoreSrpid(machine);
}

void SorvaneServiceProxy::checkUpdate(const MachinePtr& machine)
{
    if (!machine || !takesSoftwareUpdates(*machine))
        return;
    ICoreBridge* core = &core_;
    std::string ip = machine->ip;
    int srpid = static_cast<int>(*machine->srpid);
    int development = isDevelopment(*machine) ? 1 : 0;
    serviceThreads_.run("SorvaneServiceThread for check update " + std::to_string(*machine->srpid),
                        [core, ip, srpid, development] { core->checkUpdates(ip.c_str(), srpid, development); });
}

void SorvaneServiceProxy::startSoftwareUpdate(const MachinePtr& machine)
{
    if (!machine || !takesSoftwareUpdates(*machine))
        return;
    ICoreBridge* core = &core_;
    std::string ip = machine->ip;
    int srpid = static_cast<int>(*machine->srpid);
    int needed = machine->isSoftwareUpdateUpToDate.get() ? 0 : 1;
    int development = isDevelopment(*machine) ? 1 : 0;
    serviceThreads_.run("SorvaneServiceThread for updates " + std::to_string(*machine->srpid),
                        [core, ip, srpid, needed, development] {
                            core->startUpdate(ip.c_str(), srpid, needed, 0, development);
                        });
}

void SorvaneServiceProxy::cancelUpdates(const MachinePtr& machine)
{
    if (!machine || !takesSoftwareUpdates(*machine))
        return;
    ICoreBridge* core = &core_;
    int srpid = static_cast<int>(*machine->srpid);
    serviceThreads_.run("SorvaneServiceThread for cancel updates " + std::to_string(*machine->srpid),
                        [core, srpid] { core->cancelUpdates(srpid); });
}

void SorvaneServiceProxy::backup(const MachinePtr& machine)
{
    if (!machine || !hasCoreSrpid(*machine))
        return;
    ICoreBridge* core = &core_;
    std::string ip = machine->ip;
    int srpid = static_cast<int>(*machine->srpid);
    serviceThreads_.run("SorvaneServiceThread for backup " + std::to_string(*machine->srpid),
                        [core, ip, srpid] { core->startBackup(ip.c_str(), srpid); });
}

void SorvaneServiceProxy::cancelBackup()
{
    core_.cancelBackup();
}

void SorvaneServiceProxy::clearSoftwareUpdateCache()
{
    // The core reports the new size, which disables the menu's item once the cache is empty.
    core_.clearCache();
}

void SorvaneServiceProxy::shutdown()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    core_.shutdown();
}

// ---- status-flag setters (main thread) ----

namespace {

template <class T>
void setIfChanged(Platform::Published<T>& property, T value)
{
    if (!(property.get() == value))
        property.set(std::move(value));
}

} // namespace

void SorvaneServiceProxy::setEuConStatus(std::int64_t status, const std::string& version)
{
    setIfChanged(isEuConLoading_, false);
    setIfChanged(EuConVersion_, version);
    setIfChanged(isEuConLoaded_, status < 100);
}

void SorvaneServiceProxy::setRemoteMIDIStatus(std::int64_t value)
{
    setIfChanged(isRemoteMIDIConnected_, value < 100);
}

void SorvaneServiceProxy::setRemoteSocketStatus(std::int64_t value)
{
    if (value == 101)
        return;
    setIfChanged(isRemoteNetworkConnected_, value < 100);
}

// ---- matching (main thread) ----

std::vector<MachinePtr> SorvaneServiceProxy::machinesWithSrpid(std::int64_t srpid) const
{
    std::vector<MachinePtr> matched;
    const MachinePtr& connected = connectedWith_.get();
    if (connected->srpid && *connected->srpid == srpid)
        matched.push_back(connected);
    for (const auto& machine : machines_.get()) {
        if (machine->srpid && *machine->srpid == srpid && machine->id != connected->id)
            matched.push_back(machine);
    }
    return matched;
}

MachinePtr SorvaneServiceProxy::machineWithSocketUUID(const std::string& socketUUID) const
{
    const MachinePtr& connected = connectedWith_.get();
    if (connected->socketUUID && *connected->socketUUID == socketUUID)
        return connected;
    for (const auto& machine : machines_.get()) {
        if (machine->socketUUID && *machine->socketUUID == socketUUID)
            return machine;
    }
    return nullptr;
}

} // namespace Sorvane::App
