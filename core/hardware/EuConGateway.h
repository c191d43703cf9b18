#pragma once

#include "hardware/EuConContext.h"
#include "hardware/EuConUpdateQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

class ExProcessorCommand;
class ExProcessorMonitor;

// The one object through which the core starts and stops its presence on control surfaces: it starts the
// library's manager, reads the library's version, builds the local node "Sorvane" with its two processors
// (monitor and key commands), registers it, and undoes all of it on stop.
//
// Threads: initialize, terminate, configure, updateProcessor and updateProcessors from one thread at a time (the
// Application serialises them); requestUpdate, isLibraryInstalled and version from any thread, also with a
// monitoring client's lock held.
class EuConGateway {
public:
    static constexpr const char* kDefaultLibraryPath = "/usr/local/lib/libEuCon2.so";
    // Linux extended attributes need a namespace: the library's version lives in the user one.
    static constexpr const char* kDefaultVersionAttribute = "user.EuFileVersionAttr";
    // Keys under which the owner keeps the two in the user's settings.
    static constexpr const char* kLibraryPathSetting = "euConLibraryPath";
    static constexpr const char* kVersionAttributeSetting = "euConVersionAttribute";

    enum Result : std::uint8_t {
        Started = 0,
        AlreadyInitialized = 1,
        LibraryNotFound = 100,
        LibraryNotLoadable = 101,
        VersionMismatch = 102,
        ManagerFailure = 103,
        Terminated = 200,
    };

    struct Settings {
        std::string libraryPath = kDefaultLibraryPath;
        std::string versionAttribute = kDefaultVersionAttribute;
    };

    // The attribute's text of a file; empty when it has none (or the file system keeps none).
    using VersionReader = std::function<std::optional<std::string>(const std::string& path,
                                                                   const std::string& attribute)>;

    // The default settings and the file system's attribute reader.
    explicit EuConGateway(Monitoring::MonitoringClientProvider& provider);
    EuConGateway(Monitoring::MonitoringClientProvider& provider, Settings settings, VersionReader readVersion);
    ~EuConGateway();
    EuConGateway(const EuConGateway&) = delete;
    EuConGateway& operator=(const EuConGateway&) = delete;

    // Takes effect at the next start; ignored while started.
    void configure(const Settings& settings);
    std::uint8_t initialize();
    std::uint8_t terminate();
    // The configured library file exists as a regular file readable by this user.
    bool isLibraryInstalled() const;
    static bool isLibraryFile(const std::string& path);

    // Replaces both processors with new ones on the started node.
    void updateProcessor();
    // The unit's whole state to the surface: the update operations of both processors, on this thread.
    void updateProcessors();
    // The same, later, on the update queue; for callers that may hold a client's lock. Nothing while stopped.
    void requestUpdate();

    bool isStarted() const;
    // "major.minor.patch build n" of the installed library once read; empty until then, kept after a stop.
    std::string version() const;

    // "1.2.3.4" (any one separator between the numbers) as "1.2.3 build 4"; empty unless four decimal numbers.
    static std::string versionText(const std::string& attribute);
    static std::optional<std::string> readExtendedAttribute(const std::string& path, const std::string& attribute);

    // Tests: the parts while started, the clock the processors use, and the update queue.
    EuConLocalNode* localNode() const noexcept { return _localNodePtr.get(); }
    ExProcessorMonitor* monitorProcessor() const noexcept { return _monitor.get(); }
    ExProcessorCommand* commandProcessor() const noexcept { return _command.get(); }
    void setClockForTesting(EuConContext::Clock clock) { _clock = std::move(clock); }
    bool waitForUpdates(int timeoutMs) { return _updates.waitIdle(timeoutMs); }

private:
    void createLocalNode();
    void buildProcessors();
    // Stops the processors' observers and updates, then unregisters and destroys them.
    void destroyProcessors();

    Monitoring::MonitoringClientProvider& _provider;
    VersionReader _readVersion;
    Settings _settings;
    std::unique_ptr<EuConLibrary> _library;
    EuConContext::Clock _clock;
    EuConUpdateQueue _updates;

    // Guards the fields below for the readers on other threads; never held while calling a client or the library.
    mutable std::mutex _mutex;
    std::unique_ptr<EuConLocalNode> _localNodePtr;
    std::unique_ptr<ExProcessorMonitor> _monitor;
    std::unique_ptr<ExProcessorCommand> _command;
    std::string _version;
};

} // namespace Sorvane::Communication::Hardware::EuCon
