#pragma once

#include "network/StreamSocketClient.h"
#include "telnet/TelnetMonitoringClient.h"

#include <Poco/BasicEvent.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace Sorvane::Communication::Telnet {

// The telnet monitoring connection: TCP transport, session (welcome banner, identification, full-state request),
// the guard on what may be sent in each session state, and the state lines handed to the monitoring state.
//
// Statuses on `socketEvent` beyond the transport's: 2 when the unit closed the connection (once; the connection
// then ends: 200), 100 when a receive returned nothing, 102 when the session does not reach the running state
// within the session time-out. `monitoringEvent` fires 0 when an IDENTS line was applied and 1 at the end of the
// batch of lines that held it.
//
// Threads: connect, disconnect and the setters from any thread but the reactor's (disconnect also from an event
// handler on the reactor thread); reading, parsing and posting on the reactor thread.
class StreamSocketTelnetMonitoringClient : public Network::StreamSocketClient, public TelnetMonitoringClient {
public:
    struct StreamSocketTelnetMonitoringArgs {
        StreamSocketTelnetMonitoringClient* client;
        std::uint8_t& status;
    };

    enum Session : int { NotStarted = 0, Connected = 1, IdentificationSent = 2, FullStateRequested = 3, Running = 4,
                         Exiting = 5 };

    // The unit's monitoring port.
    static constexpr int kPort = 44100;
    // Settings key under which the owner keeps the power-off access code.
    static constexpr const char* kPowerOffAccessCodeSetting = "telnetPowerOffAccessCode";

    Poco::BasicEvent<const StreamSocketTelnetMonitoringArgs> monitoringEvent;

    explicit StreamSocketTelnetMonitoringClient(std::size_t bufferSize = 8192);
    ~StreamSocketTelnetMonitoringClient() override;

    // Guarded, filtered and rewritten as the protocol requires; false when refused or when the line does not fit
    // the send buffer whole.
    bool send(const std::string& line) override;
    // Connected: fires 100, says "bye" to the unit, then stops as the transport does. Otherwise fires 104.
    void disconnect() override;

    int sessionState() const { return _session.load(); }

    // The 10-character code (capital letters and digits) that the power-off command carries; false, and the code
    // unchanged, for any other text. Without a code "shutdown" sends nothing and returns false.
    bool setPowerOffAccessCode(const std::string& code);
    // Longest time from connect to the running session; 10 s unless set.
    void setSessionTimeout(const Poco::Timespan& timeout);

    // Pure: the bytes of one batch parsed line by line as the unit sends them; returns the bytes consumed.
    // Exposed for the parser's benchmark and fuzzing; the reactor thread calls it for each batch.
    std::size_t parseBatch(const char* bytes, std::size_t length);

protected:
    void onReadable() override;
    void onTick() override;
    void onStarted() override;

private:
    void sessionStep(std::string_view line);
    bool enqueue(const std::string& line, const std::string& logged);
    void processReceived();
    bool sessionExpired() const;
    void fireMonitoring(std::uint8_t status);

    std::atomic<int> _session{NotStarted};
    bool _closedReported = false; // reactor thread
    bool _discarding = false;     // reactor thread: inside a line longer than the buffer
    mutable std::mutex _settingsMutex;
    std::string _accessCode;
    Poco::Timespan _sessionTimeout{10, 0};
    Poco::Timestamp _started;
};

} // namespace Sorvane::Communication::Telnet
