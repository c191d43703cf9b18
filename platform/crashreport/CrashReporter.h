#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Sorvane::Platform {

// The application's crash reports. On a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) the handler
// writes one plain-text report with async-signal-safe calls only: the signal, the faulting address, the time
// (UTC), the application's version, the process id and the backtrace. It holds no settings, no unit
// addresses and no user data. The process then ends by the signal as it would have without the handler.
// Reports are sent only where an endpoint is configured, one HTTPS POST each (certificate checked), and a
// report is deleted once the endpoint took it.
class CrashReporter {
public:
    struct SendOptions {
        std::string endpoint;   // https address
        std::string caFile;     // certificates to trust besides the system's; empty: the system's only
        long timeoutSeconds = 20;
    };

    // "<user cache folder>/Sorvane/crashes".
    static std::filesystem::path defaultFolder();

    // Installs the handlers once per process (a second call changes nothing and returns false). Makes the folder.
    static bool install(const std::filesystem::path& folder, const std::string& version);

    // Reports written by earlier runs, oldest first.
    static std::vector<std::filesystem::path> pendingReports(const std::filesystem::path& folder);

    // Sends every pending report; returns how many the endpoint took. An endpoint that is not an https address
    // sends nothing. Blocks: call it on a service thread.
    static std::size_t sendPending(const std::filesystem::path& folder, const SendOptions& options);
};

} // namespace Sorvane::Platform
