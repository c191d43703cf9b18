/*
 * Getters answer from one state struct that the test fills in, and setters only append a line of
 * text to a command list and never touch that state. After setMute(true) isMuted() therefore still
 * answers as before, until the test changes the state itself. One mutex guards both state and
 * list; nearly all getters go through a helper that copies a single field under it, and the
 * recorded setters end in one function that also wakes a waiting test. The provider has its own
 * mutex and hands out the same client through a basic and an advanced interface.
 */
#pragma once

// A monitoring client whose state a test sets and whose commands it reads back as text ("setMute 1"), and the
// provider that hands it to the bridges. Any thread may call both.

#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringClientProvider.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace SorvaneTest {

using namespace Sorvane::Communication::Monitoring;

// Plain data without a lock of its own: inside the client it is reached under the client's mutex,
// and what leaves the client is a copy. Some fields feed more than one getter, so changing
// talkbackSection or monitoringBased switches several answers at once.
struct RecordedState {
    bool muted = false, dimmed = false, bypassed = false, bassManagement = false;
    float volume = -20.0f;
    float volumeMax = 20.0f;
    PresetTable presets, profiles, snapshots;
    bool frontSolo = false, surroundSolo = false, heightSolo = false;
    bool speakerFunctions = false;
    SpeakerFunctionState speakerFunction;
    DownmixList downmixes;
    bool drc = false;
    bool talkbackSection = false, talkback = false, talkback2 = false;
    float talkbackLevel = -10.0f;
    bool listenbackEnabled = false, listenbackAvailable = false;
    float listenbackLevel = -12.0f, dimLevel = -20.0f;
    int speakerTarget = 0;
    bool speakerSets = false;
    std::vector<MonitoringEntity> sources;
    bool sumMode = false;
    std::vector<MonitoringEntity> selection;
    bool listenback = false, listenback2 = false;
    // These numbers reach a caller only while the matching listenback flag is on, so a test that
    // sets the flag alone hands out -1.
    int listenbackInput = -1, listenback2Input = -1;
    bool afl = false, alt = false;
    std::vector<MonitoringOutput> outputs;
    // Four cues, all starting without an output. A test that replaces this list or cueLevels has
    // to keep at least four entries in each, because destinationLevelText accepts cues 0 to 3 and
    // indexes both without looking at their size.
    std::vector<MonitoringOutput> cueOutputs = std::vector<MonitoringOutput>(4, cueWithout());
    std::vector<float> cueLevels = std::vector<float>(4, 0.0f);
    bool monitoringBased = false;
    float phoneLevel = -30.0f;
    int phoneSource = 0;
    bool phoneMuted = false;

    // The negative position is what destinationLevelText checks to decide that a cue has no level
    // to report.
    static MonitoringOutput cueWithout()
    {
        MonitoringOutput cue;
        cue.position = -1;
        return cue;
    }
};

class RecordingMonitoringClient : public AbstractAdvancedMonitoringClient {
public:
    // Copies everything under one lock, so the fields belong together; two separate getter calls
    // may have a change between them.
    RecordedState state() const
    {
        std::lock_guard lock(_mutex);
        return _state;
    }
    // Runs the test's function on the live state with the mutex held, so several fields can change
    // in one step that no getter sees half done. The function must not call back into this client:
    // the mutex is not recursive and the call would lock it a second time. Waiters are not woken,
    // since they watch the commands only.
    template <class Change>
    void change(Change&& change)
    {
        std::lock_guard lock(_mutex);
        change(_state);
    }

    std::vector<std::string> commands() const
    {
        std::lock_guard lock(_mutex);
        return _commands;
    }
    // Also restarts the count that waitForCommands compares with, so clear before triggering the
    // action under test; clearing afterwards can drop a command that has already come in.
    void clearCommands()
    {
        std::lock_guard lock(_mutex);
        _commands.clear();
    }
    // Waits until `count` commands were recorded.
    bool waitForCommands(std::size_t count, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
    {
        // The count is the total in the list since the last clear, not the number of new commands:
        // with two already recorded, waiting for 2 returns at once and waiting for 3 needs one
        // more. The result is false when the timeout passes first. The wait releases the mutex,
        // which lets other threads record meanwhile.
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [&] { return _commands.size() >= count; });
    }

    bool isAdvancedMonitoringEnabled() const override { return true; }
    int connectMode() const override { return 2; }
    int srpid() const override { return 5242881; }
    std::string version() const override { return "4.1.0"; }
    int classId() const override { return -1; }
    std::vector<std::string> idents() const override { return {}; }
    std::string systemRelease() const override { return {}; }
    std::string systemType() const override { return {}; }
    bool isHifiUnit() const override { return false; }

    bool isBypassed() const override { return read(&RecordedState::bypassed); }
    bool setBypass(bool on) override { return record("setBypass", on); }
    bool isComputing() const override { return false; }
    bool isMuted() const override { return read(&RecordedState::muted); }
    bool setMute(bool on) override { return record("setMute", on); }
    bool isDimmed() const override { return read(&RecordedState::dimmed); }
    bool setDim(bool on) override { return record("setDim", on); }

    float volume() const override { return read(&RecordedState::volume); }
    float displayVolume() const override { return volume(); }
    // The lock is taken and released inside volume(), so formatting runs without it. The text has
    // whole decibels, -20.4 giving "-20 dB", while setVolume records one decimal, "setVolume
    // -20.4".
    void volumeText(std::string& text) const override { formatVolume(text, volume()); }
    void formatVolume(std::string& text, float value) const override { text = format("%.0f dB", value); }
    float volumeMaxDisplay() const override { return read(&RecordedState::volumeMax); }
    bool setVolume(float value) override { return record("setVolume", format("%.1f", value)); }

    PresetTable presets() const override { return read(&RecordedState::presets); }
    // No preset is ever current: the answer is -1 and the caller's string stays as it was. The
    // same holds for profiles and monitoring presets, whatever the test loaded.
    int currentPreset(std::string&) const override { return -1; }
    bool loadPreset(int preset) override { return record("loadPreset", preset); }
    // Derived from the table, so a test adds a profile to switch this on; downmixes and monitoring
    // presets work the same way.
    bool hasProfiles() const override { return !read(&RecordedState::profiles).empty(); }
    ProfileTable profiles() const override { return read(&RecordedState::profiles); }
    int currentProfile(std::string&) const override { return -1; }
    bool setProfile(int profile) override { return record("setProfile", profile); }

    bool setFrontSolo(bool on) override { return record("setFrontSolo", on); }
    bool isFrontSolo() const override { return read(&RecordedState::frontSolo); }
    bool setSurroundSolo(bool on) override { return record("setSurroundSolo", on); }
    bool isSurroundSolo() const override { return read(&RecordedState::surroundSolo); }
    bool setHeightSolo(bool on) override { return record("setHeightSolo", on); }
    bool isHeightSolo() const override { return read(&RecordedState::heightSolo); }
    bool setSubSolo(bool on) override { return record("setSubSolo", on); }
    bool isSubSolo() const override { return false; }

    bool isBassManagementEnabled() const override { return read(&RecordedState::bassManagement); }
    // The argument is an int and is recorded as such, so a value other than 0 or 1 shows up
    // unchanged, as in "setBassManagement 2". setDRC does the same.
    bool setBassManagement(int on) override { return record("setBassManagement", on); }

    bool hasSpeakerFunctions() const override { return read(&RecordedState::speakerFunctions); }
    bool speakerFunctionsAvailable() const override { return hasSpeakerFunctions(); }
    SpeakerFunctionState speakerFunction() const override { return read(&RecordedState::speakerFunction); }
    bool setSpeakerFunctionMode(int mode) override { return record("setSpeakerFunctionMode", mode); }
    bool setSpeakerFunctionChannels(std::uint64_t channels) override
    {
        // The mask is written in hex without padding: channels 0 and 2 give "0x5", no channels
        // "0x0". The cast makes the argument match %llx on platforms where the 64-bit type is a
        // plain unsigned long.
        return record("setSpeakerFunctionChannels", format("0x%llx", static_cast<unsigned long long>(channels)));
    }

    bool hasDownmixes() const override { return !read(&RecordedState::downmixes).entries.empty(); }
    DownmixList downmixes() const override { return read(&RecordedState::downmixes); }
    bool setDownmix(const std::string& key) override { return record("setDownmix", key); }
    bool isDRCEnabled() const override { return read(&RecordedState::drc); }
    bool setDRC(int on) override { return record("setDRC", on); }

    MonitoringAudioStatus decoderStatus() const override { return {}; }
    int listeningFormat() const override { return 0; }
    // Setters that return false like this one leave no trace in the command list, so waiting for
    // such a command runs into the timeout.
    bool setListeningFormat(int) override { return false; }
    void codecLabel(std::string&) const override {}
    void upmixerLabel(std::string&) const override {}

    bool hasTalkback() const override { return read(&RecordedState::talkbackSection); }
    bool isTalkbackActive() const override { return read(&RecordedState::talkback); }
    bool setTalkback(bool on) override { return record("setTalkback", on); }
    float talkbackInputLevel() const override { return read(&RecordedState::talkbackLevel); }
    float talkbackInputLevelText(std::string& text) const override
    {
        return level(&RecordedState::talkbackLevel, text);
    }
    bool setTalkbackInputLevel(float value) override { return record("setTalkbackInputLevel", format("%.1f", value)); }
    bool isTalkback2Active() const override { return read(&RecordedState::talkback2); }
    bool setTalkback2(bool on) override { return record("setTalkback2", on); }
    float talkback2InputLevel() const override { return 0; }
    // The comma operator assigns the text first and then yields 0.0f as the returned level.
    float talkback2InputLevelText(std::string& text) const override { return text = "0.0 dB", 0.0f; }
    bool setTalkback2InputLevel(float) override { return false; }

    bool isListenbackEnabled() const override { return read(&RecordedState::listenbackEnabled); }
    bool isListenbackAvailable() const override { return read(&RecordedState::listenbackAvailable); }
    bool applyListenback() override { return record("applyListenback"); }
    float listenbackInputLevel() const override { return read(&RecordedState::listenbackLevel); }
    float listenbackInputLevelText(std::string& text) const override
    {
        return level(&RecordedState::listenbackLevel, text);
    }
    bool setListenbackInputLevel(float value) override
    {
        return record("setListenbackInputLevel", format("%.1f", value));
    }
    bool isListenback2Available() const override { return false; }
    bool applyListenback2() override { return false; }
    float listenback2InputLevel() const override { return 0; }
    float listenback2InputLevelText(std::string& text) const override { return text = "N/A", 0.0f; }
    bool setListenback2InputLevel(float) override { return false; }

    float dimLevel() const override { return read(&RecordedState::dimLevel); }
    float dimLevelText(std::string& text) const override { return level(&RecordedState::dimLevel, text); }
    bool setDimLevel(float value) override { return record("setDimLevel", format("%.1f", value)); }
    bool recallVolume() override { return false; }

    bool hasMonitoringPresets() const override { return !read(&RecordedState::snapshots).empty(); }
    PresetTable monitoringPresets() const override { return read(&RecordedState::snapshots); }
    int currentMonitoringPreset(std::string&) const override { return -1; }
    bool loadMonitoringPreset(int preset) override { return record("loadMonitoringPreset", preset); }

    std::vector<MonitoringEntity> destinations() const override { return {}; }
    std::optional<MonitoringEntity> mainDestination() const override { return std::nullopt; }
    bool setMainDestination(int) override { return false; }
    bool setAvidSelectMainMonitor(int target) override { return record("setAvidSelectMainMonitor", target); }
    int avidSelectMainMonitor() const override { return read(&RecordedState::speakerTarget); }
    bool nextSpeakerSet() override { return record("nextSpeakerSet"); }

    std::vector<MonitoringEntity> sources() const override { return read(&RecordedState::sources); }
    bool isSumSourceSelectMode() const override { return read(&RecordedState::sumMode); }
    bool setSourceSelectMode(int mode) override { return record("setSourceSelectMode", mode); }
    std::optional<MonitoringEntity> mainSource() const override { return std::nullopt; }
    // The cast picks the int overload of record; an unsigned argument would convert equally well
    // to int and to bool, and the call would be ambiguous.
    bool setMainSource(unsigned position) override { return record("setMainSource", int(position)); }
    std::vector<MonitoringEntity> mainSumSources() const override { return {}; }
    std::vector<MonitoringEntity> selectedMainSources() const override { return read(&RecordedState::selection); }
    bool listenbackInput(int& input) const override
    {
        // Flag and number are read under one lock so that they match, which two calls of read()
        // would not ensure. With listenback off, the caller's variable is left untouched.
        std::lock_guard lock(_mutex);
        if (_state.listenback)
            input = _state.listenbackInput;
        return _state.listenback;
    }
    bool listenback2Input(int& input) const override
    {
        std::lock_guard lock(_mutex);
        if (_state.listenback2)
            input = _state.listenback2Input;
        return _state.listenback2;
    }

    bool setAflInput(bool on) override { return record("setAflInput", on); }
    bool isAflInput() const override { return read(&RecordedState::afl); }
    bool setAltInput(bool on) override { return record("setAltInput", on); }
    bool isAltInput() const override { return read(&RecordedState::alt); }

    std::vector<MonitoringOutput> outputs() const override { return read(&RecordedState::outputs); }
    bool isOutputEnabled(int) const override { return false; }
    bool setTalkbackTarget(int destination, bool on) override
    {
        // Several arguments become one text separated by spaces: destination 3 switched on gives
        // "setTalkbackTarget 3 1".
        return record("setTalkbackTarget", format("%d %d", destination, int(on)));
    }
    bool setTalkback2Target(int destination, bool on) override
    {
        return record("setTalkback2Target", format("%d %d", destination, int(on)));
    }
    bool setDestinationPatch(int, int) override { return false; }
    bool setDestinationPatch(int, const std::vector<int>&) override { return false; }

    bool setCueOutputSource(int cue, int source, bool select) override
    {
        return record("setCueOutputSource", format("%d %d %d", cue, source, int(select)));
    }
    bool setDestinationLevel(int cue, float value) override
    {
        return record("setDestinationLevel", format("%d %.1f", cue, value));
    }
    float destinationLevelText(int cue, std::string& text) const override
    {
        std::lock_guard lock(_mutex);
        // A cue outside 0 to 3, or one with a negative position, yields -140 and leaves the text
        // alone. The range test has to come first, as it guards the index. For a cue with an
        // output and level -6, the text is "-6.0 dB" and the result -6. Position and level come
        // from the same locked state.
        if (cue < 0 || cue > 3 || _state.cueOutputs[static_cast<std::size_t>(cue)].position < 0)
            return -140.0f;
        const float value = _state.cueLevels[static_cast<std::size_t>(cue)];
        text = format("%.1f dB", value);
        return value;
    }
    std::vector<MonitoringOutput> cueOutputs() const override { return read(&RecordedState::cueOutputs); }
    void reserved() override {}

    bool hasPhone() const override { return read(&RecordedState::monitoringBased); }
    float phoneLevelText(std::string& text) const override { return level(&RecordedState::phoneLevel, text); }
    bool setPhoneLevel(float value) override { return record("setPhoneLevel", format("%.1f", value)); }
    int phoneSource() const override { return read(&RecordedState::phoneSource); }
    bool setPhoneSource(int source) override { return record("setPhoneSource", source); }
    bool isPhoneMuted() const override { return read(&RecordedState::phoneMuted); }
    bool setPhoneMute(bool on) override { return record("setPhoneMute", on); }

    bool isMonitoringBasedMachine() const override { return read(&RecordedState::monitoringBased); }
    bool hasMonitoringSection() const override { return read(&RecordedState::talkbackSection); }
    bool hasSpeakerSets() const override { return read(&RecordedState::speakerSets); }

    template <class... Args>
    static std::string format(const char* pattern, Args... args)
    {
        char text[128];
        // snprintf cuts the text to 127 characters plus the terminator, enough for the short
        // numbers formatted here. Arguments go through C varargs, so their types must fit the
        // pattern, and a std::string cannot be passed.
        std::snprintf(text, sizeof text, pattern, args...);
        return text;
    }

private:
    // Takes a pointer to the member, so one function serves fields of any type. The result is
    // copied before the lock is released. Callers must not hold the mutex already.
    template <class T>
    T read(T RecordedState::*field) const
    {
        std::lock_guard lock(_mutex);
        return _state.*field;
    }
    float level(float RecordedState::*field, std::string& text) const
    {
        // Value and text come from a single read, so they agree even if the test changes the field
        // in between.
        const float value = read(field);
        text = format("%.1f dB", value);
        return value;
    }
    bool record(const char* name, const std::string& argument)
    {
        std::lock_guard lock(_mutex);
        // An empty argument leaves just the name with no trailing space, so setDownmix with an
        // empty key is recorded as "setDownmix".
        _commands.push_back(argument.empty() ? std::string(name) : std::string(name) + " " + argument);
        _changed.notify_all();
        return true;
    }
    bool record(const char* name) { return record(name, std::string()); }
    bool record(const char* name, int argument) { return record(name, std::to_string(argument)); }
    // Writes 1 or 0. A string literal as argument would also land here, since a pointer converts
    // to bool ahead of std::string; text has to be passed as a std::string.
    bool record(const char* name, bool argument) { return record(name, std::to_string(int(argument))); }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    RecordedState _state;
    std::vector<std::string> _commands;
};

// Hands out the client it was given; `plain` hides the advanced interface, as a telnet client does.
class TestClientProvider : public MonitoringClientProvider {
public:
    // Client and flag change together under the lock. An empty pointer makes both getters return
    // null; clients handed out earlier stay alive as long as their holders keep them.
    void set(std::shared_ptr<AbstractMonitoringClient> client, bool plain = false)
    {
        std::lock_guard lock(_mutex);
        _client = std::move(client);
        _plain = plain;
    }
    std::shared_ptr<AbstractMonitoringClient> currentMonitoringClient() const override
    {
        std::lock_guard lock(_mutex);
        return _client;
    }
    std::shared_ptr<AbstractAdvancedMonitoringClient> advancedMonitoringClient() const override
    {
        std::lock_guard lock(_mutex);
        // Null also when the client does not implement the advanced interface, as the cast then
        // fails. With `plain` set, currentMonitoringClient still returns the client.
        return _plain ? nullptr : std::dynamic_pointer_cast<AbstractAdvancedMonitoringClient>(_client);
    }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<AbstractMonitoringClient> _client;
    bool _plain = false;
};

} // namespace SorvaneTest
