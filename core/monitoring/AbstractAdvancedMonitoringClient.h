#pragma once

#include "monitoring/AbstractMonitoringClient.h"

#include <optional>
#include <string>
#include <vector>

namespace Sorvane::Communication::Monitoring {

// Talkback, listenback, dim level, snapshots, sources, destinations, cue outputs and headphones, offered by units
// driven over the persistance protocol. Callers reach it with a checked dynamic_cast from the current
// AbstractMonitoringClient; a telnet client yields null and the advanced controls are not offered.
// Same rules as the basic interface: setters return true when the command was handed on, order is fixed, new
// operations go at the end, any thread may call.
class AbstractAdvancedMonitoringClient : public AbstractMonitoringClient {
public:
    virtual bool hasTalkback() const = 0;
    virtual bool isTalkbackActive() const = 0;
    virtual bool setTalkback(bool on) = 0;
    virtual float talkbackInputLevel() const = 0;
    // Returns the level and writes its "%.1f dB" text.
    virtual float talkbackInputLevelText(std::string& text) const = 0;
    virtual bool setTalkbackInputLevel(float level) = 0;
    virtual bool isTalkback2Active() const = 0;
    virtual bool setTalkback2(bool on) = 0;
    virtual float talkback2InputLevel() const = 0;
    virtual float talkback2InputLevelText(std::string& text) const = 0;
    virtual bool setTalkback2InputLevel(float level) = 0;

    // A monitoring-based unit with listenback switched on: whether listenback controls are offered at all.
    virtual bool isListenbackEnabled() const = 0;
    // Listenback is on and its source is among the selected main sources.
    virtual bool isListenbackAvailable() const = 0;
    // Makes the listenback source the main source.
    virtual bool applyListenback() = 0;
    virtual float listenbackInputLevel() const = 0;
    // "N/A" (and 0) while listenback is off.
    virtual float listenbackInputLevelText(std::string& text) const = 0;
    virtual bool setListenbackInputLevel(float level) = 0;
    virtual bool isListenback2Available() const = 0;
    virtual bool applyListenback2() = 0;
    virtual float listenback2InputLevel() const = 0;
    virtual float listenback2InputLevelText(std::string& text) const = 0;
    virtual bool setListenback2InputLevel(float level) = 0;

    virtual float dimLevel() const = 0;
    virtual float dimLevelText(std::string& text) const = 0;
    virtual bool setDimLevel(float level) = 0;
    virtual bool recallVolume() = 0;

    // Snapshots of the monitoring section.
    virtual bool hasMonitoringPresets() const = 0;
    virtual PresetTable monitoringPresets() const = 0;
    virtual int currentMonitoringPreset(std::string& name) const = 0;
    virtual bool loadMonitoringPreset(int preset) = 0;

    // Speaker sets.
    virtual std::vector<MonitoringEntity> destinations() const = 0;
    // Absent when no speaker set is selected.
    virtual std::optional<MonitoringEntity> mainDestination() const = 0;
    virtual bool setMainDestination(int position) = 0;
    // Speaker target selected from a control surface: 0 none, 1 to 3.
    virtual bool setAvidSelectMainMonitor(int target) = 0;
    virtual int avidSelectMainMonitor() const = 0;
    virtual bool nextSpeakerSet() = 0;

    virtual std::vector<MonitoringEntity> sources() const = 0;
    virtual bool isSumSourceSelectMode() const = 0;
    // 1 sum, anything else toggle.
    virtual bool setSourceSelectMode(int mode) = 0;
    // A source, or an output when the unit selected one; absent for none.
    virtual std::optional<MonitoringEntity> mainSource() const = 0;
    virtual bool setMainSource(unsigned position) = 0;
    virtual std::vector<MonitoringEntity> mainSumSources() const = 0;
    virtual std::vector<MonitoringEntity> selectedMainSources() const = 0;
    // Returns whether listenback is on; when it is, writes its input (-1 when the unit names none).
    virtual bool listenbackInput(int& input) const = 0;
    virtual bool listenback2Input(int& input) const = 0;

    virtual bool setAflInput(bool on) = 0;
    virtual bool isAflInput() const = 0;
    // The alternate input is the AES insert.
    virtual bool setAltInput(bool on) = 0;
    virtual bool isAltInput() const = 0;

    // Mixbus outputs.
    virtual std::vector<MonitoringOutput> outputs() const = 0;
    // The output at that position is a talkback target; false when there is none.
    virtual bool isOutputEnabled(int position) const = 0;
    virtual bool setTalkbackTarget(int destination, bool on) = 0;
    virtual bool setTalkback2Target(int destination, bool on) = 0;
    virtual bool setDestinationPatch(int destination, int source) = 0;
    virtual bool setDestinationPatch(int destination, const std::vector<int>& sources) = 0;

    // The four control-surface cue outputs, index 0 to 3; other indexes do nothing.
    virtual bool setCueOutputSource(int cueIndex, int source, bool select) = 0;
    virtual bool setDestinationLevel(int cueIndex, float level) = 0;
    virtual float destinationLevelText(int cueIndex, std::string& text) const = 0;
    virtual std::vector<MonitoringOutput> cueOutputs() const = 0;
    // Kept so that the operations after it keep their place; does nothing.
    virtual void reserved() = 0;

    // Headphones.
    virtual bool hasPhone() const = 0;
    virtual float phoneLevelText(std::string& text) const = 0;
    virtual bool setPhoneLevel(float level) = 0;
    virtual int phoneSource() const = 0;
    virtual bool setPhoneSource(int source) = 0;
    virtual bool isPhoneMuted() const = 0;
    virtual bool setPhoneMute(bool mute) = 0;

    // The unit's "/setup/is_monitoring_based_machine" flag as read when it connected.
    virtual bool isMonitoringBasedMachine() const = 0;
    // The unit offers the monitoring section's talkback and speaker-set functions.
    virtual bool hasMonitoringSection() const = 0;
    virtual bool hasSpeakerSets() const = 0;
};

} // namespace Sorvane::Communication::Monitoring
