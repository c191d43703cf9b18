#include "foundation/Strings.h"

namespace Sorvane::Platform {

Strings::Strings(std::map<std::string, std::string, std::less<>> table) : table_(std::move(table)) {}

const Strings& Strings::english()
{
    static const Strings strings({
        {"SRMessageAttemptingConnection %@", "Attempting connection to %@…"},
        {"SRMessageDisconnectingFrom %@", "Disconnecting from %@…"},
        {"SRMessageConnected %@ %@", "Connected to %@ %@"},
        {"(Legacy Mode)", "(Legacy Mode)"},
        {"SRMessageDisconnectedFrom %@", "Disconnected from %@"},
        {"SRMessageConnectError %@", "Connection error: %@"},
        {"SRMessageResetByPeer", "The connection was reset by the unit."},
        {"SRMessageResetByUser", "The connection was closed."},
        {"SRMessageSoftwareAvailable", "A software update is available."},
        {"SRMessageWaitingForInstall", "Download complete, waiting for installation."},
        {"SRMessageCheckingFile", "Checking the file…"},
        {"SRMessageRebootInProgress", "Rebooting the unit…"},
        {"SRMessageUpdateIsPending", "The update is pending…"},
        {"SRMessageDownloadingUpdate %@", "Downloading the update… %@"},
        {"SRMessageInstallUpdate %@", "Sending the update to the unit… %@"},
        {"SRMessageVerifyFileIntegrity", "Verifying the file's integrity…"},
        {"SRMessageInstallationStart", "Installation is starting…"},
        {"SRMessageInstallingUpdate", "Installing the update…"},
        {"SRMessageUpdateError %i", "Update error (%i)."},
        {"SRMessageFileIntegrityFail", "The file is damaged."},
        {"SRMessageInstallFail", "The installation failed."},
        {"SRMessageInstallationCancelled", "The installation was cancelled."},
    });
    return strings;
}

std::string Strings::localized(std::string_view key) const
{
    auto it = table_.find(key);
    return it != table_.end() ? it->second : std::string(key);
}

std::string Strings::localized(std::string_view key, const std::vector<std::string>& arguments) const
{
    return format(localized(key), arguments);
}

std::string Strings::format(std::string_view pattern, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            out.push_back(c);
            continue;
        }
        char spec = pattern[i + 1];
        if (spec == '%') {
            out.push_back('%');
            ++i;
        } else if (spec == '@' || spec == 'i' || spec == 'd' || spec == 's') {
            if (next < arguments.size())
                out += arguments[next];
            ++next;
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace Sorvane::Platform
