#include "service/Application.h"

#include "service/BackupManagerStatusChangeNotification.h"
#include "service/EuConStatusChangeNotification.h"
#include "service/Logger.h"
#include "service/USBRemoteMIDIStatusChangeNotification.h"

#include "backup/BackupManager.h"
#include "network/AbstractAdvancedMonitoringClient.h"
#include "network/NotificationPosting.h"

#include <Poco/Delegate.h>

#include <cstdlib>
#include <map>

namespace Sorvane {

using Notification::postNotification;

namespace {

// Listening formats travel as object-tree symbol ids: the same name gives the same id for the whole run.
std::uint32_t listeningFormatSymbol(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, std::uint32_t> symbols;
    std::lock_guard lock(mutex);
    return symbols.emplace(name, static_cast<std::uint32_t>(symbols.size() + 1)).first->second;
}

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

Application& Application::instance()
{
    // Heap object, never destroyed: reactor threads may still report while the process exits.
    static Application* application = new Application;
    return *application;
}

Application::Application()
    : _service(&listeningFormatSymbol), _powerMate(0x077D, 0x0410)
{
    _service.setUpdateQueries(
        [this](int srpid) {
            return _updates.findCommand(srpid, Communication::Update::UpdatesManager::kSoftwareUpdateMask) !=
                   nullptr;
        },
        [this](int srpid) { return _updates.isSoftwareDownloaded(srpid); });
    addDelegates();
}

void Application::addDelegates()
{
    _usbRemote.USBRemoteStatus += Poco::delegate(this, &Application::onUSBRemoteStatus);
    Legacy::BackupManager::instance().stateEvent += Poco::delegate(this, &Application::onBackupState);
}

void Application::removeDelegates()
{
    _usbRemote.USBRemoteStatus -= Poco::delegate(this, &Application::onUSBRemoteStatus);
    Legacy::BackupManager::instance().stateEvent -= Poco::delegate(this, &Application::onBackupState);
}

void Application::shutdown()
{
    removeDelegates();
    stopEuCon();
    setAudioMetersEnabled(0, 0);
    disconnect();
    _reaper.drain();
    _service.setServiceCallback(nullptr, nullptr);
    _service.setAudioMetersCallback(nullptr, nullptr);
}

void Application::startDiscovery()
{
    logLine(LogError, "[network/dns-sd] Discovery is not available in this build");
}

void Application::stopDiscovery() {}

void Application::connect(const std::string& host, int mode, const std::string& identifier)
{
    disconnect();
    logLine(LogError, "[sorvane/application] Connection mode %d to %s (%s) is not available in this build", mode,
            host.c_str(), identifier.c_str());
}

void Application::disconnect()
{
    setAudioMetersEnabled(0, 0);
}

void Application::setAudioMetersEnabled(int enable, int mode)
{
    if (enable)
        logLine(LogError, "[network/meters] Audio meters (mode %d) are not available in this build", mode);
}

void Application::startEuCon()
{
    std::lock_guard lock(_euConMutex);
    const int result = _euCon.registerLibrary();
    if (result == 0 && advancedMonitoringClient()) {
        if (auto* monitor = _euCon.monitorProcessor())
            monitor->update();
        if (auto* commands = _euCon.commandProcessor())
            commands->update();
    }
    postNotification(new Notification::EuConStatusChangeNotification(static_cast<std::uint8_t>(result), &_euCon));
}

void Application::stopEuCon()
{
    std::lock_guard lock(_euConMutex);
    const int result = _euCon.unregisterLibrary();
    postNotification(new Notification::EuConStatusChangeNotification(static_cast<std::uint8_t>(result), &_euCon));
}

bool Application::isEuConInstalled() const
{
    return _euCon.isLibraryInstalled();
}

bool Application::scanUSBRemote()
{
    return _usbRemote.findRemote();
}

void Application::startBackup(const std::string& host, int srpid)
{
    Legacy::BackupManager::instance().startBackup(srpid, host, downloadsFolder());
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
    const char* downloads = std::getenv("XDG_DOWNLOAD_DIR");
    if (downloads && *downloads == '/')
        return withSlash(downloads);
    const char* home = std::getenv("HOME");
    return withSlash(home && *home ? home : "/tmp") + "Downloads/";
}

void Application::onUSBRemoteStatus(const void*, const std::uint8_t& status)
{
    postNotification(new Notification::USBRemoteMIDIStatusChangeNotification(status));
}

void Application::onBackupState(const void*, const bm_state_notification_t& state)
{
    postNotification(new Notification::BackupManagerStatusChangeNotification(state.state, state.progress,
                                                                             state.message));
}

} // namespace Sorvane
