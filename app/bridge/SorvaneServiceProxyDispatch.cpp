// The service proxy's side of the core's messages: decoding into records and applying them, connection
// statuses and update progress. Main thread only.

#include "bridge/SorvaneServiceProxy.h"

#include "bridge/ICoreBridge.h"

#include "model/Prefs.h"

#include "service/sorvane_messages.h"

#include "foundation/JsonReader.h"
#include "foundation/Strings.h"

#include <glib.h>

#include <charconv>
#include <cstdio>

namespace Sorvane::App {

namespace Key = Messages::Key;

namespace {

void logWarning(const std::string& text)
{
    // The text goes in as an argument of a fixed format, because it often quotes a received
    // message, and a percent sign in that would otherwise be read as a conversion.
    g_warning("[ui/service] %s", text.c_str());
}

std::string excerpt(const std::string& text)
{
    constexpr std::size_t limit = 200;
    // The cut is made at a byte count, so it can fall inside a multi-byte UTF-8 character; that is
    // why the shortened text passes through repairUtf8 before the dots are added. A text of
    // exactly 200 bytes is returned unchanged, one of 201 is cut.
    return text.size() <= limit ? text : Platform::Json::repairUtf8(text.substr(0, limit)) + "...";
}

// A text that is a whole decimal integer, else -1 (which no unit has).
std::int64_t decimalOrNone(const std::string& text)
{
    std::int64_t value = -1;
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and stops at the first character that is not part of the number,
    // so the end position has to be checked as well as the error. "42" gives 42; "42a" stops at
    // the "a" and gives -1; " 42", "+42", an empty text and a number too large for 64 bits give -1
    // too.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end)
        return -1;
    return value;
}

// Takes a fraction, not a percentage, and adds no percent sign: 0.4567 becomes "45.67". The size
// passed to snprintf cuts an absurdly large value short instead of overrunning the buffer.
std::string percent(double fraction)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", fraction * 100.0);
    return text;
}

// Shared by the download, upload and verifyInstall kinds. The handler need not be told which one
// arrived, since the record carries its own key and handleUpdateProgress branches on that.
bool updateProgress(SorvaneServiceProxy& proxy, const JsonUpdatesValue& update)
{
    proxy.handleUpdateProgress(update);
    return true;
}

} // namespace

// An array is a discovery list and anything else goes through the dispatch table. objectWillChange
// is sent once per message, and only when the handler returned true; a dropped or unknown message
// therefore causes no refresh, and neither does a list, which is merely stored here.
void SorvaneServiceProxy::handleServiceMessage(const std::string& text)
{
    if (text.empty())
        return;
    auto parsed = parseMessage(text);
    if (!parsed) {
        logWarning("Service message is not JSON, dropped: " + excerpt(text));
        return;
    }
    if (parsed->is_array()) {
        takeMachineList(*parsed);
        return;
    }
    if (dispatch(*parsed))
        objectWillChange.send();
}

void SorvaneServiceProxy::takeMachineList(const nlohmann::json& list)
{
    // One damaged entry must not cost the user the other units: it alone is left out.
    std::vector<MachinePtr> machines;
    for (const auto& entry : list) {
        if (MachinePtr machine = Machine::fromJson(entry))
            machines.push_back(std::move(machine));
        else
            logWarning("Unit list entry dropped, it lacks a required field: " + excerpt(entry.dump()));
    }
    // The list is replaced as a whole, so units absent from the new message disappear from it. An
    // empty array is a valid result: it empties the list and still marks it dirty.
    tempMachines_ = std::move(machines);
    dirtyList_ = true;
}

namespace {

using Handler = std::function<bool(SorvaneServiceProxy&, const nlohmann::json&)>;

// Decodes the message as its kind's record, then applies it. A message of a known kind whose record does not
// decode is dropped with a warning; it reaches no unit.
template <class Record, class Apply>
Handler decoded(Apply apply)
{
    // The returned handler holds its own copy of the apply step, since the dispatch table keeps it
    // long after this call has returned. Returning false for a record that does not decode is what
    // keeps handleServiceMessage from announcing a change.
    return [apply](SorvaneServiceProxy& proxy, const nlohmann::json& json) {
        std::optional<Record> record = Record::fromJson(json);
        if (!record) {
            logWarning("Service message dropped, a member is missing or of the wrong type: " + excerpt(json.dump()));
            return false;
        }
        return apply(proxy, *record);
    };
}

// The record's value written into one published property of every unit the message names.
template <class Record, class T>
Handler unitValue(Platform::Published<T> Machine::*property)
{
    // The property is a pointer to member, so one template serves flags, numbers and texts alike,
    // provided that the record has srpid and value members. When no unit matches, nothing is
    // written, yet the message still counts as handled and objectWillChange is sent.
    return decoded<Record>([property](SorvaneServiceProxy& proxy, const Record& r) {
        for (const auto& m : proxy.machinesWithSrpid(r.srpid))
            ((*m).*property).set(r.value);
        return true;
    });
}

// A list of every unit the message names, emptied and then grown entry by entry, as the screens expect.
template <class Record, class Entry>
Handler unitList(Platform::Published<std::vector<Entry>> Machine::*property)
{
    return decoded<Record>([property](SorvaneServiceProxy& proxy, const Record& r) {
        for (const auto& m : proxy.machinesWithSrpid(r.srpid)) {
            auto& list = (*m).*property;
            // Observers see the intermediate stages: a message with three entries publishes four
            // times, with 0, 1, 2 and 3 entries. The first step also means that a message without
            // entries leaves an empty list, not the old one.
            list.set({});
            for (const auto& entry : r.values)
                list.modify([&](std::vector<Entry>& values) { values.push_back(entry); });
        }
        return true;
    });
}

Handler unitCurrent(Platform::Published<KeyValueObject> Machine::*property)
{
    return decoded<JsonCurrentValue>([property](SorvaneServiceProxy& proxy, const JsonCurrentValue& r) {
        for (const auto& m : proxy.machinesWithSrpid(r.srpid))
            ((*m).*property).set(KeyValueObject{r.id, r.name});
        return true;
    });
}

} // namespace

// One handler per message kind, found by the message's "key" (one look-up per message).
const std::unordered_map<std::string_view, std::function<bool(SorvaneServiceProxy&, const nlohmann::json&)>>&
SorvaneServiceProxy::dispatchTable()
{
    using P = SorvaneServiceProxy;
    // Built at the first call and shared by all proxies, which is why handlers capture no proxy
    // and receive it as a parameter. The keys are string views, so the text behind them must live
    // as long as the table. Lambdas written inside this member function may touch the proxy's
    // private members; the helpers above it are limited to the public ones.
    static const std::unordered_map<std::string_view, Handler> table = {
        {Key::dnssdError, decoded<JsonErrorValue>([](P& proxy, const JsonErrorValue&) {
             // The record's content is not used, but it must still decode for the message to be
             // shown.
             proxy.message_.set("Failed to browse network: Bonjour service not running. Please check your Bonjour "
                                "installation and service settings.");
             return true;
         })},
        {Key::socket, decoded<JsonConnexionValue>([](P& proxy, const JsonConnexionValue& r) {
             proxy.handleSocketStatus(r.socketUUID, r.status, r.error, r.connectMode);
             return true;
         })},
        {Key::initialization,
         decoded<JsonMonitoringValue>([](P& proxy, const JsonMonitoringValue& r) { return proxy.applyInitialization(r); })},
        {Key::euCon, decoded<JsonEuConValue>([](P& proxy, const JsonEuConValue& r) {
             proxy.setEuConStatus(r.value, r.version);
             return true;
         })},
        {Key::codecLabel, unitValue<JsonStringValue>(&Machine::currentCodec)},
        {Key::upmixerLabel, unitValue<JsonStringValue>(&Machine::currentUpmixer)},
        {Key::remote_midi, decoded<JsonUSBRemoteValue>([](P& proxy, const JsonUSBRemoteValue& r) {
             proxy.setRemoteMIDIStatus(r.value);
             return true;
         })},
        {Key::remote_socket, decoded<JsonUSBRemoteValue>([](P& proxy, const JsonUSBRemoteValue& r) {
             proxy.setRemoteSocketStatus(r.value);
             return true;
         })},
        {Key::listeningFormat, unitValue<JsonUIntValue>(&Machine::currentListeningFormatId)},
        {Key::isMuted, unitValue<JsonBoolValue>(&Machine::isMuted)},
        {Key::isDimed, unitValue<JsonBoolValue>(&Machine::isDimed)},
        {Key::isBypassed, unitValue<JsonBoolValue>(&Machine::isBypassed)},
        {Key::IMAXEngaged, unitValue<JsonBoolValue>(&Machine::IMAXEngaged)},
        {Key::isTalkback, unitValue<JsonBoolValue>(&Machine::isTalkback)},
        {Key::isTalkback2, unitValue<JsonBoolValue>(&Machine::isTalkback2)},
        // Written into the unit the message names, never into whichever unit (or the placeholder) happens to be
        // connected.
        {Key::volume, decoded<JsonDisplayValue>([](P& proxy, const JsonDisplayValue& r) {
             for (const auto& m : proxy.machinesWithSrpid(r.srpid)) {
                 // Value and display text arrive in one record and are set together, which the
                 // single-property helper cannot do.
                 m->volume.set(r.value);
                 m->displayVolume.set(r.displayValue);
             }
             return true;
         })},
        {Key::volumeMax, unitValue<JsonFloatValue>(&Machine::maxVolume)},
        {Key::volumeRecallReference, unitValue<JsonFloatValue>(&Machine::volumeRecallReference)},
        {Key::audioStatus, decoded<JsonAudioStatusValue>([](P& proxy, const JsonAudioStatusValue& r) {
             for (const auto& m : proxy.machinesWithSrpid(r.srpid)) {
                 m->clockMode.set(r.master ? "Master" : "Slave");
                 m->samplingRate.set(r.samplingRate);
                 m->clockStatus.set(r.syncError ? "Locked" : "Not Locked");
             }
             return true;
         })},
        {Key::presets, unitList<JsonListValue>(&Machine::presets)},
        {Key::profiles, unitList<JsonListValue>(&Machine::profils)},
        {Key::speakersSets, unitList<JsonListValue>(&Machine::speakersSets)},
        {Key::listeningFormats, unitList<JsonUnsignedListValue>(&Machine::listeningFormats)},
        {Key::currentProfil, unitCurrent(&Machine::currentProfil)},
        {Key::currentSpeakerSet, unitCurrent(&Machine::currentSpeakerSet)},
        {Key::currentPreset, decoded<JsonCurrentPresetValue>([](P& proxy, const JsonCurrentPresetValue& r) {
             for (const auto& m : proxy.machinesWithSrpid(r.srpid)) {
                 m->currentPreset.set(KeyValueObject{r.id, r.name});
                 // One loading flag drives both properties, so the unit turns busy when a preset
                 // starts to load and is released by the later message that reports loading as
                 // false. An initialization record clears isBusy as well.
                 m->currentPresetIsLoading.set(r.loading);
                 m->isBusy.set(r.loading);
             }
             return true;
         })},
        {Key::checkUpdates, decoded<JsonCheckUpdatesValue>([](P& proxy, const JsonCheckUpdatesValue& r) {
             proxy.handleCheckUpdates(r);
             return true;
         })},
        {Key::checkSecureUpdates, decoded<JsonCheckSecureUpdatesValue>([](P& proxy, const JsonCheckSecureUpdatesValue& r) {
             proxy.handleCheckSecureUpdates(r);
             return true;
         })},
        {Key::download, decoded<JsonUpdatesValue>(updateProgress)},
        {Key::upload, decoded<JsonUpdatesValue>(updateProgress)},
        {Key::verifyInstall, decoded<JsonUpdatesValue>(updateProgress)},
        {Key::backup, decoded<JsonBackupValue>([](P& proxy, const JsonBackupValue& r) {
             // Backup state belongs to the connected unit; after the unit has gone it has nowhere to go, and the
             // state of a backup of another unit, started before the user connected elsewhere, is not this one's.
             const MachinePtr& m = proxy.connectedWith_.get();
             // The message counts as another unit's only if both ids are known and differ. With an
             // id missing on either side it is applied to the connected unit: record 7 against
             // unit 9 is ignored, while a record without an id is accepted.
             const bool otherUnit = r.srpid && m->srpid && *m->srpid != *r.srpid;
             if (m->id != Machine::noMachine()->id && !otherUnit) {
                 // States 0 and 4 mark the backup as running and any other state ends it; progress
                 // and message are stored either way.
                 m->isBackuping.set(r.state == 0 || r.state == 4);
                 m->backupProgress.set(r.progress);
                 m->backupMessage.set(r.message);
             }
             return true;
         })},
        {Key::cacheSize, decoded<JsonCacheSizeValue>([](P& proxy, const JsonCacheSizeValue& r) {
             // Both forms are published at every report; the comparison below spares only the
             // stored setting.
             proxy.cacheSize_.set(r.value);
             proxy.displayCacheSize_.set(r.displayValue);
             // The core reports the size at every start: an unchanged one is not written to disk again.
             if (proxy.prefs_.cacheSize.get() != r.displayValue)
                 proxy.prefs_.cacheSize.set(r.displayValue);
             return true;
         })},
    };
    return table;
}

bool SorvaneServiceProxy::dispatch(const nlohmann::json& json)
{
    // find yields end() for JSON that is not an object, so a bare number or string is turned away
    // here like an object without a key. A key that is not a string is rejected before get_ref,
    // which would throw on it.
    const auto key = json.find(Messages::Member::key);
    if (key == json.end() || !key->is_string())
        return false;
    const auto& table = dispatchTable();
    const auto handler = table.find(key->get_ref<const std::string&>());
    // A kind without a handler is ignored without a warning, unlike a known kind whose record does
    // not decode.
    if (handler == table.end())
        return false;
    return handler->second(*this, json);
}

bool SorvaneServiceProxy::applyInitialization(const JsonMonitoringValue& r)
{
    // The unit is looked up by its socket because this record is what supplies its srpid, the id
    // that most other handlers use to find their units. A record for an unknown socket changes
    // nothing and returns false.
    MachinePtr m = machineWithSocketUUID(r.socketUUID);
    if (!m)
        return false;
    m->advancedMonitoring.set(r.advancedMonitoringEnabled);
    m->srpid = r.srpid;
    m->version = r.version;
    // An unknown model id costs only the model: the previous classId stays and the rest of the
    // record is still applied. The model matters later, when handleCheckSecureUpdates picks which
    // installed version to compare.
    if (auto model = Machine::hlxTypeFrom(r.classId))
        m->classId = *model;
    else
        logWarning("Unit reports unknown model id " + std::to_string(r.classId) + "; model kept");
    // Only status 1 makes the unit initialized, but any status ends the busy state, so a failed
    // initialization does not leave the unit busy.
    m->isInitialized.set(r.status == 1);
    m->isBusy.set(false);
    m->systemRelease = r.systemRelease;
    m->systemType = r.systemType;
    // Comes last so that the check starts with the srpid, model, version and system release of
    // this record already stored.
    if (r.status == 1)
        checkUpdate(m);
    return true;
}

void SorvaneServiceProxy::handleCheckUpdates(const JsonCheckUpdatesValue& reply)
{
    // The srpid arrives as text here. Text that is not a whole number becomes -1, which matches no
    // unit, so such a reply updates nothing.
    for (const auto& m : machinesWithSrpid(decimalOrNone(reply.machine.srpid))) {
        m->isSoftwareUpdateAvailable.set(reply.system.update_available);
        m->newSoftwareVersion.set(reply.system.release);
    }
}

void SorvaneServiceProxy::handleCheckSecureUpdates(const JsonCheckSecureUpdatesValue& reply)
{
    for (const auto& m : machinesWithSrpid(reply.srpid)) {
        // The reply itself counts as an available update; whether it is newer than what is
        // installed is settled separately below, in isSoftwareUpdateUpToDate.
        m->isSoftwareUpdateAvailable.set(true);
        m->newSoftwareVersion.set(reply.targetSystemVersion);
        m->newSoftwareVersionReleaseNotesUrl.set(reply.targetSystemVersionChangeLog);
        m->isSoftwareUpdateInProgress.set(reply.isSoftwareUpdateInProgress);
        m->isSoftwareUpdateDownloaded.set(reply.isSoftwareUpdateDownloaded);
        // Tested after the flag has been taken from this same reply. While an update is running,
        // the message belongs to handleUpdateProgress and must not be overwritten by the general
        // notice.
        if (!m->isSoftwareUpdateInProgress.get())
            m->softwareUpdateMessage.set(text("SRMessageSoftwareAvailable"));
        // The ostra model is compared by its system release, the others by their version. Both may
        // be absent; a missing value on either side then counts as up to date, because there is
        // nothing to compare. Otherwise a result of 0 or more, meaning installed is equal or
        // newer, does.
        const auto& installed = m->classId == Machine::HlxType::ostra ? m->systemRelease : m->version;
        const auto& offered = m->newSoftwareVersion.get();
        if (!installed || !offered)
            m->isSoftwareUpdateUpToDate.set(true);
        else
            m->isSoftwareUpdateUpToDate.set(core_.compareVersions(installed->c_str(), offered->c_str()) >= 0);
    }
}

// The record's key names the step (download, upload or verifyInstall) and its status says what
// happened in it, so the same number can mean different things: status 0 ends a step, but only for
// verifyInstall does it end the whole update. Combinations without a branch leave the unit as it
// was.
void SorvaneServiceProxy::handleUpdateProgress(const JsonUpdatesValue& update)
{
    const std::string& step = update.key;
    const auto progress = static_cast<float>(update.progress);
    for (const auto& m : machinesWithSrpid(update.srpid)) {
        switch (update.status) {
        case 0:
            // After download and upload, isSoftwareUpdateInProgress stays on because another step
            // follows. Clearing it here would make the update look finished between two steps.
            if (step == "download") {
                m->softwareUpdateMessage.set(text("SRMessageWaitingForInstall"));
            } else if (step == "upload") {
                m->softwareUpdateMessage.set(text("SRMessageCheckingFile"));
            } else if (step == "verifyInstall") {
                m->softwareUpdateMessage.set(text("SRMessageRebootInProgress"));
                m->isSoftwareUpdateInProgress.set(false);
                m->softwareUpdateProgress.set(1.0f);
            }
            break;
        case 1:
            // The download's pending status sets the starting state of the update: cancellable,
            // progress 0 and in progress.
            if (step == "download") {
                m->softwareUpdateMessage.set(text("SRMessageUpdateIsPending"));
                m->isUpdatesCancellable.set(true);
                m->softwareUpdateProgress.set(0.0f);
                m->isSoftwareUpdateInProgress.set(true);
            }
            break;
        case 2:
            if (step == "download")
                m->softwareUpdateMessage.set(text("SRMessageDownloadingUpdate %@"));
            else if (step == "upload")
                m->softwareUpdateMessage.set(text("SRMessageInstallUpdate %@"));
            // Once verification and installation begin, the update can no longer be cancelled, and
            // progress becomes -1, outside the 0 to 1 range used for measured progress. Download
            // and upload start again from 0 and stay cancellable.
            if (step == "verifyInstall") {
                m->isUpdatesCancellable.set(false);
                m->softwareUpdateProgress.set(-1.0f);
            } else {
                m->isUpdatesCancellable.set(true);
                m->softwareUpdateProgress.set(0.0f);
            }
            m->isSoftwareUpdateInProgress.set(true);
            break;
        case 3:
            if (step == "download")
                m->softwareUpdateMessage.set(text("SRMessageDownloadingUpdate %@", {percent(update.progress)}));
            else if (step == "upload")
                m->softwareUpdateMessage.set(text("SRMessageInstallUpdate %@", {percent(update.progress)}));
            // The same fraction feeds both outputs: 0.4567 shows as 45.67 in the text and is
            // published as 0.4567. For verifyInstall the text stays as it was and only the number
            // moves.
            m->softwareUpdateProgress.set(progress);
            break;
        case 4:
            if (step == "download")
                m->softwareUpdateMessage.set(text("SRMessageVerifyFileIntegrity"));
            break;
        case 5:
            if (step == "verifyInstall")
                m->softwareUpdateMessage.set(text("SRMessageInstallationStart"));
            break;
        case 6:
            if (step == "verifyInstall")
                m->softwareUpdateMessage.set(text("SRMessageInstallingUpdate"));
            break;
        case 100:
        case 101:
        case 102:
        case 103:
            // Four endings that differ only in their text; status 100 alone adds the error number.
            // The shared lines below end the update whatever step it was in, and turn cancelling
            // back on, which verifyInstall may have turned off.
            if (update.status == 100)
                m->softwareUpdateMessage.set(text("SRMessageUpdateError %i", {std::to_string(update.errno_)}));
            else if (update.status == 101)
                m->softwareUpdateMessage.set(text("SRMessageFileIntegrityFail"));
            else if (update.status == 102)
                m->softwareUpdateMessage.set(text("SRMessageInstallFail"));
            else
                m->softwareUpdateMessage.set(text("SRMessageInstallationCancelled"));
            m->isSoftwareUpdateInProgress.set(false);
            m->softwareUpdateProgress.set(1.0f);
            m->isUpdatesCancellable.set(true);
            break;
        default:
            break;
        }
    }
}

// Works in two passes: the first records the status, message and flags, the second reacts by
// reconnecting or disconnecting. Keep that order, since the reactions call methods that act on the
// same unit and should find its state already updated. A status for a socket that no unit owns is
// ignored.
void SorvaneServiceProxy::handleSocketStatus(const std::string& socketUUID, std::int64_t status,
                                             const std::string& error, std::int64_t connectMode)
{
    MachinePtr machine = machineWithSocketUUID(socketUUID);
    if (!machine)
        return;
    // Any status, success or failure, ends the connecting state; the telnet retry further down
    // starts a new attempt after this.
    machine->isConnecting.set(false);
    if (auto mode = Machine::connexionModeFrom(connectMode))
        machine->connectMode = *mode;
    else
        logWarning("Connection status with unknown mode " + std::to_string(connectMode) + "; mode kept");
    // After the unit closed the link (2), the disconnect asked for then finds it gone: the core reports 200 alone,
    // or 104 first. Either is the end of that disconnection, not a reset by the user.
    const bool unitClosed = machine->socketStatusCode == 2;
    // Overwritten only after unitClosed has been taken from the old code; swapping the two would
    // make unitClosed describe the status being handled now.
    machine->socketStatusCode = status;

    switch (status) {
    case 0: {
        // Stored after the mode has been updated above, and only for status 0, so a failed attempt
        // does not replace the last unit.
        prefs_.lastMachine.set(machine);
        std::string legacy = machine->connectMode == Machine::ConnexionMode::telnet ? text("(Legacy Mode)") : "";
        machine->message.set(text("SRMessageConnected %@ %@", {machine->name, legacy}));
        break;
    }
    case 100:
        machine->message.set(text("SRMessageDisconnectedFrom %@", {machine->name}));
        break;
    case 102:
    case 105:
        machine->message.set(text("SRMessageConnectError %@", {error}));
        break;
    case 103:
        machine->message.set(text("SRMessageResetByPeer"));
        break;
    case 104:
        // Example: codes 2, 104, 200. At 104 the previous code is 2, so the text says
        // disconnected. At 200 the previous code is 104, unitClosed is false and that text stays.
        // With 2 followed directly by 200, the 200 branch sets the same text itself.
        machine->message.set(unitClosed ? text("SRMessageDisconnectedFrom %@", {machine->name})
                                        : text("SRMessageResetByUser"));
        break;
    case 200:
        if (unitClosed)
            machine->message.set(text("SRMessageDisconnectedFrom %@", {machine->name}));
        if (connectedWith_.get()->id == machine->id)
            connectedWith_.set(Machine::noMachine());
        break;
    default:
        break;
    }
    // Published for every known unit, connected or not. A status without a text of its own, such
    // as 1 or 2, repeats the unit's previous message.
    message_.set(machine->message.get());

    // Codes 0, 1 and 2 count as connected, 100 and above do not. Flags are published only on a
    // change. Losing the connection also clears isInitialized, so after reconnecting the unit
    // needs a new initialization record with status 1.
    const bool connected = status < 100;
    if (machine->isConnected.get() != connected) {
        machine->isConnected.set(connected);
        if (!connected)
            machine->isInitialized.set(false);
    }
    // A status 0 on a new connection usually does not clear this flag yet, since isInitialized is
    // set only by the initialization record; a later status below 100 then does. A failure with
    // 102 clears it at once.
    if (status == 102 || (connected && machine->isInitialized.get()))
        connectionCancelBySystem_.set(false);

    switch (status) {
    case 105:
        // Only for the unit the user is connecting: a late refusal for an earlier unit must not take the
        // connection away from the one chosen since.
        if (machine->connectMode == Machine::ConnexionMode::webSocket && connectedWith_.get()->id == machine->id) {
            // Telnet for this attempt only: the user's choice stays what is stored and what the next
            // attempt by the user tries first.
            if (!machine->chosenConnectMode)
                machine->chosenConnectMode = Machine::ConnexionMode::webSocket;
            // Set before startConnection so that the new attempt uses telnet. It also bounds the
            // retries: a further 105 that reports telnet mode no longer passes the webSocket test
            // above.
            machine->connectMode = Machine::ConnexionMode::telnet;
            startConnection(machine);
        }
        break;
    // Only the connected unit's own socket may end the connection: disconnectMachine acts on connectedWith.
    case 2:
        if (connectedWith_.get()->id == machine->id)
            disconnectMachine(false);
        break;
    case 1:
        // Status 1 alone does not end the connection; the core must also have been without a
        // message for more than 30000 ms. At 30000 exactly the link is kept, at 30001 it is
        // dropped.
        if (connectedWith_.get()->id == machine->id && core_.msSinceLastMessage() > 30000)
            disconnectMachine(false);
        break;
    default:
        break;
    }
}

} // namespace Sorvane::App
