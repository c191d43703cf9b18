#include "persistance/WebSocketPersistanceMonitoringClient.h"

#include "unit/Version.h"
#include "ogf/ogf_convert.h"
#include "base/Logger.h"

#include <Poco/Delegate.h>
#include <Poco/Exception.h>
#include <Poco/Net/WebSocket.h>
#include <Poco/Timestamp.h>

#include <chrono>
#include <vector>

namespace Sorvane::Communication::Persistance {

using Poco::Net::WebSocket;

namespace {

const char* typeName(int type)
{
    switch (type) {
    case PersistanceGet: return "GET";
    case PersistanceSub: return "SUB";
    case PersistanceUnsub: return "UNSUB";
    case PersistanceSet: return "SET";
    case PersistancePub: return "PUB";
    default: return "?";
    }
}

// An owned tree read from a record's payload, or null when it is not JSON.
Poco::AutoPtr<OgfObject> parsePayload(const std::string& json)
{
    const ogf_convert_options options{OGF_CONVERT_NO_ROOT, nullptr};
    ogf_t* node = nullptr;
    if (ogf_json_import(nullptr, json.data(), json.size(), &node, &options) != 0 || !node)
        return {};
    Poco::AutoPtr<OgfObject> object(new OgfObject(node, true));
    ogf_unref(node);
    return object;
}

std::vector<std::string> stringArray(const OgfObject& tree, const std::string& path)
{
    std::vector<std::string> values;
    const _ogf_t* array = tree.getStringArray(path);
    if (!array)
        return values;
    const int32_t count = ogf_array_dim(array, 1);
    const auto* texts = static_cast<char* const*>(ogf_array_data(array));
    for (int32_t i = 0; texts && i < count; ++i)
        if (texts[i])
            values.emplace_back(texts[i]);
    return values;
}

} // namespace

WebSocketPersistanceMonitoringClient::WebSocketPersistanceMonitoringClient(std::size_t bufferSize)
    : WebSocketClient(bufferSize)
{
    socketEvent += Poco::delegate(this, &WebSocketPersistanceMonitoringClient::onSocketEvent);
}

WebSocketPersistanceMonitoringClient::~WebSocketPersistanceMonitoringClient()
{
    haltReactor();
    socketEvent -= Poco::delegate(this, &WebSocketPersistanceMonitoringClient::onSocketEvent);
    failPending();
}

std::int64_t WebSocketPersistanceMonitoringClient::msSinceLastMessage() const noexcept
{
    const std::int64_t last = _lastReadTime.load();
    if (last == 0)
        return 0;
    const std::int64_t now = Poco::Timestamp().epochMicroseconds();
    return now > last ? (now - last) / 1000 : 0;
}

void WebSocketPersistanceMonitoringClient::touch() noexcept
{
    _lastReadTime.store(Poco::Timestamp().epochMicroseconds());
}

// ---------------------------------------------------------------------------------------------------------------
// Connection

bool WebSocketPersistanceMonitoringClient::connect(const std::string& host, const std::string& path, int port)
{
    return WebSocketClient::connect(host, path, port);
}

void WebSocketPersistanceMonitoringClient::onSocketEvent(const void*, const SocketClientArgs& args)
{
    switch (args.status) {
    case StatusConnected:
        // This handler comes before the owner's: the identification and the subscriptions are through before
        // the owner hears of the connection, as the user interface expects.
        try {
            connectSequence();
        } catch (const std::exception& error) {
            logLine(LogError, "[network/persistance] %s", error.what());
            failConnectSequence(error.what());
        }
        break;
    case StatusDisconnected:
        disconnectSequence();
        break;
    case StatusPeerClosed:
    case StatusError:
    case StatusReleased:
        // Nobody will answer any more: a waiting request fails now rather than at its time-out.
        failPending();
        break;
    default:
        break;
    }
}

void WebSocketPersistanceMonitoringClient::fireInitialization(std::uint8_t status)
{
    WebSocketPersistanceMonitoringArgs args{this, status};
    // Posted under the state lock, as the reactor posts the publications: Poco locks every observer for each post,
    // and an observer of this report reads the state, so both posters must take the two locks in the same order.
    std::lock_guard lock(stateMutex());
    // An observer that throws must not end the connect sequence half done.
    try {
        event.notify(this, args);
    } catch (const Poco::Exception& error) {
        logLine(LogError, "[network/persistance] %s", error.displayText().c_str());
    } catch (const std::exception& error) {
        logLine(LogError, "[network/persistance] %s", error.what());
    } catch (...) {
        logLine(LogError, "[network/persistance] Fatal Unknown Exception !");
    }
}

void WebSocketPersistanceMonitoringClient::connectSequence()
{
    setIdentification(false, false, 0, "", {}, "", "");
    clearMirror();

    Poco::AutoPtr<OgfObject> config;
    try {
        if (!get("/config", config) || !config) {
            failConnectSequence("The unit sent no configuration.");
            return;
        }
    } catch (const Poco::Exception& error) {
        logLine(LogError, "[network/persistance] %s", error.displayText().c_str());
        failConnectSequence("The unit did not answer GET /config.");
        return;
    }

    bool monitoringBased = false;
    bool homeCinema = false;
    int srpid = 0;
    std::string release;
    std::vector<std::string> idents;
    std::string systemRelease;
    std::string systemType;
    {
        // The reply is a tree of its own (see handleRecord); read under the lock like the rest of the state.
        std::lock_guard lock(stateMutex());
        const bool pryx = config->getInt("/setup/pryx", 0) != 0;
        monitoringBased = config->getBool("/setup/is_monitoring_based_machine", pryx);
        homeCinema = config->getInt("/setup/home_cinema", 0) != 0;
        srpid = config->getInt("/product_id", 0);
        release = config->getString("/release", "");
        idents = stringArray(*config, "/idents");
    }

    setIdentification(monitoringBased, homeCinema, srpid, release, {}, "", "");
    const int unitClass = classId();
    if (unitClass < 0 || unitClass == 22) {
        try {
            Poco::AutoPtr<OgfObject> eeprom;
            if (get("/system/pmu/eeprom", eeprom) && eeprom) {
                std::lock_guard lock(stateMutex());
                srpid = eeprom->getInt("/srpid", srpid);
            }
            Poco::AutoPtr<OgfObject> system;
            if (get("/system/info/system", system) && system) {
                std::lock_guard lock(stateMutex());
                systemRelease = system->getString("/system_release", "");
                systemType = system->getString("/system_type", "");
            }
        } catch (const Poco::Exception&) {
            // Older units lack these nodes; the identification goes on without them.
        }
    }
    setIdentification(monitoringBased, homeCinema, srpid, release, idents, systemRelease, systemType);
    logLine(LogInformation, "[network/persistance] Connect with Sorvane #%d", srpid);

    fireInitialization(InitializationIdentified);
    // Before the SUBs: their replies bring the unit's current selections.
    resetCurrentSelections();
    registerSubscriptions();

    Network::Version version;
    version.parse(release);
    Network::Version monitoringSince;
    monitoringSince.parse("4.0.12");
    const bool oldMonitoring = version < monitoringSince;
    std::string path;
    try {
        for (const auto& [id, entry] : subscriptionTable()) {
            if (!entry.subscribe)
                continue;
            path = entry.path;
            const bool wanted = monitoringBased ? !(oldMonitoring && entry.monitoring) : !entry.monitoring;
            if (wanted && !subscribe(entry.path)) {
                failConnectSequence("The unit did not take SUB " + path + ".");
                return;
            }
        }
    } catch (const Poco::Exception& error) {
        logLine(LogError, "[network/persistance] %s", error.displayText().c_str());
        failConnectSequence("The unit did not answer SUB " + path + ".");
        return;
    }

    fireInitialization(InitializationDone);
    setValue("/monitoring/remote/b_eucon_status", Poco::Any(true));
}

void WebSocketPersistanceMonitoringClient::failConnectSequence(const std::string& reason)
{
    // A link that is open but never initialised would leave the user waiting: it fails as a connect does, with
    // 102 and then 200 (after the status 0 being delivered). Nothing more when the connection is ending anyway.
    failFromAnyThread(reason);
}

void WebSocketPersistanceMonitoringClient::disconnectSequence()
{
    logLine(LogInformation, "[network/persistance] Disconnect !");
    const bool monitoringBased = isAdvancedMonitoringEnabled();
    for (const auto& [id, entry] : subscriptionTable())
        if (entry.subscribe && (monitoringBased || !entry.monitoring))
            unsubscribe(entry.path);
    setValue("/monitoring/remote/b_eucon_status", Poco::Any(false));
    setIdentification(false, false, srpid(), "", {}, systemRelease(), systemType());
    clearMirror();
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

bool WebSocketPersistanceMonitoringClient::sendMessage(PersistanceMessage& message)
{
    std::string path = message.path;
    std::string json;
    if (message.type == PersistanceSet) {
        if (!message.data || !persistanceSetPayload(message.path, *message.data, path, json))
            return false;
    }
    const std::string record = encodePersistanceRecord(message.type, path, json);
    const bool waits = message.type == PersistanceGet || message.type == PersistanceSub;
    if (!waits)
        return sendFrame(record.data(), record.size(), WebSocket::FRAME_BINARY);

    std::lock_guard request(_requestMutex);
    auto pending = std::make_shared<PendingReply>();
    pending->type = message.type;
    {
        std::lock_guard lock(_pendingMutex);
        _pending = pending;
    }
    const auto clear = [this, &pending] {
        std::lock_guard lock(_pendingMutex);
        if (_pending == pending)
            _pending.reset();
    };
    if (!isConnected() || !sendFrame(record.data(), record.size(), WebSocket::FRAME_BINARY)) {
        clear();
        return false;
    }
    std::unique_lock wait(pending->mutex);
    const bool released = pending->released.wait_for(wait, std::chrono::milliseconds(_replyTimeoutMs.load()),
                                                      [&pending] { return pending->done; });
    wait.unlock();
    clear();
    if (!released)
        throw Poco::TimeoutException();
    if (pending->failed)
        return false;
    message.data = pending->data;
    return true;
}

bool WebSocketPersistanceMonitoringClient::get(const std::string& path, Poco::AutoPtr<OgfObject>& out)
{
    logLine(LogInformation, "[network/persistance] <= GET %s", path.c_str());
    PersistanceMessage message{path, {}, PersistanceGet};
    if (!sendMessage(message) || !message.data)
        return false;
    out = message.data;
    return true;
}

bool WebSocketPersistanceMonitoringClient::subscribe(const std::string& path)
{
    logLine(LogInformation, "[network/persistance] <= SUB %s", path.c_str());
    PersistanceMessage message{path, {}, PersistanceSub};
    return sendMessage(message);
}

bool WebSocketPersistanceMonitoringClient::unsubscribe(const std::string& path)
{
    logLine(LogInformation, "[network/persistance] <= UNSUB %s", path.c_str());
    PersistanceMessage message{path, {}, PersistanceUnsub};
    return sendMessage(message);
}

bool WebSocketPersistanceMonitoringClient::write(const std::string& path, const Object& value)
{
    if (!isConnected() || !value)
        return false;
    if (!value->isHash() && !value->isList()) {
        // The mirror changes only when the unit's echo arrives: mute then unmute within one round trip must not
        // find the mirror still unmuted and drop the unmute. Until the echo, the unit will hold what was sent last.
        std::lock_guard lock(stateMutex());
        const auto now = std::chrono::steady_clock::now();
        auto sent = _unechoed.find(path);
        if (sent != _unechoed.end() && now - sent->second.at > std::chrono::milliseconds(_replyTimeoutMs.load())) {
            _unechoed.erase(sent); // never echoed: the mirror is all there is to go by
            sent = _unechoed.end();
        }
        const bool held = sent != _unechoed.end()
                              ? value->node() && sent->second.value->node() && sent->second.value->equals(*value)
                              : mirrorHolds(path, *value);
        if (held)
            return false;
        _unechoed[path] = {value, now};
    }
    PersistanceMessage message{path, value, PersistanceSet};
    return sendMessage(message);
}

void WebSocketPersistanceMonitoringClient::confirmEchoes(const std::string& path, const OgfObject& published)
{
    // Caller holds the state lock. An awaited SET ends when the unit publishes the value last sent; a different
    // value may be the echo of an earlier SET, with the last one still on its way.
    const bool root = path.empty() || path == "/";
    for (auto sent = _unechoed.begin(); sent != _unechoed.end();) {
        const std::string& target = sent->first;
        Object node;
        if (target == path)
            node = Object(new OgfObject(published.node(), false));
        else if (root)
            node = published.child(target);
        else if (target.compare(0, path.size(), path) == 0 && (target[path.size()] == '/' || target[path.size()] == '['))
            node = published.child(target.substr(path.size()));
        if (node && node->node() && node->equals(*sent->second.value))
            sent = _unechoed.erase(sent);
        else
            ++sent;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving (reactor thread)

void WebSocketPersistanceMonitoringClient::onFrame(const char* payload, std::size_t length, int)
{
    touch();
    if (length == 0)
        return;
    _received.append(payload, length);
    extractRecords();
}

void WebSocketPersistanceMonitoringClient::onControlFrame(int opcode, const char*, std::size_t)
{
    touch();
    if (opcode == WebSocket::FRAME_OP_PING)
        _pingSeen.store(true);
    else if (opcode == WebSocket::FRAME_OP_CLOSE)
        logLine(LogInformation, "%s", "[network/persistance] Peer has closed");
}

void WebSocketPersistanceMonitoringClient::extractRecords()
{
    while (_receivedOffset < _received.size()) {
        const auto* head = reinterpret_cast<const std::uint8_t*>(_received.data()) + _receivedOffset;
        PersistanceCutResult cut = cutPersistanceRecord(head, _received.size() - _receivedOffset);
        if (cut.status == PersistanceCut::NeedMore)
            break;
        if (cut.status == PersistanceCut::Broken) {
            // Nothing after a bad length can be framed again: the connection is of no further use.
            // The base logs the error and reports it with the failure status.
            const std::string error = cut.error ? cut.error : "Broken record stream";
            _received.clear();
            _receivedOffset = 0;
            failFromReactor(error, "network/persistance");
            return;
        }
        _receivedOffset += cut.consumed;
        if (cut.status == PersistanceCut::Dropped) {
            logLine(LogError, "[network/persistance] %s", cut.error ? cut.error : "Record dropped");
            continue;
        }
        handleRecord(cut.record);
        if (!isRunning())
            return;
    }
    // Keep the unread tail only: records are cut in place and the consumed head goes at once.
    if (_receivedOffset == _received.size()) {
        _received.clear();
        _receivedOffset = 0;
    } else if (_receivedOffset > 0) {
        _received.erase(0, _receivedOffset);
        _receivedOffset = 0;
    }
}

void WebSocketPersistanceMonitoringClient::handleRecord(const PersistanceRecord& record)
{
    if (record.type != PersistanceGet && record.type != PersistancePub) {
        logLine(LogWarning, "%s", "[network/persistance] Invalid message type!");
        return;
    }
    Poco::AutoPtr<OgfObject> data = parsePayload(record.payload);
    if (!data) {
        logLine(LogInformation, "%s", "[network/persistance] Unable to parse JSON content ! ");
        return;
    }
    logLine(LogInformation, "[network/persistance] => %s(%s)", typeName(record.type), record.path.c_str());
    // A merge shares the payload's nodes with the mirror, whose counters change under the mirror lock only: the
    // waiting request gets a tree of its own, and the merged one is dropped under the lock.
    const Poco::AutoPtr<OgfObject> reply =
        record.type == PersistanceGet ? parsePayload(record.payload) : Poco::AutoPtr<OgfObject>();
    const Poco::AutoPtr<OgfObject> borrowed(new OgfObject(data->node(), false));
    if (!mergePublication(borrowed, record.path))
        logLine(LogWarning, "[network/persistance] Unable to merge %s at %s", typeName(record.type),
                record.path.c_str());
    {
        std::lock_guard lock(stateMutex());
        confirmEchoes(record.path, *data);
        data.reset();
    }
    releasePending(record.type, reply);
}

void WebSocketPersistanceMonitoringClient::releasePending(int receivedType, const Object& data)
{
    std::shared_ptr<PendingReply> pending;
    {
        std::lock_guard lock(_pendingMutex);
        if (!_pending)
            return;
        // A GET waits for its reply; a SUB is answered by whatever the unit sends next.
        if (_pending->type == PersistanceGet && receivedType != PersistanceGet)
            return;
        pending = std::move(_pending);
    }
    std::lock_guard lock(pending->mutex);
    if (pending->type == PersistanceGet)
        pending->data = data;
    pending->done = true;
    pending->released.notify_all();
}

void WebSocketPersistanceMonitoringClient::failPending()
{
    std::shared_ptr<PendingReply> pending;
    {
        std::lock_guard lock(_pendingMutex);
        pending = std::move(_pending);
    }
    if (!pending)
        return;
    std::lock_guard lock(pending->mutex);
    pending->failed = true;
    pending->done = true;
    pending->released.notify_all();
}

} // namespace Sorvane::Communication::Persistance
