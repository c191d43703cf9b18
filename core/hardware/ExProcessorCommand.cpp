/*
 * Lets a control surface load a unit's presets, profiles and snapshots and flip its monitoring
 * functions. Initialize registers the switch arrays and fills the one with the fixed toggles;
 * UpdateProcessor fills the other three from the unit's lists and runs again through the update
 * queue when a list changes. A press comes back in onPrimitive as an array number and a switch
 * index, which is matched against the index each switch was given when it was pushed. The arrays,
 * the switch objects and those stored indexes must therefore change together, under the
 * processor's mutex.
 */
#include "hardware/ExProcessorCommand.h"

#include "base/Logger.h"
#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "monitoring/MonitoringPresetsChangeNotification.h"
#include "monitoring/MonitoringProfilesChangeNotification.h"
#include "monitoring/MonitoringSnaphotChangeNotification.h"

namespace Sorvane::Communication::Hardware::EuCon {

namespace {

// Indexed by Array, so the order must follow that enum. Each text also serves as the array's
// persistence ID, so rewording one changes both.
constexpr const char* kArrayNames[] = {"Sorvane Presets", "Sorvane Profiles", "Sorvane Snapshots", "Monitoring"};
// Indexed by Toggle. The assertion below catches a missing or extra name, but not two names in the
// wrong order.
constexpr const char* kToggleNames[] = {"Bass Management", "Mute",      "Dim",         "Bypass",
                                        "Next Speaker Set", "Talkback1", "Talkback2",   "AES Insert",
                                        "AFL/PFL source",  "Solo Front", "Solo Surround", "Solo Height"};
static_assert(std::size(kToggleNames) == ExProcessorCommand::ToggleCount);

// A switch of a key-command array: on and off, latching.
void setUpSwitch(EuPresetSwitch& control, const std::string& name, const std::string& persistenceId)
{
    control.setAttribute(EuCommon::kAttributeName, name);
    control.setPersistenceID(persistenceId);
    EuPrimitiveControl primitive = control.primitive(0);
    primitive.initialize(0, 1);
    primitive.setSwitchMode(0);
}

} // namespace

// The arrays and switches are built in the initialiser list, before the body begins to observe, so
// a list notification cannot meet unmade controls.
ExProcessorCommand::ExProcessorCommand(const EuConContext& context)
    : EuProcessor(context.library),
      EuMonitorSorvane(*this, context),
      _arrays(makeControls<EuControlSwitchArray, 4>(context.library)),
      _toggles(makeControls<EuPresetSwitch, ToggleCount>(context.library))
{
    setAttribute(17, 3);
    setAttribute(48, 1);
    setAttribute(56, 1);
    setAttribute(kAttributeName, std::string("Key Commands"));
    setPersistenceID("SorvaneKeyCommands");
    // A unit's lists may come after its initialisation (a telnet unit sends them with its state): each list rebuilds
    // its switches, so that no switch loads a configuration of another unit.
    observe(*this, &ExProcessorCommand::onPresets);
    observe(*this, &ExProcessorCommand::onProfiles);
    observe(*this, &ExProcessorCommand::onSnapshots);
}

ExProcessorCommand::~ExProcessorCommand()
{
    // Done in the body because the arrays and switches are destroyed as soon as it ends.
    removeObservers();
}

void ExProcessorCommand::onPresets(const Poco::AutoPtr<Notification::MonitoringPresetsChangeNotification>&)
{
    // The three list handlers ask for the same work under the same key, since UpdateProcessor
    // reads all three lists anew whichever of them changed.
    post("lists", [this] { UpdateProcessor(); });
}

void ExProcessorCommand::onProfiles(const Poco::AutoPtr<Notification::MonitoringProfilesChangeNotification>&)
{
    post("lists", [this] { UpdateProcessor(); });
}

void ExProcessorCommand::onSnapshots(const Poco::AutoPtr<Notification::MonitoringSnaphotChangeNotification>&)
{
    post("lists", [this] { UpdateProcessor(); });
}

void ExProcessorCommand::Initialize()
{
    std::lock_guard lock(mutex());
    logLine(LogInformation, "[hardware/eucon] Initialize (Command)");
    const auto client = monitoring();
    const auto advanced = advancedMonitoring();
    // Indexed by Array. Presets and the monitoring array are registered even without a client;
    // profiles and snapshots depend on what the unit reports at this moment.
    const bool registered[] = {true, client && client->hasProfiles(), advanced && advanced->hasMonitoringPresets(),
                               true};
    for (int array = 0; array < 4; ++array) {
        if (!registered[array])
            continue;
        EuControlSwitchArray& control = _arrays[static_cast<std::size_t>(array)];
        // The ID is the Array value, the number that onPrimitive compares its control argument
        // with.
        control.setId(array);
        control.setAttribute(kAttributeName, std::string(kArrayNames[array]));
        control.setPersistenceID(kArrayNames[array]);
        control.setAttribute(56, 1);
        addControl(control);
    }

    const bool speakerSets = advanced && advanced->hasSpeakerSets();
    const bool speakerFunctions = client && client->hasSpeakerFunctions();
    for (int toggle = 0; toggle < ToggleCount; ++toggle) {
        // The comparisons rest on the order of the Toggle enum: 0 to 3 are offered to any unit, 4
        // to 8 need speaker sets and 9 to 11 need speaker functions. Dim (2) is thus there without
        // a client, while AesInsert (7) needs speaker sets.
        const bool offered = toggle <= Bypass || (toggle <= AflPflSource ? speakerSets : speakerFunctions);
        if (!offered)
            continue;
        EuPresetSwitch& control = _toggles[static_cast<std::size_t>(toggle)];
        setUpSwitch(control, kToggleNames[toggle], kToggleNames[toggle]);
        control.setConfiguration(toggle);
        // Skipped toggles leave no gap, so a switch's place can differ from its Toggle value: with
        // speaker functions but no speaker sets, SoloFront (9) is pushed fifth. The stored index
        // is what toggle() later searches for.
        if (const auto index = _arrays[Monitoring].pushBack(control))
            control.setArrayIndex(*index);
    }
}

void ExProcessorCommand::UpdateProcessor()
{
    std::lock_guard lock(mutex());
    logLine(LogInformation, "[hardware/eucon] UpdateProcessor (Command)");
    for (int array = Presets; array <= Snapshots; ++array) {
        auto& switches = _configurationSwitches[static_cast<std::size_t>(array)];
        // The index to remove is read from the switch itself, so this must come before clear()
        // destroys the switches.
        for (const auto& control : switches)
            _arrays[static_cast<std::size_t>(array)].remove(control->arrayIndex());
        switches.clear();
    }

    const auto client = monitoring();
    const auto advanced = advancedMonitoring();
    // A list stays empty when there is no client or the unit lacks that feature; its array then
    // ends up without switches instead of keeping those of the previous unit.
    Monitoring::PresetTable lists[3];
    if (client) {
        lists[Presets] = client->presets();
        if (client->hasProfiles())
            lists[Profiles] = client->profiles();
    }
    if (advanced && advanced->hasMonitoringPresets())
        lists[Snapshots] = advanced->monitoringPresets();

    for (int array = Presets; array <= Snapshots; ++array) {
        for (const auto& [number, name] : lists[array]) {
            auto control = std::make_unique<EuPresetSwitch>(library());
            // The persistence ID comes from the number, not the name: entry 7 called "Film" gets
            // the ID "7" and keeps it when renamed.
            setUpSwitch(*control, name, std::to_string(number));
            control->setConfiguration(number);
            if (const auto index = _arrays[static_cast<std::size_t>(array)].pushBack(*control))
                control->setArrayIndex(*index);
            // Only the pointer moves here; the switch keeps its address, even when the vector
            // grows later.
            _configurationSwitches[static_cast<std::size_t>(array)].push_back(std::move(control));
        }
    }
}

void ExProcessorCommand::onPrimitive(int action, int control, std::uint16_t, EuValueRecord& record)
{
    // The value itself is not looked at: each value change on a switch counts as one request.
    if (action != kEuActionValueChange)
        return;
    std::lock_guard lock(mutex());
    if (control >= Presets && control <= Snapshots)
        loadConfiguration(control, record.switchIndex);
    else if (control == Monitoring)
        toggle(record.switchIndex);
}

// Turns a place in the array into the unit's own number. If the switch at index 2 carries
// configuration 7, a press on it in the preset array calls loadPreset(7). An index that no switch
// holds does nothing.
void ExProcessorCommand::loadConfiguration(int array, int switchIndex)
{
    const auto& switches = _configurationSwitches[static_cast<std::size_t>(array)];
    for (const auto& control : switches) {
        if (control->arrayIndex() != switchIndex)
            continue;
        const int number = control->configuration();
        logLine(LogInformation, "[hardware/eucon] Loading request for config type %zu value %zu",
                static_cast<std::size_t>(array), static_cast<std::size_t>(number));
        if (array == Snapshots) {
            if (const auto advanced = advancedMonitoring())
                advanced->loadMonitoringPreset(number);
        } else if (const auto client = monitoring()) {
            if (array == Presets)
                client->loadPreset(number);
            else
                client->setProfile(number);
        }
        return;
    }
}

void ExProcessorCommand::toggle(int switchIndex)
{
    int toggle = -1;
    // Requiring a stored index of at least 0 keeps a negative switchIndex from matching anything.
    for (std::size_t i = 0; i < _toggles.size(); ++i)
        if (_toggles[i].arrayIndex() >= 0 && _toggles[i].arrayIndex() == switchIndex)
            toggle = static_cast<int>(i);
    const auto client = monitoring();
    if (toggle < 0 || !client)
        return;
    const auto advanced = advancedMonitoring();
    // The new state is the opposite of what the client reports now, not of a state kept here, so a
    // press is right even after the function was changed elsewhere. The cases listed first need
    // only the basic client.
    switch (toggle) {
    case BassManagement: client->setBassManagement(!client->isBassManagementEnabled()); break;
    case Mute: client->setMute(!client->isMuted()); break;
    case Dim: client->setDim(!client->isDimmed()); break;
    case Bypass: client->setBypass(!client->isBypassed()); break;
    case SoloFront: client->setFrontSolo(!client->isFrontSolo()); break;
    case SoloSurround: client->setSurroundSolo(!client->isSurroundSolo()); break;
    case SoloHeight: client->setHeightSolo(!client->isHeightSolo()); break;
    default:
        // The speaker-set switches stay on the surface after a change to a unit without them.
        if (!advanced)
            return;
        switch (toggle) {
        case NextSpeakerSet: advanced->nextSpeakerSet(); break;
        case Talkback1: advanced->setTalkback(!advanced->isTalkbackActive()); break;
        case Talkback2: advanced->setTalkback2(!advanced->isTalkback2Active()); break;
        case AesInsert: advanced->setAltInput(!advanced->isAltInput()); break;
        case AflPflSource: advanced->setAflInput(!advanced->isAflInput()); break;
        default: break;
        }
    }
}

} // namespace Sorvane::Communication::Hardware::EuCon
