#include "telnet/StreamSocketTelnetMonitoringClient.h"

#include "unit/Version.h"
#include "base/Logger.h"

#include <Poco/Exception.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

namespace Sorvane::Communication::Telnet {

namespace {

std::string shortest(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// "Welcome on Sorvane Vantorix (Version ([0-9\.rc\+]+), ID ([0-9]+))"
bool matchBanner(std::string_view line, std::string& version, std::string& id)
{
    static constexpr std::string_view prefix = "Welcome on Sorvane Vantorix (Version ";
    if (!line.starts_with(prefix) || line.empty() || line.back() != ')')
        return false;
    std::string_view rest = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    std::size_t n = 0;
    while (n < rest.size() && (std::strchr("0123456789.rc+", rest[n]) != nullptr && rest[n] != '\0'))
        ++n;
    if (n == 0 || !rest.substr(n).starts_with(", ID "))
        return false;
    const std::string_view digits = rest.substr(n + 5);
    if (digits.empty())
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    version.assign(rest.substr(0, n));
    id.assign(digits);
    return true;
}

// Logs the exception being handled: call only from inside a catch block.
void logCurrentException()
{
    try {
        throw;
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/telnet] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/telnet] %s", e.what());
    } catch (...) {
        logLine(LogError, "%s", "[network/telnet] Unknow exception !");
    }
}

bool isAccessCode(const std::string& code)
{
    if (code.size() != 10)
        return false;
    for (char c : code)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

StreamSocketTelnetMonitoringClient::StreamSocketTelnetMonitoringClient(std::size_t bufferSize)
    : StreamSocketClient(bufferSize)
{
}

StreamSocketTelnetMonitoringClient::~StreamSocketTelnetMonitoringClient()
{
    haltReactor();
}

bool StreamSocketTelnetMonitoringClient::setPowerOffAccessCode(const std::string& code)
{
    if (!isAccessCode(code))
        return false;
    std::lock_guard<std::mutex> guard(_settingsMutex);
    _accessCode = code;
    return true;
}

void StreamSocketTelnetMonitoringClient::setSessionTimeout(const Poco::Timespan& timeout)
{
    std::lock_guard<std::mutex> guard(_settingsMutex);
    _sessionTimeout = timeout;
}

void StreamSocketTelnetMonitoringClient::fireMonitoring(std::uint8_t status)
{
    std::uint8_t value = status;
    const StreamSocketTelnetMonitoringArgs args{this, value};
    try {
        monitoringEvent.notify(this, args);
    } catch (const Poco::Exception& e) {
        logLine(LogError, "[network/telnet] %s", e.displayText().c_str());
    } catch (const std::exception& e) {
        logLine(LogError, "[network/telnet] %s", e.what());
    }
}

// --- sending -----------------------------------------------------------------------------------------------------

bool StreamSocketTelnetMonitoringClient::enqueue(const std::string& line, const std::string& logged)
{
    logLine(LogInformation, "[network/telnet] Remote CMD: %s", logged.c_str());
    const std::string out = line + "\n";
    return queueForSending(out.data(), out.size());
}

bool StreamSocketTelnetMonitoringClient::send(const std::string& line)
{
    if (_session.load() != Running && !line.starts_with("id euconGateway") && !line.starts_with("get_current_state"))
        return false;
    for (const char* local : {"ftp_backup", "open_vnc", "mic_upload", "prefs", "cloud_sync"})
        if (line.starts_with(local))
            return true; // handled by the application, never by the unit
    if (line.starts_with("dvol+") || line.starts_with("dvol-")) {
        const float volume = currentVolume();
        if (!std::isfinite(volume))
            return false; // the volume is not known yet: no step from it
        const std::string command = "volume " + shortest(line.starts_with("dvol+") ? volume + 1.0f : volume - 1.0f);
        return enqueue(command, command);
    }
    if (line.starts_with("shutdown")) {
        const int id = srpid();
        const int machineClass = id >> 20;
        if (id >= 0xF00000 || !(machineClass == 8 || machineClass == 10 || machineClass == 12 || machineClass == 14))
            return true; // other units have no remote power-off
        std::string code;
        {
            std::lock_guard<std::mutex> guard(_settingsMutex);
            code = _accessCode;
        }
        if (code.empty()) {
            logLine(LogWarning, "%s", "[network/telnet] No power-off access code set: shutdown not sent");
            return false;
        }
        return enqueue("power_off_SECURED_" + code, "power_off_SECURED_" + std::string(code.size(), '*'));
    }
    return enqueue(line, line);
}

void StreamSocketTelnetMonitoringClient::disconnect()
{
    if (!isRunning()) {
        fire(StatusNotConnected);
        return;
    }
    fire(StatusDisconnected);
    const int session = _session.exchange(Exiting);
    if (session >= Connected && session <= Running) {
        // Written out at once: the connection is stopped right after. The unit may close on it; that close
        // is then ours, not the unit's.
        try {
            if (enqueue("bye", "bye"))
                flushSendBuffer();
        } catch (const Poco::Exception& e) {
            // A unit that is already gone cannot hear it; the connection still ends.
            logLine(LogWarning, "[network/telnet] %s", e.displayText().c_str());
        }
    }
    stop();
}

// --- receiving ---------------------------------------------------------------------------------------------------

void StreamSocketTelnetMonitoringClient::onStarted()
{
    _started.update();
}

bool StreamSocketTelnetMonitoringClient::sessionExpired() const
{
    Poco::Timespan timeout;
    {
        std::lock_guard<std::mutex> guard(_settingsMutex);
        timeout = _sessionTimeout;
    }
    return _session.load() < Running && _started.isElapsed(timeout.totalMicroseconds());
}

void StreamSocketTelnetMonitoringClient::onTick()
{
    if (sessionExpired())
        failFromReactor("Telnet session time-out: the unit did not answer.");
}

void StreamSocketTelnetMonitoringClient::onReadable()
{
    Poco::Net::StreamSocket& socket = streamSocket();
    try {
        if (socket.available() == 0) {
            // A reset also reads as nothing available; it is an error, not a close.
            if (socket.impl()->socketError() != 0) {
                failFromReactor("Socket has signalled an error.");
                return;
            }
            if (!_closedReported && _session.load() != Exiting) {
                _closedReported = true;
                fire(StatusPeerClosed);
            }
            endFromReactor(); // nothing more to read: stop polling the socket
            return;
        }
        if (_session.load() == NotStarted)
            _session.store(Connected);
        const int received = socket.receiveBytes(receiveBuffer());
        if (received == 0) {
            logLine(LogWarning, "%s", "[network/telnet] State change to exiting !");
            _session.store(Exiting);
            fire(StatusDisconnected);
            endFromReactor();
            return;
        }
        processReceived();
        if (sessionExpired())
            failFromReactor("Telnet session time-out: the unit did not answer.");
    } catch (...) {
        logCurrentException();
    }
}

void StreamSocketTelnetMonitoringClient::processReceived()
{
    Poco::FIFOBuffer& buffer = receiveBuffer();
    for (;;) {
        const std::size_t used = buffer.used();
        if (used == 0)
            return;
        const char* data = buffer.begin();
        if (_discarding) {
            const void* lf = std::memchr(data, '\n', used);
            if (!lf) {
                buffer.drain(used);
                return;
            }
            buffer.drain(static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1);
            _discarding = false;
            continue;
        }
        const void* last = ::memrchr(data, '\n', used);
        if (!last) {
            if (buffer.isFull()) {
                // The line cannot fit: drop it up to its line feed and read on.
                logLine(LogWarning, "[network/telnet] Line longer than %zu bytes dropped", buffer.size());
                buffer.drain(used);
                _discarding = true;
            }
            return;
        }
        const std::size_t batch = static_cast<std::size_t>(static_cast<const char*>(last) - data) + 1;
        buffer.drain(parseBatch(data, batch));
        return;
    }
}

std::size_t StreamSocketTelnetMonitoringClient::parseBatch(const char* bytes, std::size_t length)
{
    std::size_t consumed = 0;
    bool identsSeen = false;
    while (consumed < length) {
        const char* start = bytes + consumed;
        const void* lf = std::memchr(start, '\n', length - consumed);
        if (!lf)
            break; // a part line stays for the next batch
        const std::size_t lineLength = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
        consumed += lineLength + 1;
        std::string_view line(start, lineLength);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if ((logMask() & LogInformation) != 0)
            logLine(LogInformation, "[network/telnet] %.*s", static_cast<int>(line.size()), line.data());
        // One bad line must not cost the rest of the batch.
        try {
            sessionStep(line);
            const int session = _session.load();
            if (session == FullStateRequested || session == Running) {
                const TelnetStateLine parsed = parseTelnetStateLine(line);
                if (parsed.malformed)
                    logLine(LogWarning, "[network/telnet] Bad state line skipped: %.*s", static_cast<int>(line.size()),
                            line.data());
                if (applyStateLine(parsed)) {
                    identsSeen = true;
                    fireMonitoring(0);
                }
            }
        } catch (...) {
            logCurrentException();
        }
    }
    if (identsSeen)
        fireMonitoring(1);
    return consumed;
}

void StreamSocketTelnetMonitoringClient::sessionStep(std::string_view line)
{
    const int session = _session.load();
    if (session == Running || session == Exiting)
        return;
    if (session == Connected || session == NotStarted) {
        std::string versionText, id;
        if (matchBanner(line, versionText, id)) {
            int srpid = 0;
            const auto result = std::from_chars(id.data(), id.data() + id.size(), srpid);
            if (result.ec != std::errc() || result.ptr != id.data() + id.size())
                srpid = 0;
            Network::Version version;
            setIdentity(srpid, version.parse(versionText) ? version.toString() : std::string());
        }
        // An unknown banner still moves the session on.
        _session.store(IdentificationSent);
        send("id euconGateway");
        return;
    }
    if (!line.starts_with("OK"))
        return;
    if (session == FullStateRequested) {
        _session.store(Running);
        logLine(LogInformation, "[network/telnet] Monitoring client connect with Sorvane #%d (Telnet mode)", srpid());
    } else if (session == IdentificationSent) {
        _session.store(FullStateRequested);
        resetForFullState();
        send("get_current_state");
    }
}

} // namespace Sorvane::Communication::Telnet
