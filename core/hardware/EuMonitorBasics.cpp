/*
 * Keeps the basic monitor controls of the surface (volume, mute, dim, talkback, listenback and
 * speakers) in step with the monitoring unit. Unit changes arrive as notifications, are posted as
 * jobs and end in the Update methods, which set switches or show knob text. Surface events arrive
 * in the SurfSet methods, which answer the surface and pass the request to the client. The speaker
 * switches are rebuilt whenever the set of available channels changes, and both directions rely on
 * the same pairing: the k-th available channel belongs to the k-th switch.
 */
#include "hardware/EuMonitorBasics.h"

#include "hardware/EuControlSetup.h"
#include "hardware/EuProcessor.h"
#include "hardware/ScopeNodeFreeze.h"

#include "base/Logger.h"
#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/ChannelLabels.h"
#include "monitoring/MonitoringDimChangeNotification.h"
#include "monitoring/MonitoringDimLevelChangeNotification.h"
#include "monitoring/MonitoringListenbackChangeNotification.h"
#include "monitoring/MonitoringListenbackLevelChangeNotification.h"
#include "monitoring/MonitoringMuteChangeNotification.h"
#include "monitoring/MonitoringSelectedSpeakerSetChangeNotification.h"
#include "monitoring/MonitoringSpeakerFunctionChangeNotification.h"
#include "monitoring/MonitoringSpeakerSetAvidChangeNotification.h"
#include "monitoring/MonitoringTalkbackChangeNotification.h"
#include "monitoring/MonitoringTalkbackLevelChangeNotification.h"
#include "monitoring/MonitoringVolumeChangeNotification.h"

#include <cassert>

namespace Sorvane::Communication::Hardware::EuCon {

using namespace Sorvane::Notification;
using namespace EuControlSetup;

namespace {

// Each offset is the position that stands for 0 dB: volume runs from -80 to 20 dB, dim level from
// -100 to 0 and the input levels from -76 to 24. The limits in the SurfSet methods must change
// together with these.
constexpr float kVolumeOffset = 80.0f;
constexpr float kDimLevelOffset = 100.0f;
constexpr float kInputLevelOffset = 76.0f;
// A surface in intercancel mode sends one press as several events within this time.
constexpr std::int64_t kPressBurstMicroseconds = 30000;
// How long the unit's echo of a press is held back once intercancel mode was seen.
constexpr std::int64_t kEchoHoldMicroseconds = 300000;

} // namespace

EuMonitorBasics::EuMonitorBasics(EuProcessor& processor, const EuConContext& context)
    : EuMonitorSorvane(processor, context),
      _volumeKnob(context.library),
      _muteSwitch(context.library),
      _dimSwitch(context.library),
      _dimLevelKnob(context.library),
      _talkbackSwitch(context.library),
      _talkbackLevelKnob(context.library),
      _listenbackSwitch(context.library),
      _listenbackLevelKnob(context.library),
      _speakerTargetSwitches(makeControls<EuControlSwitch, 3>(context.library)),
      _speakersArray(context.library),
      _speakerSwitches(makeControls<EuControlSwitch, kMaxNumSpeakersMembers>(context.library)),
      _lastSpeakerPress(now())
{
}

// Each handler registered here only posts a job, so no notification touches a control directly.
// The jobs use the same methods as the full refresh in UpdateProcessorBasics, or rebuild the
// speaker switches.
void EuMonitorBasics::observeBasics()
{
    observe(*this, &EuMonitorBasics::onMute);
    observe(*this, &EuMonitorBasics::onDim);
    observe(*this, &EuMonitorBasics::onVolume);
    observe(*this, &EuMonitorBasics::onDimLevel);
    observe(*this, &EuMonitorBasics::onTalkbackLevel);
    observe(*this, &EuMonitorBasics::onTalkback);
    observe(*this, &EuMonitorBasics::onListenback);
    observe(*this, &EuMonitorBasics::onListenbackLevel);
    observe(*this, &EuMonitorBasics::onSelectedSpeakerSet);
    observe(*this, &EuMonitorBasics::onSpeakerSetAvid);
    observe(*this, &EuMonitorBasics::onSpeakerFunction);
}

// ---- notifications: copies onto the update queue ----

void EuMonitorBasics::onMute(const Poco::AutoPtr<MonitoringMuteChangeNotification>& n)
{
    // The flag is copied into the job on the posting thread, so the job needs neither the
    // notification nor another query to the client. The handlers below work alike, each with its
    // own tag: the queue replaces a waiting work of the same key, so a shared tag could lose an
    // update.
    post("mute", [this, muted = n->isMuted()] { UpdateMute(muted); });
}

void EuMonitorBasics::onDim(const Poco::AutoPtr<MonitoringDimChangeNotification>& n)
{
    post("dim", [this, dimmed = n->isDimmed()] { UpdateDim(dimmed); });
}

void EuMonitorBasics::onVolume(const Poco::AutoPtr<MonitoringVolumeChangeNotification>& n)
{
    post("volume", [this, text = n->text(), level = n->volume()] { UpdateVolume(text, level); });
}

void EuMonitorBasics::onDimLevel(const Poco::AutoPtr<MonitoringDimLevelChangeNotification>& n)
{
    post("dimLevel", [this, text = n->text(), level = n->level()] { UpdateDimLevel(text, level); });
}

void EuMonitorBasics::onTalkbackLevel(const Poco::AutoPtr<MonitoringTalkbackLevelChangeNotification>& n)
{
    post("talkbackLevel", [this, text = n->text(), level = n->level()] { UpdateTalkbackLevel(text, level); });
}

void EuMonitorBasics::onTalkback(const Poco::AutoPtr<MonitoringTalkbackChangeNotification>& n)
{
    post("talkback", [this, active = n->isActive()] { UpdateTalkback(active); });
}

void EuMonitorBasics::onListenback(const Poco::AutoPtr<MonitoringListenbackChangeNotification>& n)
{
    post("listenback", [this, active = n->isActive()] { UpdateListenback(active); });
}

void EuMonitorBasics::onListenbackLevel(const Poco::AutoPtr<MonitoringListenbackLevelChangeNotification>& n)
{
    post("listenbackLevel", [this, text = n->text(), level = n->level()] { UpdateListenbackLevel(text, level); });
}

void EuMonitorBasics::onSelectedSpeakerSet(const Poco::AutoPtr<MonitoringSelectedSpeakerSetChangeNotification>&)
{
    // This job carries no state; it asks the client for the available channels when it runs.
    post("selectedSpeakerSet", [this] { InitSpeakersFunctionsElements(); });
}

void EuMonitorBasics::onSpeakerSetAvid(const Poco::AutoPtr<MonitoringSpeakerSetAvidChangeNotification>& n)
{
    post("speakerSetAvid", [this, target = n->target()] { UpdateSpeakerSetAvid(target); });
}

void EuMonitorBasics::onSpeakerFunction(const Poco::AutoPtr<MonitoringSpeakerFunctionChangeNotification>& n)
{
    post("speakerFunction", [this, state = n->state()] { UpdateSpeakerFunction(state); });
}

// ---- the processor's operations ----

void EuMonitorBasics::InitializeBasics()
{
    logLine(LogInformation, "[hardware/eucon] InitializeBasics");
    levelKnob(processor(), _volumeKnob, 0, 1, "Control Room", "Vol", "Volume", "Main Volume");
    onOffSwitch(processor(), _muteSwitch, 2, 4, 1);
    onOffSwitch(processor(), _dimSwitch, 3, 5, 1);
    namedControl(processor(), _speakersArray, 12, "Active Speakers");
    // namedControl does not set attribute 35, unlike the knob and switch set-ups, so the array
    // gets it here.
    _speakersArray.setAttribute(35, 21);
    mNumSpeakerFunctionSwitches = 0;
    levelKnob(processor(), _dimLevelKnob, 4, 9, "Dim Level", "DLvl", "DimLevel", "Dim Level");

    // The talkback and listenback controls exist as objects in any case, but join the processor
    // only when the unit has the feature. The two conditions are independent.
    if (const auto advanced = advancedMonitoring()) {
        if (advanced->hasMonitoringSection()) {
            onOffSwitch(processor(), _talkbackSwitch, 5, 18, 1);
            levelKnob(processor(), _talkbackLevelKnob, 6, 19, "Talkback Level", "TLvl", "Talk Lvl", "Talkback Level");
        }
        if (advanced->isListenbackEnabled()) {
            onOffSwitch(processor(), _listenbackSwitch, 7, 36, 1);
            levelKnob(processor(), _listenbackLevelKnob, 8, 37, "Listenback Level", "Lbvl", "List Lvl",
                      "Listenback Level");
        }
    }

    // The numbers 9, 11 and 10 belong to targets 1, 2 and 3. SurfSetSpeakerTarget works the target
    // out from the number, so its table must follow any change here.
    onOffSwitch(processor(), _speakerTargetSwitches[0], 9, 6, 1);
    onOffSwitch(processor(), _speakerTargetSwitches[1], 11, 7, 1);
    onOffSwitch(processor(), _speakerTargetSwitches[2], 10, 8, 1);
}

void EuMonitorBasics::UpdateProcessorBasics()
{
    logLine(LogInformation, "[hardware/eucon] UpdateProcessorBasics");
    EuMonitorSorvane::UpdateProcessor();
    const auto client = monitoring();
    if (!client)
        return;
    UpdateMute(client->isMuted());
    UpdateDim(client->isDimmed());
    std::string text;
    client->volumeText(text);
    UpdateVolume(text, client->volume());
    // The switches are built before their values are set; the next call then finds a switch for
    // each available channel.
    InitSpeakersFunctionsElements();
    UpdateSpeakerFunction(Monitoring::SpeakerFunctionState(client->speakerFunction()));

    // A telnet unit offers none of what follows.
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    UpdateSpeakerSetAvid(advanced->avidSelectMainMonitor());
    UpdateTalkback(advanced->isTalkbackActive());
    UpdateListenback(advanced->isListenbackAvailable());
    // Each of these calls returns the level and fills the text, which is reused from one knob to
    // the next.
    float level = advanced->dimLevelText(text);
    UpdateDimLevel(text, level);
    level = advanced->talkbackInputLevelText(text);
    UpdateTalkbackLevel(text, level);
    level = advanced->listenbackInputLevelText(text);
    UpdateListenbackLevel(text, level);
}

// ---- unit to surface ----

void EuMonitorBasics::UpdateMute(bool muted)
{
    _muteSwitch.setValue(switchValue(muted));
}

void EuMonitorBasics::UpdateDim(bool dimmed)
{
    _dimSwitch.setValue(switchValue(dimmed));
}

void EuMonitorBasics::UpdateTalkback(bool active)
{
    _talkbackSwitch.setValue(switchValue(active));
}

void EuMonitorBasics::UpdateListenback(bool active)
{
    _listenbackSwitch.setValue(switchValue(active));
}

void EuMonitorBasics::UpdateVolume(const std::string& text, float level)
{
    // The level only chooses the position; the text shown there is the one the unit supplied.
    _volumeKnob.showText(knobPosition(level, kVolumeOffset), text);
}

void EuMonitorBasics::UpdateDimLevel(const std::string& text, float level)
{
    _dimLevelKnob.showText(knobPosition(level, kDimLevelOffset), text);
}

void EuMonitorBasics::UpdateTalkbackLevel(const std::string& text, float level)
{
    _talkbackLevelKnob.showText(knobPosition(level, kInputLevelOffset), text);
}

void EuMonitorBasics::UpdateListenbackLevel(const std::string& text, float level)
{
    _listenbackLevelKnob.showText(knobPosition(level, kInputLevelOffset), text);
}

void EuMonitorBasics::UpdateSpeakerSetAvid(int target)
{
    // Targets count from 1 and switches from 0. Target 2 lights only the second switch, and target
    // 0 matches none and turns all three off.
    for (int i = 0; i < 3; ++i)
        _speakerTargetSwitches[static_cast<std::size_t>(i)].setValue(switchValue(target == i + 1));
}

void EuMonitorBasics::UpdateSpeakerFunction(const Monitoring::SpeakerFunctionState& state)
{
    // This comes before the echo check so that a changed channel set is rebuilt even while values
    // are being held back.
    if (state.available != _speakerChannelMask)
        buildSpeakerSwitches(state.available);
    // With intercancel mode seen, the unit's echo could overwrite switches the surface is still
    // changing. A state arriving 120 ms after the last press is skipped; one arriving after 350 ms
    // is applied.
    if (_speakerIntercancelDetected && now() - _lastSpeakerPress <= kEchoHoldMicroseconds)
        return;
    // k counts switches and n counts channel bits. With channels 0, 1 and 3 available, channel 3
    // uses switch 2, so k advances only for available channels.
    std::uint32_t k = 0;
    for (int n = 0; n < kMaxNumSpeakersMembers && k < mNumSpeakerFunctionSwitches; ++n) {
        const std::uint64_t bit = std::uint64_t(1) << n;
        if (!(state.available & bit))
            continue;
        // With no channels chosen all switches are lit. Otherwise mode 0 lights the chosen
        // channels and mode 1 lights the others: for channels 0, 1 and 3 with only channel 0
        // chosen, mode 0 lights the first switch and mode 1 the other two. Further modes leave all
        // lit.
        bool lit = true;
        if (state.channels != 0) {
            if (state.mode == 1)
                lit = !(state.channels & bit);
            else if (state.mode == 0)
                lit = (state.channels & bit) != 0;
        }
        _speakerSwitches[k++].setValue(switchValue(lit));
    }
}

void EuMonitorBasics::InitSpeakersFunctionsElements()
{
    logLine(LogInformation, "[hardware/eucon] InitSpeakersFunctionsElements");
    if (const auto client = monitoring())
        buildSpeakerSwitches(client->speakerFunction().available);
}

void EuMonitorBasics::buildSpeakerSwitches(std::uint64_t available)
{
    // An unchanged set leaves the array alone, so the job for a newly selected speaker set costs
    // nothing when both sets have the same channels.
    if (available == _speakerChannelMask)
        return;
    // The object lives until the end of the function, so it spans both the removal and the refill.
    ScopeNodeFreeze freeze(node());
    _speakerChannelMask = available;
    // The same switch objects are used again below, so the old members leave the array before any
    // is pushed anew. This loop needs the old count, which is reset only afterwards.
    for (std::uint32_t k = 0; k < mNumSpeakerFunctionSwitches; ++k)
        _speakersArray.remove(_speakerIndexes[k]);
    mNumSpeakerFunctionSwitches = 0;
    for (int n = 0; n < kMaxNumSpeakersMembers; ++n) {
        if (!(available & (std::uint64_t(1) << n)))
            continue;
        EuControlSwitch& member = _speakerSwitches[mNumSpeakerFunctionSwitches];
        const auto index =
            arrayMember(_speakersArray, member, Network::channelAbbreviation(n), std::to_string(n));
        // A refused member still takes its place, with index -1, so that later switches keep
        // matching their channels.
        _speakerIndexes[mNumSpeakerFunctionSwitches] = index.value_or(-1);
        ++mNumSpeakerFunctionSwitches;
    }
    assert(mNumSpeakerFunctionSwitches <= kMaxNumSpeakersMembers);
}

// ---- surface to unit ----

void EuMonitorBasics::answerLevel(EuValueRecord& reply, float level)
{
    EuProcessor::answer(reply, decibelText(level));
}

void EuMonitorBasics::SurfSetVolume(EuValueRecord& reply)
{
    const auto client = monitoring();
    if (!client)
        return;
    // Position 60 asks for -20 dB. The limits are the levels of positions 0 and 100, so a position
    // outside that range cannot ask for more.
    const float x = knobLevel(reply.position, kVolumeOffset, -80.0f, 20.0f);
    logLine(LogInformation, "[hardware/eucon] Set %ld to getval:%f > %d", long(reply.position), double(x),
            knobPosition(x, kVolumeOffset));
    client->setVolume(x);
    std::string text;
    // The reply text is formatted from the requested level, not from a level read back from the
    // unit.
    client->formatVolume(text, x);
    EuProcessor::answer(reply, text);
}

void EuMonitorBasics::SurfSetDimLevel(EuValueRecord& reply)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    // Position 70 asks for -30 dB, and position 100 for 0 dB, the highest dim level.
    const float x = knobLevel(reply.position, kDimLevelOffset, -100.0f, 0.0f);
    logLine(LogInformation, "[hardware/eucon] DimLevel set to getval:%ld", long(reply.position));
    advanced->setDimLevel(x);
    answerLevel(reply, x);
}

void EuMonitorBasics::SurfSetTalkbackLevel(EuValueRecord& reply)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    // Position 76 asks for 0 dB and position 100 for 24 dB; the listenback knob uses the same
    // scale.
    const float x = knobLevel(reply.position, kInputLevelOffset, -76.0f, 24.0f);
    logLine(LogInformation, "[hardware/eucon] TalkLevel set to getval:%ld", long(reply.position));
    advanced->setTalkbackInputLevel(x);
    answerLevel(reply, x);
}

void EuMonitorBasics::SurfSetListenbackLevel(EuValueRecord& reply)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    const float x = knobLevel(reply.position, kInputLevelOffset, -76.0f, 24.0f);
    logLine(LogInformation, "[hardware/eucon] ListenbackLevel set to getval:");
    advanced->setListenbackInputLevel(x);
    answerLevel(reply, x);
}

void EuMonitorBasics::SurfSetMute(EuPrimitiveControl pressed, int valueIndex)
{
    // answerPress runs as the argument, so the switch is answered before the client is told.
    // Without a client neither happens. Dim and talkback follow the same order.
    if (const auto client = monitoring())
        client->setMute(answerPress(pressed, valueIndex));
}

void EuMonitorBasics::SurfSetDim(EuPrimitiveControl pressed, int valueIndex)
{
    if (const auto client = monitoring())
        client->setDim(answerPress(pressed, valueIndex));
}

void EuMonitorBasics::SurfSetTalkback(EuPrimitiveControl pressed, int valueIndex)
{
    if (const auto advanced = advancedMonitoring())
        advanced->setTalkback(answerPress(pressed, valueIndex));
}

void EuMonitorBasics::SurfSetListenback(EuPrimitiveControl pressed, int valueIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    // The switch is answered for a release too, although only a press goes on to the unit.
    const bool on = answerPress(pressed, valueIndex);
    logLine(LogInformation, "[hardware/eucon] Listenback value set to %ld", long(on));
    // Listenback is applied by selecting its source; a release has nothing to undo, and applying it again there
    // would select the source a second time.
    if (on)
        advanced->applyListenback();
}

void EuMonitorBasics::SurfSetSpeakerTarget(int controlId, EuPrimitiveControl pressed, int valueIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    const long t = controlId - 9;
    const bool on = answerPress(pressed, valueIndex);
    logLine(LogInformation, "[hardware/eucon] Selected speaker target %ld value %s", t, on ? "ON" : "OFF");
    static constexpr int kTargets[] = {1, 3, 2};
    // Number 10 gives t = 1 and so target 3, matching the set-up in InitializeBasics. The range
    // check keeps the table index valid; a release or any other number selects target 0, meaning
    // none of the three.
    advanced->setAvidSelectMainMonitor(on && t >= 0 && t < 3 ? kTargets[t] : 0);
}

void EuMonitorBasics::SurfSetSpeakerFunctions(EuPrimitiveControl pressed, int valueIndex)
{
    const auto client = monitoring();
    if (!client)
        return;
    const std::uint64_t available = client->speakerFunction().available;
    // The time is taken once on entry, so intervals run from the start of one event to the start
    // of the next and leave out the time spent in the client calls.
    const std::int64_t pressTime = now();
    const std::int64_t d = pressTime - _lastSpeakerPress;

    std::uint64_t mask = 0;
    // An event at least 30 ms after the last one counts as a press of its own, and the mask is
    // read afresh from all switches. With channels 0, 1 and 3 available and switches 0 and 2 on,
    // the mask is 1001 in binary. An unreadable value counts as off.
    if (d >= kPressBurstMicroseconds) {
        std::uint32_t k = 0;
        for (int n = 0; n < kMaxNumSpeakersMembers && k < mNumSpeakerFunctionSwitches; ++n) {
            if (!(available & (std::uint64_t(1) << n)))
                continue;
            const auto value = _speakerSwitches[k++].primitive(0).currentValue();
            if (value && *value > 0)
                mask |= std::uint64_t(1) << n;
        }
    } else {
        // Within a burst the last mask is kept and only the pressed switch's bit changes. If
        // channel 3 goes off in a mask of 1001, 0001 remains.
        mask = _speakerSelectionMask;
        std::uint32_t k = 0;
        for (int n = 0; n < kMaxNumSpeakersMembers && k < mNumSpeakerFunctionSwitches; ++n) {
            if (!(available & (std::uint64_t(1) << n)))
                continue;
            EuPrimitiveControl primitive = _speakerSwitches[k++].primitive(0);
            // primitive() returns a new wrapper on each call, so the pressed switch is recognised
            // by its library handle. If none matches, the mask stays as it was.
            if (!primitive || primitive.handle() != pressed.handle())
                continue;
            const std::uint64_t bit = std::uint64_t(1) << n;
            if (primitive.currentValue().value_or(0) > 0) {
                mask |= bit;
            } else {
                // A switch going off within a burst is taken as the sign of intercancel mode,
                // where one press also releases other switches. The flag limits the warning to the
                // first time and turns on the echo hold in UpdateSpeakerFunction.
                mask &= ~bit;
                if (!_speakerIntercancelDetected) {
                    _speakerIntercancelDetected = true;
                    surfaceWarning("WARNING: Intercancel mode is selected for speakers !",
                                   "It should be disabled it on the main Eucon application.Please restart this "
                                   "Sorvane application.");
                    logLine(LogWarning, "[hardware/eucon] Detected intercancel mode for speakers !");
                }
            }
            break;
        }
    }

    // Kept as the starting point for the next event if it falls within the same burst.
    _speakerSelectionMask = mask;
    logLine(LogInformation, "[hardware/eucon] Speakers element selected are %lld", static_cast<long long>(mask));
    // Mode 0 is set first so that the mask means the channels to light, as UpdateSpeakerFunction
    // reads it; under mode 1 the same mask would mean the opposite.
    client->setSpeakerFunctionMode(0);
    client->setSpeakerFunctionChannels(mask);
    // The answer follows the rule of answerPress, setting the opposite of what was reported. Once
    // intercancel mode is detected, the switch is left as the surface set it.
    if (!_speakerIntercancelDetected)
        pressed.setCurrentValue(switchValue(pressedValue(pressed, valueIndex) < 1));
    // Updated after the interval was computed; it starts both the next burst comparison and the
    // echo hold.
    _lastSpeakerPress = pressTime;
}

} // namespace Sorvane::Communication::Hardware::EuCon
