/*
 * Gives the whole client interface fixed answers, so that code under test can be handed a client
 * without a device or a connection. Queries return zero, false or empty values, and requests to
 * change something return false and store nothing. The srpid is the one value held, given at
 * construction and not changed afterwards.
 */
#pragma once

// A client that answers every operation with a neutral value; tests set only the srpid.

#include "monitoring/AbstractMonitoringClient.h"

namespace SorvaneTest {

using namespace Sorvane::Communication::Monitoring;

// Not final, so a test can derive from it and override just the operations it needs. The address
// of a stub can also serve as the client identity that NotificationRecorder compares.
class StubMonitoringClient : public AbstractMonitoringClient {
public:
    explicit StubMonitoringClient(int srpid = 0) : _srpid(srpid) {}

    int srpid() const override { return _srpid; }
    bool isAdvancedMonitoringEnabled() const override { return false; }
    int connectMode() const override { return 0; }
    std::string version() const override { return {}; }
    int classId() const override { return 0; }
    std::vector<std::string> idents() const override { return {}; }
    std::string systemRelease() const override { return {}; }
    std::string systemType() const override { return {}; }
    bool isHifiUnit() const override { return false; }
    bool isBypassed() const override { return false; }
    // The setters ignore their argument: after setBypass(true), isBypassed still answers false.
    bool setBypass(bool /*bypass*/) override { return false; }
    bool isComputing() const override { return false; }
    bool isMuted() const override { return false; }
    bool setMute(bool /*mute*/) override { return false; }
    bool isDimmed() const override { return false; }
    bool setDim(bool /*dim*/) override { return false; }
    float volume() const override { return 0; }
    float displayVolume() const override { return 0; }
    // Leaves the string as the caller passed it: a text holding "x" still holds "x" afterwards.
    // The other methods that take a string reference, such as currentPreset and codecLabel, do the
    // same, so a caller must not expect the argument to be cleared.
    void volumeText(std::string& /*text*/) const override {}
    void formatVolume(std::string& /*text*/, float /*volume*/) const override {}
    float volumeMaxDisplay() const override { return 0; }
    bool setVolume(float /*volume*/) override { return false; }
    // The table is empty while currentPreset answers 0, so that number refers to no entry here.
    PresetTable presets() const override { return {}; }
    int currentPreset(std::string& /*name*/) const override { return 0; }
    bool loadPreset(int /*preset*/) override { return false; }
    bool hasProfiles() const override { return false; }
    ProfileTable profiles() const override { return {}; }
    int currentProfile(std::string& /*name*/) const override { return 0; }
    bool setProfile(int /*profile*/) override { return false; }
    bool setFrontSolo(bool /*on*/) override { return false; }
    bool isFrontSolo() const override { return false; }
    bool setSurroundSolo(bool /*on*/) override { return false; }
    bool isSurroundSolo() const override { return false; }
    bool setHeightSolo(bool /*on*/) override { return false; }
    bool isHeightSolo() const override { return false; }
    bool setSubSolo(bool /*on*/) override { return false; }
    bool isSubSolo() const override { return false; }
    bool isBassManagementEnabled() const override { return false; }
    bool setBassManagement(int /*enabled*/) override { return false; }
    bool hasSpeakerFunctions() const override { return false; }
    bool speakerFunctionsAvailable() const override { return false; }
    // Builds a fresh default state on each call, so a caller that alters its copy does not affect
    // the next answer.
    SpeakerFunctionState speakerFunction() const override { return {}; }
    bool setSpeakerFunctionMode(int /*mode*/) override { return false; }
    bool setSpeakerFunctionChannels(std::uint64_t /*channels*/) override { return false; }
    bool hasDownmixes() const override { return false; }
    DownmixList downmixes() const override { return {}; }
    bool setDownmix(const std::string& /*name*/) override { return false; }
    bool isDRCEnabled() const override { return false; }
    bool setDRC(int /*enabled*/) override { return false; }
    MonitoringAudioStatus decoderStatus() const override { return {}; }
    int listeningFormat() const override { return 0; }
    bool setListeningFormat(int /*symbol*/) override { return false; }
    void codecLabel(std::string& /*label*/) const override {}
    void upmixerLabel(std::string& /*label*/) const override {}

private:
    int _srpid;
};

} // namespace SorvaneTest
