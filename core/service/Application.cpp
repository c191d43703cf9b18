#include "service/Application.h"

#include "service/BackupManagerStatusChangeNotification.h"
#include "service/DNSSDErrorChangeNotification.h"
#include "service/DNSSDMachineListChangeNotification.h"
#include "service/ConnexionChangeNotification.h"
#include "service/MonitoringInitializationChangeNotification.h"
#include "service/EuConStatusChangeNotification.h"
#include "base/Logger.h"

#include "backup/BackupManager.h"
#include "monitoring/AbstractAdvancedMonitoringClient.h"
#include "meters/DatagramSocketAudioMetersClient.h"
#include "base/FileSystem.h"
#include "base/NotificationPosting.h"
#include "ogf/ogf_symbol.h"

#include "foundation/SettingsStore.h"

#include <Poco/Delegate.h>

#include <cstdlib>
#include <algorithm>

namespace Sorvane {

using Notification::postNotification;

Application& Application::instance()
{
    // Heap object, never destroyed: reactor threads may still report while the process exits.
    static Application* application = new Application;
    return *application;
}

Application::Application()
    : _service(&ogf_str2sym), _usbRemote(16384, nullptr, kUSBRemotePort), _euCon(*this),
      _powerMate(0x077D, 0x0410, *this)
{
    _service.setUpdateQueries(
        [this](int srpid) {
            return !_updates.findCommand(srpid, Communication::Update::UpdatesManager::kSoftwareUpdateMask).isNull();
        },
        [this](int srpid) { return _updates.isSoftwareUpdateDownloaded(srpid); });
    addDelegates();
}

void Application::addDelegates()
{
    _discovery.machineListEvent += Poco::delegate(this, &Application::onMachineList);
    _discovery.errorEvent += Poco::delegate(this, &Application::onDiscoveryError);
    _usbRemoteLink.addDelegates();
    Legacy::BackupManager::instance().stateEvent += Poco::delegate(this, &Application::onBackupState);
}

void Application::removeDelegates()
{
    _discovery.machineListEvent -= Poco::delegate(this, &Application::onMachineList);
    _discovery.errorEvent -= Poco::delegate(this, &Application::onDiscoveryError);
    _usbRemoteLink.removeDelegates();
    Legacy::BackupManager::instance().stateEvent -= Poco::delegate(this, &Application::onBackupState);
}

void Application::shutdown()
{
    removeDelegates();
    stopEuCon();
    setAudioMetersEnabled(0, 0);
    if (!currentHost(true).empty())
        disconnect();
    // A download or an installation being followed would keep the thread that runs it, and with it the user
    // interface's exit, waiting; cancelled, it ends within about a second.
    _updates.cancelAll();
    // A client that ended by itself may still be in its last report on its own thread; deleting it joins that
    // thread, so none of it runs once this returns.
    {
        std::lock_guard lock(_clientsMutex);
        _currentSocket.reset();
        _monitoringClient.reset();
        for (auto& client : _clients)
            _reaper.dispose(std::move(client));
        _clients.clear();
    }
    _reaper.drain();
    _service.setServiceCallback(nullptr, nullptr);
    _service.setAudioMetersCallback(nullptr, nullptr);
}

void Application::startDiscovery()
{
    std::lock_guard lock(_discoveryMutex);
    _discovery.start(1000);
}

void Application::stopDiscovery()
{
    std::lock_guard lock(_discoveryMutex);
    _discovery.stop();
}

template <class Client>
void Application::adopt(const std::shared_ptr<Client>& client, const std::string& identifier)
{
    client->setIdentifier(identifier);
    client->socketEvent += Poco::delegate(this, &Application::onMonitoringSocket);
    std::lock_guard lock(_clientsMutex);
    _currentSocket = client;
    _monitoringClient = std::shared_ptr<MonitoringClient>(client, static_cast<MonitoringClient*>(client.get()));
    _clients.push_back(client);
}

void Application::connect(const std::string& host, int mode, const std::string& identifier)
{
    std::lock_guard connecting(_connectMutex);
    // The whole of disconnect, meters included: a meter client left running keeps the old unit's host, and
    // switching meters on later would find it connected and never ask the new unit. The mutex is recursive.
    disconnect();

    if (mode == 1) {
        auto client = std::make_shared<TelnetClient>(8192);
        applyPowerOffAccessCode(*client);
        adopt(client, identifier);
        client->monitoringEvent += Poco::delegate(this, &Application::onTelnetMonitoring);
        // Blocking: statuses 0, or 102 and 200, are reported on this thread before connect returns.
        client->connect(host, kTelnetPort, false);
    } else if (mode == 2 || mode == 3) {
        auto client = std::make_shared<PersistanceClient>(5242880);
        adopt(client, identifier);
        client->event += Poco::delegate(this, &Application::onPersistanceMonitoring);
        client->connect(host, "/ws", kPersistancePort);
    } else {
        logLine(LogWarning, "[sorvane/application] Unknown connection mode %d for %s", mode, host.c_str());
    }
}

void Application::applyPowerOffAccessCode(TelnetClient& client)
{
    // Read afresh for every connection from the user interface's settings file, so that a code changed there
    // since is the one used. The code itself is never logged.
    const Platform::SettingsStore settings(Platform::SettingsStore::defaultPath());
    const auto code = settings.string(TelnetClient::kPowerOffAccessCodeSetting);
    if (code && !client.setPowerOffAccessCode(*code))
        logLine(LogWarning, "[sorvane/application] Setting %s is not 10 capital letters and digits: not used",
                TelnetClient::kPowerOffAccessCodeSetting);
}

void Application::disconnect()
{
    std::lock_guard connecting(_connectMutex);
    disconnectCurrent();
    setAudioMetersEnabled(0, 0);
}

void Application::disconnectCurrent()
{
    std::shared_ptr<SocketClient> current;
    {
        std::lock_guard lock(_clientsMutex);
        current = _currentSocket;
    }
    // Outside the lock: the client reports 100 and 200 on this thread, and its handlers take the lock.
    if (current)
        current->disconnect();
}

std::string Application::currentHost(bool connectedOnly) const
{
    std::lock_guard lock(_clientsMutex);
    if (!_currentSocket || (connectedOnly && !_currentSocket->isConnected()))
        return {};
    return _currentSocket->host();
}

void Application::setAudioMetersEnabled(int enable, int mode)
{
    std::lock_guard connecting(_connectMutex);
    if (enable) {
        // A client serves one connection: one whose attempt failed is replaced, never connected again.
        if (_audioMeters && !_audioMeters->isConnected())
            _audioMeters.reset();
        if (!_audioMeters)
            _audioMeters = std::make_unique<Communication::AudioMeters::DatagramSocketAudioMetersClient>();
        _audioMeters->setMode(mode != 0);
        if (_audioMeters->isConnected())
            return;
        const std::string host = currentHost(false);
        if (!host.empty())
            _audioMeters->connect(host, kAudioMetersPort);
        return;
    }
    if (!_audioMeters)
        return;
    if (_audioMeters->isConnected())
        _audioMeters->disconnect();
    _audioMeters.reset();
}

void Application::startEuCon()
{
    std::lock_guard lock(_euConMutex);
    _euCon.configure(euConSettings());
    const int result = _euCon.initialize();
    // A start made while connected shows the unit's state at once; telnet units have their share of it too.
    if (result == 0 && currentMonitoringClient())
        _euCon.updateProcessors();
    postNotification(new Notification::EuConStatusChangeNotification(static_cast<std::uint8_t>(result), &_euCon));
}

void Application::stopEuCon()
{
    std::lock_guard lock(_euConMutex);
    const int result = _euCon.terminate();
    postNotification(new Notification::EuConStatusChangeNotification(static_cast<std::uint8_t>(result), &_euCon));
}

Communication::Hardware::EuCon::EuConGateway::Settings Application::euConSettings()
{
    using Gateway = Communication::Hardware::EuCon::EuConGateway;
    const Platform::SettingsStore settings(Platform::SettingsStore::defaultPath());
    Gateway::Settings values;
    if (const auto path = settings.string(Gateway::kLibraryPathSetting))
        values.libraryPath = *path;
    if (const auto attribute = settings.string(Gateway::kVersionAttributeSetting))
        values.versionAttribute = *attribute;
    return values;
}

bool Application::isEuConInstalled() const
{
    return Communication::Hardware::EuCon::EuConGateway::isLibraryFile(euConSettings().libraryPath);
}

bool Application::scanUSBRemote()
{
    return _usbRemote.findRemote();
}

void Application::startBackup(const std::string& host, int srpid)
{
    Legacy::BackupManager::instance().startBackup(srpid, host, downloadsFolder(), backupSettings());
}

Legacy::FTPBackupSettings Application::backupSettings()
{
    // Read afresh for every backup, as the power-off code is; the password is never logged.
    using Legacy::FTPBackupSettings;
    FTPBackupSettings backup;
    const Platform::SettingsStore settings(Platform::SettingsStore::defaultPath());
    if (const auto user = settings.string(FTPBackupSettings::kUserSetting)) {
        if (!user->empty() && FTPBackupSettings::isValidCredential(*user))
            backup.user = *user;
        else
            logLine(LogWarning, "[sorvane/application] Setting %s is empty or holds control characters: not used",
                    FTPBackupSettings::kUserSetting);
    }
    if (const auto password = settings.string(FTPBackupSettings::kPasswordSetting)) {
        if (FTPBackupSettings::isValidCredential(*password))
            backup.password = *password;
        else
            logLine(LogWarning, "[sorvane/application] Setting %s holds control characters: not used",
                    FTPBackupSettings::kPasswordSetting);
    }
    if (settings.contains(FTPBackupSettings::kPortSetting)) {
        const auto port = settings.integer(FTPBackupSettings::kPortSetting);
        if (port && *port >= 1 && *port <= 65535)
            backup.port = static_cast<std::uint16_t>(*port);
        else
            logLine(LogWarning, "[sorvane/application] Setting %s is not a port number from 1 to 65535: not used",
                    FTPBackupSettings::kPortSetting);
    }
    return backup;
}

void Application::cancelBackup()
{
    Legacy::BackupManager::instance().cancelAll();
}

std::shared_ptr<Application::MonitoringClient> Application::currentMonitoringClient() const
{
    std::lock_guard lock(_clientsMutex);
    return _monitoringClient;
}

std::shared_ptr<Application::AdvancedMonitoringClient> Application::advancedMonitoringClient() const
{
    return std::dynamic_pointer_cast<AdvancedMonitoringClient>(currentMonitoringClient());
}

std::string Application::downloadsFolder()
{
    return Communication::Network::FileSystem::instance().folderPath(Communication::Network::FolderKind::Downloads);
}

void Application::onMonitoringSocket(const void*, const SocketClient::SocketClientArgs& args)
{
    SocketClient* client = args.client;
    const std::uint8_t status = args.status;
    postNotification(new Notification::ConnexionChangeNotification(status, client), status == 1);

    if (status == 200) {
        client->socketEvent -= Poco::delegate(this, &Application::onMonitoringSocket);
        std::shared_ptr<SocketClient> ended;
        {
            std::lock_guard lock(_clientsMutex);
            if (_currentSocket.get() == client) {
                _currentSocket.reset();
                _monitoringClient.reset();
            }
            const auto it = std::find_if(_clients.begin(), _clients.end(),
                                         [client](const auto& entry) { return entry.get() == client; });
            if (it != _clients.end()) {
                ended = std::move(*it);
                _clients.erase(it);
            }
            // Never deleted here: this may be the client's own reactor thread. Handed over under the lock, so that
            // shutdown finds every client either in the list or with the reaper.
            _reaper.dispose(std::move(ended));
        }
    } else if (status == 104) {
        std::lock_guard lock(_clientsMutex);
        if (_currentSocket.get() == client) {
            _currentSocket.reset();
            _monitoringClient.reset();
        }
    }

    _usbRemoteLink.onMonitoringStatus(status);
}

void Application::onTelnetMonitoring(const void*, const TelnetClient::StreamSocketTelnetMonitoringArgs& args)
{
    TelnetClient* client = args.client;
    const std::uint8_t status = args.status;
    postNotification(
        new Notification::MonitoringInitializationChangeNotification(status, static_cast<MonitoringClient*>(client)));
    if (status == 1) {
        client->monitoringEvent -= Poco::delegate(this, &Application::onTelnetMonitoring);
        _euCon.requestUpdate();
    }
}

void Application::onMachineList(const void*, std::vector<Communication::Network::Machine>& machines)
{
    postNotification(new Notification::DNSSDMachineListChangeNotification(machines));
}

void Application::onDiscoveryError(const void*, Communication::Network::DNSServiceDiscoveryErrorArgs& error)
{
    postNotification(new Notification::DNSSDErrorChangeNotification(error.code));
}

void Application::onPersistanceMonitoring(const void*, const PersistanceClient::WebSocketPersistanceMonitoringArgs& args)
{
    PersistanceClient* client = args.client;
    const std::uint8_t status = args.status;
    postNotification(
        new Notification::MonitoringInitializationChangeNotification(status, static_cast<MonitoringClient*>(client)));
    if (status == 1) {
        client->event -= Poco::delegate(this, &Application::onPersistanceMonitoring);
        // Queued, not run here: this runs with the client's state lock held, which a start holds the other way.
        _euCon.requestUpdate();
    }
}

void Application::onBackupState(const void*, const bm_state_notification_t& state)
{
    postNotification(new Notification::BackupManagerStatusChangeNotification(state.state, state.progress,
                                                                             state.message, state.srpid));
}

} // namespace Sorvane
