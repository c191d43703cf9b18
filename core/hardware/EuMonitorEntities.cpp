/*
 * Keeps the Control Room source selector, the three cue buses, the headphones bus and the phones
 * mute in step between the control surface and the advanced monitoring client. Notifications from
 * the unit are posted as lambdas that run an Update method or, when sources or outputs change, a
 * complete rebuild in InitSources. In the other direction the SurfSet methods turn a press or knob
 * position into a client request. InitializeEntities has to run first, since InitSources fills the
 * arrays it sets up. Both directions share the entity lists, and two time stamps left by the
 * surface side let the update side drop reports that follow too closely.
 */
#include "hardware/EuMonitorEntities.h"

#include "hardware/EuControlSetup.h"
#include "hardware/EuProcessor.h"
#include "hardware/ScopeNodeFreeze.h"

#include "base/Logger.h"
#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringMainSourceSelectModeChangeNotification.h"
#include "monitoring/MonitoringOutputAvidChangeNotification.h"
#include "monitoring/MonitoringOutputAvidGainChangeNotification.h"
#include "monitoring/MonitoringOutputAvidSourcesSelectionChangeNotification.h"
#include "monitoring/MonitoringPhoneMuteChangeNotification.h"
#include "monitoring/MonitoringPhoneVolumeChangeNotification.h"
#include "monitoring/MonitoringSelectedMainSourceChangeNotification.h"
#include "monitoring/MonitoringSelectedPhoneSourceChangeNotification.h"
#include "monitoring/MonitoringSetupOutputsChangeNotification.h"
#include "monitoring/MonitoringSetupSourcesChangeNotification.h"

#include <algorithm>
#include <limits>

namespace Sorvane::Communication::Hardware::EuCon {

using namespace Sorvane::Notification;
using namespace EuControlSetup;
using Monitoring::MonitoringEntity;
using Monitoring::MonitoringOutput;

namespace {

// A knob position minus this is the level in dB: position 88 is 0 dB, and position 100 is the 12
// dB upper limit in SurfSetMonitor.
constexpr float kBusOffset = 88.0f;
// Doubles as the number of cue buses: a loop that stops before it walks MonA, MonB and MonC and
// leaves out the headphones.
constexpr int kPhonesBus = 3;
// A press and release closer than this are one press of a surface in intercancel mode.
constexpr std::int64_t kPressBurstMicroseconds = 29999;
// Once intercancel mode is detected, selection reports are dropped for this long (0.3 s) after a
// Control Room press.
constexpr std::int64_t kEchoHoldMicroseconds = 300000;
// Cue gain reports are dropped for this long (0.12 s) after a turn was sent, so a report of an
// older level cannot pull the knob back during the turn.
constexpr std::int64_t kGainEchoHoldMicroseconds = 120000;
// Halved so that now() - kNever does not overflow for clock values up to about 4.6e18, while the
// gap still lies far above the hold times and the burst limit.
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min() / 2;

constexpr const char* kListenbackName = " - Listenback - ";
constexpr const char* kListenback2Name = "- Listenback2 - ";
// Both listenback entries carry this id. They do not meet, because one goes into the Control Room
// array and the other into the headphones array.
constexpr const char* kListenbackId = "2b337700-bd46-4f33-9803-755dbffe42ee";

struct BusNames {
    int knobId;
    const char* knobName;
    int arrayId;
    const char* arrayName;
    int knobAttribute;
    int arrayAttribute;
};

// The row number is the bus number used throughout the class. It has to match the cue output list,
// whose entry n belongs to bus n, with the headphones last.
constexpr BusNames kBuses[EuMonitorEntities::kNumMonitorBuses] = {
    {15, "MonA Level", 16, "MonA Source", 10, 14},
    {17, "MonB Level", 18, "MonB Source", 11, 15},
    {19, "MonC Level", 20, "MonC Source", 12, 16},
    {21, "Headphones", 22, "Headphones Source", 13, 17},
};

// The destination of a cue output, -1 when it has none (or the list is short).
int cueDestination(const std::vector<MonitoringOutput>& cues, int bus)
{
    // With two cues in the list, bus 2 gives -1. A negative position in the list is passed on as
    // it is, so callers test for >= 0 and not for a particular value.
    return bus >= 0 && bus < static_cast<int>(cues.size()) ? cues[static_cast<std::size_t>(bus)].position : -1;
}

} // namespace

// EuMonitorSorvane is a virtual base, so its initializer here is ignored whenever a further
// derived class builds the object; that class has to pass the processor and context itself.
EuMonitorEntities::EuMonitorEntities(EuProcessor& processor, const EuConContext& context)
    : EuMonitorSorvane(processor, context),
      _mainSourceModeSwitch(context.library),
      _controlRoomSourceArray(context.library),
      _busLevelKnobs(makeControls<EuControlKnob, kNumMonitorBuses>(context.library)),
      _busSourceArrays(makeControls<EuControlSwitchArray, kNumMonitorBuses>(context.library)),
      _phonesMuteSwitch(context.library),
      _lastSourcePress(kNever),
      _lastGainSet(kNever)
{
}

void EuMonitorEntities::observeEntities()
{
    observe(*this, &EuMonitorEntities::onPhoneVolume);
    observe(*this, &EuMonitorEntities::onPhoneSource);
    observe(*this, &EuMonitorEntities::onPhoneMute);
    observe(*this, &EuMonitorEntities::onMainSources);
    observe(*this, &EuMonitorEntities::onSelectMode);
    observe(*this, &EuMonitorEntities::onSources);
    observe(*this, &EuMonitorEntities::onOutputs);
    observe(*this, &EuMonitorEntities::onCueOutputs);
    observe(*this, &EuMonitorEntities::onCueSelection);
    observe(*this, &EuMonitorEntities::onCueGain);
}

// ---- notifications: copies onto the update queue ----

void EuMonitorEntities::onPhoneVolume(const Poco::AutoPtr<MonitoringPhoneVolumeChangeNotification>& n)
{
    post("phoneVolume", [this, text = n->text(), level = n->level()] { UpdatePhoneVolume(text, level); });
}

void EuMonitorEntities::onPhoneSource(const Poco::AutoPtr<MonitoringSelectedPhoneSourceChangeNotification>& n)
{
    post("phoneSource", [this, source = n->source()] { UpdatePhoneSource(source); });
}

void EuMonitorEntities::onPhoneMute(const Poco::AutoPtr<MonitoringPhoneMuteChangeNotification>& n)
{
    post("phoneMute", [this, muted = n->isMuted()] { UpdatePhoneMute(muted); });
}

void EuMonitorEntities::onMainSources(const Poco::AutoPtr<MonitoringSelectedMainSourceChangeNotification>& n)
{
    post("mainSources", [this, selection = n->sources()] { UpdateControlRoomSources(selection); });
}

void EuMonitorEntities::onSelectMode(const Poco::AutoPtr<MonitoringMainSourceSelectModeChangeNotification>& n)
{
    // Mode 1 is summing and 0 is toggling, the same numbers that setSourceSelectMode takes on the
    // way back.
    post("selectMode", [this, mode = n->isSumming() ? 1 : 0] { UpdateMainSourceSelectMode(mode); });
}

void EuMonitorEntities::onSources(const Poco::AutoPtr<MonitoringSetupSourcesChangeNotification>&)
{
    post("sources", [this] { InitSources(); });
}

void EuMonitorEntities::onOutputs(const Poco::AutoPtr<MonitoringSetupOutputsChangeNotification>&)
{
    // Output changes need the same rebuild as source changes, because a cue's destination decides
    // which sources its bus offers.
    post("sources", [this] { InitSources(); });
}

void EuMonitorEntities::onCueOutputs(const Poco::AutoPtr<MonitoringOutputAvidChangeNotification>& n)
{
    post("cueOutputs", [this, cues = n->outputs()] { UpdateOutputAvid(cues); });
}

void EuMonitorEntities::onCueSelection(const Poco::AutoPtr<MonitoringOutputAvidSourcesSelectionChangeNotification>& n)
{
    // Like onCueOutputs, this carries the complete cue list, so a routing change refreshes all cue
    // buses through the same update.
    post("cueOutputs", [this, cues = n->outputs()] { UpdateOutputAvid(cues); });
}

void EuMonitorEntities::onCueGain(const Poco::AutoPtr<MonitoringOutputAvidGainChangeNotification>& n)
{
    post("cueGain", n->index(),
         [this, index = n->index(), text = n->text(), gain = n->gain()] { UpdateOutputAvidGain(index, text, gain); });
}

// ---- the processor's operations ----

void EuMonitorEntities::InitializeEntities()
{
    logLine(LogInformation, "[hardware/eucon] InitializeEntities");
    namedControl(processor(), _controlRoomSourceArray, 13, "Control Room Source");
    _controlRoomSourceArray.setAttribute(35, 3);
    onOffSwitch(processor(), _mainSourceModeSwitch, 14, 27, 1);
    for (int bus = 0; bus < kPhonesBus; ++bus) {
        const BusNames& names = kBuses[bus];
        levelKnob(processor(), _busLevelKnobs[static_cast<std::size_t>(bus)], names.knobId, names.knobAttribute,
                  names.knobName, "Lvl", "Level", "Mon Level");
        _busPresent[static_cast<std::size_t>(bus)] = true;
    }
    const auto advanced = advancedMonitoring();
    // The headphones knob is set up only on a machine of this kind. Its flag is settled here for
    // good, as UpdateOutputAvid adds and removes only the three cue buses.
    _busPresent[kPhonesBus] = advanced && advanced->isMonitoringBasedMachine();
    if (_busPresent[kPhonesBus]) {
        const BusNames& names = kBuses[kPhonesBus];
        levelKnob(processor(), _busLevelKnobs[kPhonesBus], names.knobId, names.knobAttribute, names.knobName,
                  "Phones", "Headphones", "Headphones Level");
    }
    // The source arrays are set up for all four buses, even when the headphones knob was left out
    // above.
    for (int bus = 0; bus < kNumMonitorBuses; ++bus) {
        const BusNames& names = kBuses[bus];
        auto& array = _busSourceArrays[static_cast<std::size_t>(bus)];
        namedControl(processor(), array, names.arrayId, names.arrayName);
        array.setAttribute(35, names.arrayAttribute);
    }
    onOffSwitch(processor(), _phonesMuteSwitch, 23, 34, 1);
}

void EuMonitorEntities::UpdateProcessorEntities()
{
    logLine(LogInformation, "[hardware/eucon] UpdateProcessorEntities");
    InitSources();
}

EuEntitySwitch& EuMonitorEntities::addEntity(EuControlSwitchArray& array, EntitySwitches& list,
                                             const std::string& name, const std::string& persistenceId, int sourceId)
{
    auto entity = std::make_unique<EuEntitySwitch>(library());
    entity->setSourceId(sourceId);
    // A switch that got no place in the array is kept with index -1, so the list still owns an
    // entry for each call.
    entity->setArrayIndex(arrayMember(array, *entity, name, persistenceId).value_or(-1));
    list.push_back(std::move(entity));
    // The reference stays valid while the list grows, because the list holds pointers and not the
    // switches themselves. It ends with the next clearEntities.
    return *list.back();
}

void EuMonitorEntities::clearEntities(EuControlSwitchArray& array, EntitySwitches& list)
{
    // The array indexes are read from the switches, so the array has to be emptied before the list
    // destroys them.
    for (const auto& entity : list)
        array.remove(entity->arrayIndex());
    list.clear();
}

void EuMonitorEntities::InitSources()
{
    // The Update methods called at the end lock this mutex again, so it has to be a recursive one.
    std::lock_guard lock(mutex());
    logLine(LogInformation, "[hardware/eucon] InitSources");
    // Everything is taken down before the client is asked for, so that losing the advanced client
    // leaves empty selectors and not switches of an old setup.
    clearEntities(_controlRoomSourceArray, _controlRoomEntities);
    for (int bus = 0; bus < kNumMonitorBuses; ++bus)
        clearEntities(_busSourceArrays[static_cast<std::size_t>(bus)], _busEntities[static_cast<std::size_t>(bus)]);
    _sourceUids.clear();
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;

    const std::vector<MonitoringEntity> sources = advanced->sources();
    const std::vector<MonitoringOutput> cues = advanced->cueOutputs();
    // A bus without a destination keeps the name it has; UpdateOutputAvid names it when a
    // destination appears.
    for (int bus = 0; bus < kNumMonitorBuses; ++bus)
        if (cueDestination(cues, bus) >= 0)
            _busLevelKnobs[static_cast<std::size_t>(bus)].setAttribute(EuCommon::kAttributeName,
                                                                       cues[static_cast<std::size_t>(bus)].name);

    for (const MonitoringEntity& source : sources) {
        // isSource later compares selections with this map, so it must be filled from the same
        // list as the switches.
        _sourceUids[source.position] = source.uid;
        addEntity(_controlRoomSourceArray, _controlRoomEntities, source.name, source.uid, source.position);
        for (int bus = 0; bus < kNumMonitorBuses; ++bus) {
            // A cue bus with destination 4, for example, skips a source whose mixbusPeer is 4. A
            // cue bus without a destination gets no sources at all, while the headphones get all
            // of them.
            const int destination = cueDestination(cues, bus);
            // A mixbus return is never offered on the bus that feeds it.
            if (bus == kPhonesBus || (destination >= 0 && destination != source.mixbusPeer))
                addEntity(_busSourceArrays[static_cast<std::size_t>(bus)], _busEntities[static_cast<std::size_t>(bus)],
                          source.name, source.uid, source.position);
        }
    }
    // The preset -1 stays in the entry if the call succeeds without naming an input; the SurfSet
    // methods refuse such an id.
    int input = -1;
    if (advanced->listenbackInput(input))
        addEntity(_controlRoomSourceArray, _controlRoomEntities, kListenbackName, kListenbackId, input)
            .setListenback(true);
    // Reset so that the second entry cannot inherit the input of the first.
    input = -1;
    if (advanced->listenback2Input(input))
        addEntity(_busSourceArrays[kPhonesBus], _busEntities[kPhonesBus], kListenback2Name, kListenbackId, input)
            .setListenback2(true);
    // Talkback entries exist on the cue buses only. Their id 0 can equal the position of a real
    // source, so UpdateOutputAvid tests the talkback flags before it compares ids.
    for (int bus = 0; bus < kPhonesBus; ++bus) {
        auto& array = _busSourceArrays[static_cast<std::size_t>(bus)];
        auto& list = _busEntities[static_cast<std::size_t>(bus)];
        addEntity(array, list, "- Talkback -", "Talkback", 0).setTalkback(true);
        addEntity(array, list, "- Talkback2 -", "Talkback2", 0).setTalkback2(true);
    }

    // The new switches know nothing of the unit's state, so all of it is fetched and shown again,
    // in the same way as if each value had just been reported.
    UpdateControlRoomSources(advanced->selectedMainSources());
    UpdatePhoneSource(advanced->phoneSource());
    std::string text;
    float level = advanced->phoneLevelText(text);
    UpdatePhoneVolume(text, level);
    UpdatePhoneMute(advanced->isPhoneMuted());
    UpdateOutputAvid(advanced->cueOutputs());
    // Index 3 is asked for too, but UpdateOutputAvidGain ignores it; the headphones knob got its
    // level from UpdatePhoneVolume above.
    for (int k = 0; k < kNumMonitorBuses; ++k) {
        // Cleared so that the text of one bus cannot carry over to the next.
        text.clear();
        level = advanced->destinationLevelText(k, text);
        UpdateOutputAvidGain(k, text, level);
    }
    UpdateMainSourceSelectMode(advanced->isSumSourceSelectMode() ? 1 : 0);
}

// ---- unit to surface ----

bool EuMonitorEntities::isSource(const MonitoringEntity& entry) const
{
    // An output can have the same position as a source, so the position alone does not decide; the
    // uid has to match as well.
    const auto it = _sourceUids.find(entry.position);
    return it != _sourceUids.end() && it->second == entry.uid;
}

void EuMonitorEntities::UpdateControlRoomSources(const std::vector<MonitoringEntity>& selection)
{
    std::lock_guard lock(mutex());
    // A report inside the hold time is dropped and not kept for later, so the switches wait for
    // the next report.
    if (_intercancelDetected && now() - _lastSourcePress < kEchoHoldMicroseconds)
        return;
    for (const auto& entity : _controlRoomEntities) {
        const bool selected = std::any_of(selection.begin(), selection.end(), [&](const MonitoringEntity& entry) {
            // An output is complemented to a negative id, so that it does not light the source
            // with the same position: output 2 becomes -3 and leaves source 2 dark.
            const int id = isSource(entry) ? entry.position : ~entry.position;
            return id == entity->sourceId();
        });
        entity->setValue(switchValue(selected));
    }
}

void EuMonitorEntities::UpdatePhoneSource(int source)
{
    std::lock_guard lock(mutex());
    // Each switch is written, not just the new choice, so the previous source goes dark in the
    // same pass.
    for (const auto& entity : _busEntities[kPhonesBus])
        entity->setValue(switchValue(entity->sourceId() == source));
}

void EuMonitorEntities::UpdatePhoneVolume(const std::string& text, float level)
{
    std::lock_guard lock(mutex());
    // A level of -20 dB puts the knob at position 68, next to the text the unit supplied.
    _busLevelKnobs[kPhonesBus].showText(knobPosition(level, kBusOffset), text);
}

void EuMonitorEntities::UpdatePhoneMute(bool muted)
{
    std::lock_guard lock(mutex());
    _phonesMuteSwitch.setValue(switchValue(muted));
}

void EuMonitorEntities::UpdateMainSourceSelectMode(int mode)
{
    std::lock_guard lock(mutex());
    _mainSourceModeSwitch.setValue(switchValue(mode == 1));
}

void EuMonitorEntities::UpdateOutputAvid(const std::vector<MonitoringOutput>& cues)
{
    std::lock_guard lock(mutex());
    // Only a full list of four is accepted. A shorter or empty one is ignored and leaves the buses
    // as they are, rather than removing them.
    if (cues.size() != kNumMonitorBuses)
        return;
    for (int bus = 0; bus < kPhonesBus; ++bus) {
        const auto i = static_cast<std::size_t>(bus);
        const MonitoringOutput& cue = cues[i];
        if (cue.position >= 0) {
            if (!_busPresent[i]) {
                // The freeze covers the naming and adding of both controls and ends with this
                // block, before the switch values below are written.
                ScopeNodeFreeze freeze(node());
                _busLevelKnobs[i].setAttribute(EuCommon::kAttributeName, cue.name);
                _busSourceArrays[i].setAttribute(EuCommon::kAttributeName, cue.name);
                processor().addControl(_busLevelKnobs[i]);
                processor().addControl(_busSourceArrays[i]);
                _busPresent[i] = true;
                // Knob at the bottom and no text until a gain report fills it in.
                _busLevelKnobs[i].showText(0, "");
            }
            for (const auto& entity : _busEntities[i]) {
                if (!entity->primitive(0))
                    continue;
                if (entity->isTalkback())
                    entity->setValue(switchValue(cue.isTalkbackTarget));
                else if (entity->isTalkback2())
                    entity->setValue(switchValue(cue.isTalkback2Target));
                else
                    entity->setValue(switchValue(std::find(cue.routedSources.begin(), cue.routedSources.end(),
                                                           entity->sourceId()) != cue.routedSources.end()));
            }
        } else if (_busPresent[i]) {
            // Only the two controls leave the surface. The entity switches stay in the list, so a
            // bus that comes back can show its routing without a rebuild.
            ScopeNodeFreeze freeze(node());
            processor().removeControl(_busLevelKnobs[i]);
            processor().removeControl(_busSourceArrays[i]);
            _busPresent[i] = false;
        }
    }
}

void EuMonitorEntities::UpdateOutputAvidGain(int index, const std::string& text, float level)
{
    std::lock_guard lock(mutex());
    // The headphones knob follows the phone level only.
    if (index < 0 || index >= kPhonesBus)
        return;
    // There is one time stamp for the three cue knobs, so a turn on MonA holds back reports for
    // MonB as well. The headphones never set it.
    if (now() - _lastGainSet < kGainEchoHoldMicroseconds)
        return;
    _busLevelKnobs[static_cast<std::size_t>(index)].showText(knobPosition(level, kBusOffset), text);
}

// ---- surface to unit ----

void EuMonitorEntities::SurfSetMonitor(int bus, EuValueRecord& reply)
{
    const auto advanced = advancedMonitoring();
    if (!advanced || bus < 0 || bus >= kNumMonitorBuses)
        return;
    // Position 78 gives -10 dB; the bottom position gives -88 dB, which is shown as OFF but sent
    // as a level like the others.
    const float x = knobLevel(reply.position, kBusOffset, -88.0f, 12.0f);
    logLine(LogInformation, "[hardware/eucon] SurfSetMonitor #%d set to getval:%f", bus, double(x));
    std::string text = x > -88.0f ? decibelText(x) : "OFF";
    if (bus == kPhonesBus) {
        advanced->setPhoneLevel(x);
    } else {
        // The destination only shows whether the bus leads anywhere. The level itself is set by
        // bus number, just as InitSources reads it.
        const int destination = cueDestination(advanced->cueOutputs(), bus);
        if (destination >= 0) {
            advanced->setDestinationLevel(bus, x);
            logLine(LogInformation, "[hardware/eucon] Mon Bus #%i entityID %i set output gain %f", bus, destination,
                    double(x));
            _lastGainSet = now();
        } else {
            logLine(LogWarning, "[hardware/eucon] Mon Bus #%i entityID %i is not defined : aborting gain set", bus,
                    destination);
            // The surface still gets an answer, but nothing is sent to the unit and no hold time
            // starts.
            text = "N/A";
        }
    }
    EuProcessor::answer(reply, text);
}

EuEntitySwitch* EuMonitorEntities::pressedEntity(const EntitySwitches& list, const EuPrimitiveControl& pressed,
                                                int switchIndex) const
{
    // A rebuild may have destroyed the pressed switch while the press waited for the lock: only a switch that is
    // still in the list, with the pressed primitive, is taken, and a destroyed one's primitive is never touched.
    for (const auto& entity : list)
        if (entity->arrayIndex() == switchIndex && pressed && entity->primitive(0).handle() == pressed.handle())
            return entity.get();
    return nullptr;
}

void EuMonitorEntities::SurfSetMonitorSource(int bus, EuPrimitiveControl pressed, int valueIndex, int switchIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced || bus < 0 || bus >= kNumMonitorBuses)
        return;
    // The lookup comes before anything is done with the pressed primitive, because a rebuild may
    // have replaced the switch in the meantime.
    EuEntitySwitch* entity = pressedEntity(_busEntities[static_cast<std::size_t>(bus)], pressed, switchIndex);
    if (!entity) {
        logLine(LogWarning, "[hardware/eucon] Unknown Monitor bus %d assign to source #%ld", bus,
                long(static_cast<std::int16_t>(valueIndex)));
        return;
    }
    const bool on = answerPress(pressed, valueIndex);
    logLine(LogInformation, "[hardware/eucon] SurfSetMonitorSource #%d getval %ld", switchIndex, long(on));

    // The talkback targets are addressed by destination, while setCueOutputSource further down
    // takes the bus number.
    const int destination = cueDestination(advanced->cueOutputs(), bus);
    if (destination >= 0 && entity->isTalkback()) {
        advanced->setTalkbackTarget(destination, on);
        logLine(LogInformation, "[hardware/eucon] Mon Bus #%i entityID %i set talkback target %d", bus, destination,
                on);
        return;
    }
    if (destination >= 0 && entity->isTalkback2()) {
        advanced->setTalkback2Target(destination, on);
        logLine(LogInformation, "[hardware/eucon] Mon Bus #%i entityID %i set talkback2 target %d", bus, destination,
                on);
        return;
    }
    const int source = entity->sourceId();
    // An entry whose source the unit does not name (a listenback without input) selects nothing.
    if (source < 0)
        return;
    // The headphones have one source, so a press selects it whether it turned on or off. A cue bus
    // can have several, so there the new state adds or removes this one.
    if (bus == kPhonesBus)
        advanced->setPhoneSource(source);
    else
        advanced->setCueOutputSource(bus, source, on);
    logLine(LogInformation, "[hardware/eucon] Mon Bus #%d request to set source to %ld", bus, long(source));
}

void EuMonitorEntities::SurfSetControlRoomSource(EuPrimitiveControl pressed, int valueIndex, int switchIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    const EuEntitySwitch* entity = pressedEntity(_controlRoomEntities, pressed, switchIndex);
    if (!entity) {
        logLine(LogWarning, "[hardware/eucon] Unknown Control Room source #%ld",
                long(static_cast<std::int16_t>(valueIndex)));
        return;
    }
    const int v = pressedValue(pressed, valueIndex);
    // The switch shows the opposite of the pressed value at once; UpdateControlRoomSources later
    // sets it to what the unit reports. In intercancel mode the switch is left alone here.
    if (!_intercancelDetected)
        pressed.setCurrentValue(switchValue(v < 1));
    // The gap is measured between presses of any known Control Room entries, not of the same
    // switch. The first press is measured from kNever and so cannot be a burst.
    const std::int64_t pressTime = now();
    const std::int64_t d = pressTime - _lastSourcePress;
    _lastSourcePress = pressTime;
    const bool burst = d <= kPressBurstMicroseconds;
    // A second event 20000 microseconds after the first counts as sources pressed together, so the
    // unit is told to sum before the source is sent; one after 40000 does not.
    if (burst && !_intercancelDetected)
        advanced->setSourceSelectMode(1);

    const int source = entity->sourceId();
    if (burst) {
        if (source < 0)
            return;
        // Two events this close, the second with an off value, are the mark of intercancel mode.
        // The flag is never cleared again, so the warning appears once.
        if (v <= 0 && !_intercancelDetected) {
            surfaceWarning("WARNING: Intercancel mode is selected for sources !",
                           "It should be disabled it on the main Eucon application.Please restart this Sorvane "
                           "application.");
            logLine(LogWarning, "[hardware/eucon] Detected intercancel mode for sources !");
            _intercancelDetected = true;
        }
        // Takes back the summing requested above, or any earlier one, so that the source sent
        // below is handled in toggle mode.
        if (v <= 0)
            advanced->setSourceSelectMode(0);
    }
    // A listenback entry without an input names no source.
    if (source < 0)
        return;
    // The cast relies on the check above: -1 would become a huge unsigned number.
    advanced->setMainSource(static_cast<unsigned>(source));
    logLine(LogInformation, "[hardware/eucon] Control Room source request to %ld val:%d", long(source), v > 0);
}

void EuMonitorEntities::SurfSetMainSourceSelectMode(EuPrimitiveControl pressed, int valueIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    // The answer to the switch gives the new state, which is then sent without waiting for the
    // unit's own report.
    const bool sum = answerPress(pressed, valueIndex);
    logLine(LogInformation, "[hardware/eucon] Main source selection mode set to %s", sum ? "sum" : "toggle");
    advanced->setSourceSelectMode(sum ? 1 : 0);
}

void EuMonitorEntities::SurfSetPhonesMute(EuPrimitiveControl pressed, int valueIndex)
{
    const auto advanced = advancedMonitoring();
    if (!advanced)
        return;
    const bool mute = answerPress(pressed, valueIndex);
    logLine(LogInformation, "[hardware/eucon] Phones Mute value set to %ld", long(mute));
    advanced->setPhoneMute(mute);
}

} // namespace Sorvane::Communication::Hardware::EuCon
