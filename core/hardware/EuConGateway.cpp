#include "hardware/EuConGateway.h"

#include "base/Logger.h"

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace Sorvane::Communication::Hardware::EuCon {

EuConGateway::EuConGateway(std::string libraryPath) : _libraryPath(std::move(libraryPath)) {}

bool EuConGateway::isLibraryInstalled() const
{
    struct stat info {};
    return ::stat(_libraryPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int EuConGateway::registerLibrary()
{
    if (!isLibraryInstalled() || ::access(_libraryPath.c_str(), R_OK) != 0) {
        logLine(LogWarning, "[hardware/eucon] EuCon lib not found. Please re-install Eucon.");
        return LibraryUnreadable;
    }
    logLine(LogWarning, "[hardware/eucon] System installed version of Eucon lib does not match with this application.");
    return VersionMismatch;
}

int EuConGateway::unregisterLibrary()
{
    logLine(LogWarning, "[hardware/eucon] EuCon library try to terminate but the library is not initialized !");
    return NotRegistered;
}

} // namespace Sorvane::Communication::Hardware::EuCon
