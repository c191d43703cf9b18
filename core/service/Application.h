#pragma once

#include "service/ClientReaper.h"
#include "service/SorvaneService.h"
#include "service/USBRemoteLink.h"

#include "backup/BackupState.h"
#include "backup/FTPBackupSettings.h"
#include "hardware/EuConGateway.h"
#include "hardware/GriffinClient.h"
#include "hardware/StreamSocketUSBRemoteClient.h"
#include "monitoring/MonitoringClientProvider.h"
#include "network/DNSServiceDiscovery.h"
#include "network/SocketClient.h"
#include "telnet/StreamSocketTelnetMonitoringClient.h"
#include "persistance/WebSocketPersistanceMonitoringClient.h"
#include "update/UpdatesManager.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Sorvane::Communication::Monitoring {
class AbstractMonitoringClient;
class AbstractAdvancedMonitoringClient;
} // namespace Sorvane::Communication::Monitoring

namespace Sorvane::Communication::AudioMeters {
class DatagramSocketAudioMetersClient;
}

namespace Sorvane {

// The one object of the core that owns every long-lived component and the monitoring clients, and turns their
// events into notifications for the service. Created on first use, never destroyed.
//
// Threads: every public operation may be called from any thread except a client's reactor thread (and so not
// from inside a service callback). Connect, disconnect and the meters switch are serialised among themselves; the
// current client and the client list are guarded, and callers get a shared handle to the current client that
// keeps it alive while they use it. Event handlers run on the thread that fires the event and never wait for a
// connect in progress. An ended client is deleted by the reaper thread, never on its own reactor thread.
class Application : public Communication::Monitoring::MonitoringClientProvider {
public:
    using MonitoringClient = Communication::Monitoring::AbstractMonitoringClient;
    using AdvancedMonitoringClient = Communication::Monitoring::AbstractAdvancedMonitoringClient;

    static constexpr int kTelnetPort = 44100;
    static constexpr int kPersistancePort = 80;
    static constexpr int kAudioMetersPort = 48000;
    static constexpr int kUSBRemotePort = 8001;

    static Application& instance();

    // Once, when the user interface terminates: stops EUCON, meters and the connection, waits for ended clients
    // to be deleted and clears the callbacks, so that nothing reaches the user interface afterwards.
    void shutdown();

    void startDiscovery();
    void stopDiscovery();

    // mode 1 telnet, 2 and 3 persistance; any other mode only ends the previous connection.
    void connect(const std::string& host, int mode, const std::string& identifier);
    void disconnect();
    void setAudioMetersEnabled(int enable, int mode);

    void startEuCon();
    void stopEuCon();
    bool isEuConInstalled() const;
    bool scanUSBRemote();

    void startBackup(const std::string& host, int srpid);
    void cancelBackup();

    // Null when there is no current client. The handle keeps the client alive; drop it after the call.
    std::shared_ptr<MonitoringClient> currentMonitoringClient() const override;
    // Null as well for a client without the advanced interface (telnet).
    std::shared_ptr<AdvancedMonitoringClient> advancedMonitoringClient() const override;

    Service::SorvaneService& service() noexcept { return _service; }
    Communication::Update::UpdatesManager& updates() noexcept { return _updates; }

    // The user's downloads folder (user-dirs.dirs, else ~/Downloads/): where backups go. Empty without a home.
    static std::string downloadsFolder();

private:
    Application();
    ~Application() = delete;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void addDelegates();
    void removeDelegates();

    using SocketClient = Communication::Network::SocketClient;
    using TelnetClient = Communication::Telnet::StreamSocketTelnetMonitoringClient;
    using PersistanceClient = Communication::Persistance::WebSocketPersistanceMonitoringClient;

    // Makes a new client the current one and a member of the list.
    template <class Client>
    void adopt(const std::shared_ptr<Client>& client, const std::string& identifier);
    void disconnectCurrent();
    // Gives a new telnet client the power-off access code of the user's settings, when there is a valid one.
    void applyPowerOffAccessCode(TelnetClient& client);
    // The FTP account and port of backups: the user's settings where they hold valid values, else the unit's own.
    static Legacy::FTPBackupSettings backupSettings();
    // Host of the current client; empty without one.
    std::string currentHost(bool connectedOnly) const;

    void onMonitoringSocket(const void* sender, const SocketClient::SocketClientArgs& args);
    void onTelnetMonitoring(const void* sender, const TelnetClient::StreamSocketTelnetMonitoringArgs& args);
    void onPersistanceMonitoring(const void* sender, const PersistanceClient::WebSocketPersistanceMonitoringArgs& args);
    // The library's path and version attribute from the user's settings, read afresh for each start.
    static Communication::Hardware::EuCon::EuConGateway::Settings euConSettings();
    void onMachineList(const void* sender, std::vector<Communication::Network::Machine>& machines);
    void onDiscoveryError(const void* sender, Communication::Network::DNSServiceDiscoveryErrorArgs& error);
    void onBackupState(const void* sender, const bm_state_notification_t& state);

    Service::SorvaneService _service;
    Communication::Network::DNSServiceDiscovery _discovery;
    Communication::Update::UpdatesManager _updates;
    Communication::Hardware::USBRemote::StreamSocketUSBRemoteClient _usbRemote;
    Service::USBRemoteLink _usbRemoteLink{_usbRemote, [this](bool connectedOnly) { return currentHost(connectedOnly); }};
    Communication::Hardware::EuCon::EuConGateway _euCon;

    std::mutex _discoveryMutex;         // one start or stop at a time
    std::recursive_mutex _connectMutex; // serialises connect, disconnect and the meters switch
    std::unique_ptr<Communication::AudioMeters::DatagramSocketAudioMetersClient> _audioMeters;

    mutable std::mutex _clientsMutex; // guards the client list and the current client
    std::vector<std::shared_ptr<SocketClient>> _clients;
    std::shared_ptr<SocketClient> _currentSocket;
    std::shared_ptr<MonitoringClient> _monitoringClient; // the same object as _currentSocket
    // After the client list: the knob's thread asks for the current client as soon as it starts.
    Communication::Hardware::PowerMate::GriffinClient _powerMate;

    std::mutex _euConMutex; // one start or stop at a time
    Service::ClientReaper _reaper;
};

} // namespace Sorvane
