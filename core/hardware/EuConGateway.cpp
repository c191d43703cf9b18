/*
 * Starts and stops the surface library and keeps one local node with two processors on it.
 * initialize() loads the library, starts its manager, notes the version and builds the node;
 * terminate() takes processors, node and manager down in that order. updateProcessor() swaps both
 * processors for new ones, while requestUpdate() only queues a refresh of the present ones. The
 * mutex guards the settings, the version and the pointers as they change hands, and is not held
 * while processors are registered or unregistered.
 */
#include "hardware/EuConGateway.h"

#include "hardware/EuConLibrary.h"
#include "hardware/EuConLocalNode.h"
#include "hardware/ExProcessorCommand.h"
#include "hardware/ExProcessorMonitor.h"

#include "base/Logger.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <charconv>
#include <exception>
#include <utility>

namespace Sorvane::Communication::Hardware::EuCon {

namespace {

constexpr const char* kNodeName = "Sorvane";
constexpr int kAttributeNodeTitle = 1;
// The version the manager is asked for, and the most surfaces it serves.
constexpr std::int32_t kInterfaceVersion = 2;
constexpr std::int32_t kMaxSurfaces = 32;
// The attribute's buffer, as the library's installer writes it.
constexpr std::size_t kVersionAttributeSize = 255;

bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

EuConGateway::EuConGateway(Monitoring::MonitoringClientProvider& provider)
    : EuConGateway(provider, Settings{}, &EuConGateway::readExtendedAttribute)
{
}

EuConGateway::EuConGateway(Monitoring::MonitoringClientProvider& provider, Settings settings,
                           VersionReader readVersion)
    : _provider(provider),
      _readVersion(std::move(readVersion)),
      _settings(std::move(settings)),
      _clock(&EuConContext::steadyMicroseconds)
{
}

EuConGateway::~EuConGateway()
{
    // Takes the node and processors down while the members they refer to still exist.
    if (_localNodePtr)
        terminate();
}

void EuConGateway::configure(const Settings& settings)
{
    std::lock_guard lock(_mutex);
    // Ignored while a node exists, because the running processors refer to the loaded library.
    if (_localNodePtr)
        return;
    // A library object is bound to its path, so a changed path drops it and the next initialize()
    // makes a new one; other changes keep it.
    if (_library && _library->path() != settings.libraryPath)
        _library.reset();
    _settings = settings;
}

bool EuConGateway::isLibraryInstalled() const
{
    std::string path;
    {
        std::lock_guard lock(_mutex);
        // Copied so that the file checks run without the lock.
        path = _settings.libraryPath;
    }
    return isLibraryFile(path);
}

bool EuConGateway::isLibraryFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool EuConGateway::isStarted() const
{
    std::lock_guard lock(_mutex);
    return _localNodePtr != nullptr;
}

std::string EuConGateway::version() const
{
    std::lock_guard lock(_mutex);
    return _version;
}

std::string EuConGateway::versionText(const std::string& attribute)
{
    int numbers[4] = {};
    const char* at = attribute.data();
    const char* const end = at + attribute.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // One separator of any kind between the numbers.
            if (at == end)
                return {};
            ++at;
        }
        // from_chars would accept a minus sign, so a digit is demanded first. A number too large
        // for int is refused by its error.
        if (at == end || *at < '0' || *at > '9')
            return {};
        const auto [next, error] = std::from_chars(at, end, numbers[i], 10);
        if (error != std::errc())
            return {};
        at = next;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]) +
           " build " + std::to_string(numbers[3]);
}

std::optional<std::string> EuConGateway::readExtendedAttribute(const std::string& path, const std::string& attribute)
{
    char buffer[kVersionAttributeSize];
    // An attribute larger than the buffer makes getxattr fail, so it is treated as missing rather
    // than cut.
    const ssize_t size = ::getxattr(path.c_str(), attribute.c_str(), buffer, sizeof buffer);
    if (size <= 0)
        return std::nullopt;
    std::string text(buffer, static_cast<std::size_t>(size));
    // An attribute written with its terminating NUL keeps it.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

std::uint8_t EuConGateway::initialize()
{
    Settings settings;
    {
        std::lock_guard lock(_mutex);
        settings = _settings;
        // Kept across failed starts and terminate(), so a later start uses the same object unless
        // configure() dropped it.
        if (!_library)
            _library = std::make_unique<EuConLibrary>(settings.libraryPath);
    }
    try {
        const std::int32_t result = _library->EuConManagerInitializeV21(kInterfaceVersion, kMaxSurfaces, 0);
        if (result == 2) {
            logLine(LogWarning,
                    "[hardware/eucon] System installed version of Eucon lib does not match with this application.");
            return VersionMismatch;
        }
        if (result == 3) {
            logLine(LogWarning, "[hardware/eucon] EuConManager Initialization failed: euCon is already initialized !");
            return AlreadyInitialized;
        }
        if (result == EuConLibrary::kNotOpened) {
            if (!fileExists(settings.libraryPath)) {
                logLine(LogWarning, "[hardware/eucon] EuCon lib not found. Please re-install Eucon.");
                return LibraryNotFound;
            }
            const std::string why = _library->openError();
            if (!why.empty()) {
                logLine(LogError, "[hardware/eucon] %s", why.c_str());
                logLine(LogWarning, "[hardware/eucon] EuCon lib not loadable: it is refused or not a shared library.");
            } else {
                // Loaded, yet its manager did not start: nothing would serve the node.
                logLine(LogWarning, "[hardware/eucon] EuCon lib loaded but its manager reports it not loadable.");
            }
            return LibraryNotLoadable;
        }
        if (result != 0) {
            logLine(LogWarning, "[hardware/eucon] EuConManager Initialization failed with code: %d", int(result));
            return ManagerFailure;
        }

        // Only version() and the log use this, so a missing or malformed attribute does not stop
        // the start.
        if (const auto attribute = _readVersion(settings.libraryPath, settings.versionAttribute);
            attribute && !attribute->empty()) {
            const std::string text = versionText(*attribute);
            if (!text.empty()) {
                {
                    std::lock_guard lock(_mutex);
                    _version = text;
                }
                logLine(LogInformation, "[hardware/eucon] Initilializing EUCON API version %s", text.c_str());
            } else {
                logLine(LogWarning, "[hardware/eucon] Version attribute %s of the EuCon lib is not four numbers",
                        settings.versionAttribute.c_str());
            }
        }

        createLocalNode();
        logLine(LogInformation, "[hardware/eucon] EuCon library initialized.");
        return Started;
    } catch (const std::exception& e) {
        logLine(LogError, "[hardware/eucon] EuCon start failed: %s", e.what());
    } catch (...) {
        logLine(LogError, "[hardware/eucon] EuCon start failed: unknown exception");
    }
    // An exception after createLocalNode() stored the node leaves it to be taken down here; an
    // earlier one leaves no node.
    if (_localNodePtr)
        terminate();
    return ManagerFailure;
}

void EuConGateway::createLocalNode()
{
    auto node = std::make_unique<EuConLocalNode>(*_library);
    EuConLocalNode& created = *node;
    {
        std::lock_guard lock(_mutex);
        // Stored before it is filled, because updateProcessor() works on the member and not on the
        // local variable.
        _localNodePtr = std::move(node);
    }
    // This bracket encloses the one inside updateProcessor(), so the titles and the processors
    // belong to one modification.
    created.beginModification();
    created.setPersistenceID(kNodeName);
    created.setAttribute(kAttributeNodeTitle, std::string(kNodeName));
    created.setAttribute(EuCommon::kAttributeName, std::string(kNodeName));
    updateProcessor();
    created.endModification();
    // Registered last, so the manager gets a node that already has its names and processors.
    _library->EuConRegisterNode(_library->EuConManagerGetInstance(), created.handle(), "");
}

void EuConGateway::updateProcessor()
{
    if (!_localNodePtr) {
        logLine(LogError, "[hardware/eucon] updateProcessor without a local node");
        return;
    }
    EuConLocalNode& node = *_localNodePtr;
    node.beginModification();
    // The old pair leaves before the new one is registered; on the first call there is none and
    // this does little more than stop the queue.
    destroyProcessors();
    buildProcessors();
    node.endModification();
}

void EuConGateway::buildProcessors()
{
    EuConLocalNode& node = *_localNodePtr;
    const EuConContext context{*_library, node, _provider, _updates, _clock};
    // Reopens the queue that destroyProcessors() stopped, before any new processor can post to it.
    _updates.open();

    auto monitor = std::make_unique<ExProcessorMonitor>(context);
    monitor->Initialize();
    node.registerProcessor(*monitor);
    auto command = std::make_unique<ExProcessorCommand>(context);
    command->Initialize();
    node.registerProcessor(*command);

    // Published together once both are registered, so requestUpdate() finds both or neither.
    std::lock_guard lock(_mutex);
    _monitor = std::move(monitor);
    _command = std::move(command);
}

void EuConGateway::destroyProcessors()
{
    // No notification reaches them, and no queued update runs, before they leave the node.
    if (_monitor)
        _monitor->removeObservers();
    if (_command)
        _command->removeObservers();
    _updates.stop();

    std::unique_ptr<ExProcessorMonitor> monitor;
    std::unique_ptr<ExProcessorCommand> command;
    {
        // Emptied under the lock, so requestUpdate() finds nothing from here on; the waiting in
        // unregisterProcessor() then happens with the lock free.
        std::lock_guard lock(_mutex);
        monitor = std::move(_monitor);
        command = std::move(_command);
    }
    // Unregistering waits for the surface's callbacks in progress; none comes after it.
    if (monitor) {
        _localNodePtr->unregisterProcessor(*monitor);
        monitor.reset();
    }
    if (command) {
        _localNodePtr->unregisterProcessor(*command);
        command.reset();
    }
}

// Refreshes at once on the calling thread, unlike requestUpdate(), which goes through the queue.
void EuConGateway::updateProcessors()
{
    if (_monitor)
        _monitor->UpdateProcessor();
    if (_command)
        _command->UpdateProcessor();
}

void EuConGateway::requestUpdate()
{
    std::lock_guard lock(_mutex);
    ExProcessorMonitor* monitor = _monitor.get();
    ExProcessorCommand* command = _command.get();
    if (!monitor || !command)
        return;
    // The task holds plain pointers. They stay usable because destroyProcessors() stops the queue
    // before it deletes the processors.
    _updates.post({this, "update"}, [monitor, command] {
        monitor->UpdateProcessor();
        command->UpdateProcessor();
    });
}

std::uint8_t EuConGateway::terminate()
{
    if (!_localNodePtr) {
        logLine(LogWarning, "[hardware/eucon] EuCon library try to terminate but the library is not initialized !");
        return ManagerFailure;
    }
    // Frozen through the node's counter, so that an update still running cannot thaw it.
    _localNodePtr->beginModification();
    destroyProcessors();
    std::unique_ptr<EuConLocalNode> node;
    {
        std::lock_guard lock(_mutex);
        node = std::move(_localNodePtr);
    }
    // The node has left the member but still lives, as its handle is needed here; it is deleted
    // frozen, with no matching endModification().
    _library->EuConUnregisterNode(_library->EuConManagerGetInstance(), node->handle());
    node.reset();
    // The manager is destroyed only when its status is 0. The library object stays, ready for
    // another initialize().
    if (_library->EuConManagerGetInitializationStatus() == 0)
        _library->EuConManagerDestroy();
    logLine(LogInformation, "[hardware/eucon] EuCon library unregistered.");
    return Terminated;
}

} // namespace Sorvane::Communication::Hardware::EuCon
