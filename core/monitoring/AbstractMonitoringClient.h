#pragma once

#include "monitoring/MonitoringRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Sorvane::Communication::Monitoring {

// The one interface through which the facade, the C bridge and the hardware bridges drive a unit, whatever the
// protocol. The order of the virtual operations is part of the interface: callers are built against it, so new
// operations go at the end only.
//
// Setters hand one command to the unit and change no local state; the new state arrives with the unit's answer
// and is posted as a monitoring change notification. A setter returns true when its command was handed on to the
// connection, false when nothing was sent (not connected, value ignored, operation not offered).
//
// Threads: getters and setters may be called from any thread; the implementation guards its own state. Getters
// return copies taken under the client's lock, so what a caller holds never changes when the unit publishes.
// The client is owned by the Application; callers hold a plain pointer and never delete it.
class AbstractMonitoringClient {
public:
    virtual ~AbstractMonitoringClient() = default;

    virtual bool isAdvancedMonitoringEnabled() const = 0;
    // 1 telnet, 2 persistance (WebSocket).
    virtual int connectMode() const = 0;
    // Bits 20 and up: machine class id; low 20 bits: serial number.
    virtual int srpid() const = 0;
    virtual std::string version() const = 0;
    // Model id of the machine-model table; -1 when unknown.
    virtual int classId() const = 0;
    virtual std::vector<std::string> idents() const = 0;
    virtual std::string systemRelease() const = 0;
    virtual std::string systemType() const = 0;
    // The ident "kx4_hifi" is among the idents.
    virtual bool isHifiUnit() const = 0;

    virtual bool isBypassed() const = 0;
    virtual bool setBypass(bool bypass) = 0;
    // Processing stopped while the unit computes a calibration.
    virtual bool isComputing() const = 0;
    virtual bool isMuted() const = 0;
    virtual bool setMute(bool mute) = 0;
    virtual bool isDimmed() const = 0;
    virtual bool setDim(bool dim) = 0;

    // Master volume in dB.
    virtual float volume() const = 0;
    // The volume as the user sees it, offsets applied.
    virtual float displayVolume() const = 0;
    virtual void volumeText(std::string& text) const = 0;
    // Display text of a volume value, unit included.
    virtual void formatVolume(std::string& text, float volume) const = 0;
    virtual float volumeMaxDisplay() const = 0;
    virtual bool setVolume(float volume) = 0;

    virtual PresetTable presets() const = 0;
    // Current preset number, -1 for none; name is written only when the number is known.
    virtual int currentPreset(std::string& name) const = 0;
    virtual bool loadPreset(int preset) = 0;
    virtual bool hasProfiles() const = 0;
    virtual ProfileTable profiles() const = 0;
    virtual int currentProfile(std::string& name) const = 0;
    virtual bool setProfile(int profile) = 0;

    // Solo of a whole speaker group: front, surround, height, subwoofer.
    virtual bool setFrontSolo(bool on) = 0;
    virtual bool isFrontSolo() const = 0;
    virtual bool setSurroundSolo(bool on) = 0;
    virtual bool isSurroundSolo() const = 0;
    virtual bool setHeightSolo(bool on) = 0;
    virtual bool isHeightSolo() const = 0;
    virtual bool setSubSolo(bool on) = 0;
    virtual bool isSubSolo() const = 0;

    virtual bool isBassManagementEnabled() const = 0;
    virtual bool setBassManagement(int enabled) = 0;

    virtual bool hasSpeakerFunctions() const = 0;
    virtual bool speakerFunctionsAvailable() const = 0;
    virtual SpeakerFunctionState speakerFunction() const = 0;
    // 0 solo, 1 mute (2 noise on persistance units); other values are ignored.
    virtual bool setSpeakerFunctionMode(int mode) = 0;
    virtual bool setSpeakerFunctionChannels(std::uint64_t channels) = 0;

    virtual bool hasDownmixes() const = 0;
    virtual DownmixList downmixes() const = 0;
    // An unknown name selects none.
    virtual bool setDownmix(const std::string& name) = 0;

    virtual bool isDRCEnabled() const = 0;
    virtual bool setDRC(int enabled) = 0;

    virtual MonitoringAudioStatus decoderStatus() const = 0;
    // Listening format as an object-tree symbol id.
    virtual int listeningFormat() const = 0;
    virtual bool setListeningFormat(int symbol) = 0;
    virtual void codecLabel(std::string& label) const = 0;
    virtual void upmixerLabel(std::string& label) const = 0;
};

} // namespace Sorvane::Communication::Monitoring
