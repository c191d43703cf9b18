#pragma once

#include "model/ICustomNameStore.h"
#include "model/KeyValueObject.h"

#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sorvane::App {

class Machine;
// Machines are shared: every list, the connected-unit property and the settings hold the same object.
using MachinePtr = std::shared_ptr<Machine>;

// One discovered or connected unit as the screens see it. The plain members describe the unit; the published
// ones carry the monitoring, update and backup state that the service proxy writes. Main thread only.
class Machine : public Platform::ObservableObject {
public:
    enum class ConnexionMode : int { telnet = 1, webSocket = 2, both = 3 };
    // Raw values are the model ids the core reports; 1 names no model.
    enum class HlxType : int {
        unknow = -1,
        vantorix = 0,
        belvar = 2,
        quenlis = 3,
        kx4 = 4,
        rz7 = 5,
        oem_fyr = 6,
        zerith = 7,
        luvenne = 8,
        pradel = 9,
        tavrel = 10,
        pryx = 11,
        nxl_kv30 = 12,
        drevan6 = 13,
        tavrel12 = 14,
        pradel3 = 15,
        tavrel40_ext = 16,
        remote = 17,
        nxl_k20 = 18,
        tavrel_hx = 19,
        drevan6m = 20,
        drevan12 = 21,
        ostra = 22,
    };

    static std::optional<ConnexionMode> connexionModeFrom(std::int64_t raw) noexcept;
    static std::optional<HlxType> hlxTypeFrom(std::int64_t raw) noexcept;

    Machine(std::string address, ConnexionMode mode);

    static MachinePtr make(std::string address, ConnexionMode mode);
    // The shared stand-in for "no unit connected"; compare ids with it.
    static const MachinePtr& noMachine();

    // The stored form under "lastMachine": identity and description only, optional keys only when present.
    nlohmann::ordered_json toJson() const;
    std::string encode() const;
    // Absent when a required key is missing or ill-typed, or the connection mode names no mode. A class id
    // that names no model reads as unknow rather than refusing the unit.
    static MachinePtr fromJson(const nlohmann::json& object);
    static MachinePtr decode(std::string_view text);

    // Stores a new custom name on the unit unless it is empty or only differs in letter case.
    void rename(const std::string& newName, ICustomNameStore& store);

    std::string shortLabel() const;
    std::string listLabel() const;
    // The line under the unit's name in lists: its release (the system release for the newer models) and its
    // system type, "4.3.1 DEV"; empty when neither is known.
    std::string detailsText() const;
    // The connection mode counted from 0 (telnet 0, webSocket 1, both 2); the core's feature test takes it plus one.
    int connexionModeIndex() const noexcept { return static_cast<int>(connectMode) - 1; }

    bool operator==(const Machine& other) const noexcept { return id == other.id; }
    // Machines of one address hash alike although they are not equal.
    std::size_t hashValue() const noexcept;

    std::string id;
    std::string host;
    std::string ip;
    std::optional<std::int64_t> hwID;
    ConnexionMode connectMode;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::int64_t> serial;
    std::optional<std::string> className;
    std::optional<std::string> image;
    std::optional<std::int64_t> srpid;
    std::optional<std::string> version;
    HlxType classId = HlxType::unknow;
    std::optional<std::string> systemRelease;
    std::optional<std::string> systemType;
    Platform::Published<bool> isConnected{this, false};
    Platform::Published<bool> isConnecting{this, false};
    Platform::Published<bool> isInitialized{this, false};
    Platform::Published<bool> isReachable{this, true};
    std::optional<std::string> socketUUID;
    std::optional<std::int64_t> socketStatusCode;
    Platform::Published<bool> isBusy{this, false};
    Platform::Published<bool> isMuted{this, false};
    Platform::Published<bool> isDimed{this, false};
    Platform::Published<bool> isTalkback{this, false};
    Platform::Published<bool> isTalkback2{this, false};
    Platform::Published<bool> isBypassed{this, false};
    Platform::Published<float> volume{this, -96.0f};
    Platform::Published<std::string> displayVolume{this, ""};
    Platform::Published<bool> advancedMonitoring{this, false};
    Platform::Published<float> maxVolume{this, 0.0f};
    Platform::Published<float> volumeRecallReference{this, 0.0f};
    Platform::Published<std::string> updatesMessage{this, ""};
    Platform::Published<float> updatesProgress{this, 0.0f};
    Platform::Published<bool> isUpdatesCancellable{this, false};
    Platform::Published<bool> isSoftwareUpdateUpToDate{this, true};
    Platform::Published<bool> isSoftwareUpdateAvailable{this, false};
    Platform::Published<bool> isSoftwareUpdateInProgress{this, false};
    Platform::Published<bool> isSoftwareUpdateDownloaded{this, false};
    // The general update progress and message follow the software update's.
    Platform::Published<float> softwareUpdateProgress{this, 0.0f,
                                                      [this](const float& value) { updatesProgress.set(value); }};
    Platform::Published<std::string> softwareUpdateMessage{
        this, "", [this](const std::string& value) { updatesMessage.set(value); }};
    Platform::Published<std::optional<std::string>> newSoftwareVersion{this, std::nullopt};
    Platform::Published<std::optional<std::string>> newSoftwareVersionReleaseNotesUrl{this, std::nullopt};
    Platform::Published<std::string> clockMode{this, ""};
    Platform::Published<std::string> clockStatus{this, ""};
    Platform::Published<std::int64_t> samplingRate{this, 0};
    Platform::Published<KeyValueObject> currentProfil{this, KeyValueObject::unknownEntry()};
    Platform::Published<KeyValueObject> currentPreset{this, KeyValueObject::unknownEntry()};
    Platform::Published<bool> currentPresetIsLoading{this, false};
    Platform::Published<KeyValueObject> currentSpeakerSet{this, KeyValueObject::unknownEntry()};
    Platform::Published<std::vector<KeyValueObject>> profils{this, {}};
    Platform::Published<std::vector<KeyValueObject>> presets{this, {}};
    Platform::Published<std::vector<KeyValueObject>> speakersSets{this, {}};
    Platform::Published<std::string> currentCodec{this, ""};
    Platform::Published<std::string> currentUpmixer{this, ""};
    Platform::Published<bool> IMAXEngaged{this, false};
    Platform::Published<std::uint64_t> currentListeningFormatId{this, std::numeric_limits<std::uint64_t>::max()};
    Platform::Published<bool> isBackuping{this, false};
    Platform::Published<float> backupProgress{this, 0.0f};
    Platform::Published<std::string> backupMessage{this, ""};
    Platform::Published<std::vector<UnsignedKeyValueObject>> listeningFormats{this, {}};
    Platform::Published<std::string> message{this, ""};

    // The mode the user chose. The live connectMode follows what the core reports (a one-off telnet fallback,
    // WebSocket for "both"); the stored form records this one, so neither becomes the unit's mode for good.
    std::optional<ConnexionMode> chosenConnectMode;
};

} // namespace Sorvane::App

template <>
struct std::hash<Sorvane::App::Machine> {
    std::size_t operator()(const Sorvane::App::Machine& machine) const noexcept { return machine.hashValue(); }
};
