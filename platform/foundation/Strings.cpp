/*
 * Looks up display texts by key and fills their placeholders from a list of strings. The English
 * table is built once on first use; a key without an entry serves as its own text. Lookup and
 * filling are separate steps: localized() with arguments first finds the pattern, then hands it to
 * format().
 */
#include "foundation/Strings.h"

namespace Sorvane::Platform {

// The transparent comparator std::less<> lets find() take a string_view without building a string
// for every lookup.
Strings::Strings(std::map<std::string, std::string, std::less<>> table) : table_(std::move(table)) {}

const Strings& Strings::english()
{
    // Initialised once even if several threads ask at the same time, and constant afterwards. The
    // placeholders are part of the key, so a lookup must spell them out: "SRMessageConnected"
    // alone does not find "SRMessageConnected %@ %@". Each text takes its arguments in the order
    // of its placeholders, so rewording must keep that order.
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
        // The windows and the application.
        {"Sorvane Remote", "Sorvane Remote"},
        {"Configuration", "Configuration"},
        {"Processor Control", "Processor Control"},
        {"Meters", "Meters"},
        {"Remote Command", "Remote Command"},
        {"Help", "Help"},
        // The menus.
        {"About Sorvane Remote", "About Sorvane Remote"},
        {"Check for Updates...", "Check for Updates…"},
        {"Quit", "Quit"},
        {"File", "File"},
        {"New Window", "New Window"},
        {"View", "View"},
        {"Show Remote Command", "Show Remote Command"},
        {"Show Audio Meters", "Show Audio Meters"},
        {"Show Processor Control", "Show Processor Control"},
        {"Monitoring", "Monitoring"},
        {"Mute", "Mute"},
        {"Dim", "Dim"},
        {"Volume Up", "Volume Up"},
        {"Volume Down", "Volume Down"},
        {"Talk #1", "Talk #1"},
        {"Talk #2", "Talk #2"},
        {"Devices", "Devices"},
        {"Connect...", "Connect…"},
        {"Connect to...", "Connect to…"},
        {"Disconnect", "Disconnect"},
        {"Check for Software update...", "Check for Software Update…"},
        {"Clear software update cache", "Clear Software Update Cache"},
        {"Clear software update cache %@", "Clear Software Update Cache (%@)"},
        {"EUCON", "EUCON"},
        {"Machine Backup", "Machine Backup"},
        {"Sorvane Help", "Sorvane Help"},
        // Dialogs and sheets.
        {"OK", "OK"},
        {"Cancel", "Cancel"},
        {"Close", "Close"},
        {"Connect", "Connect"},
        {"Release Notes", "Release Notes"},
        {"Connect to Sorvane", "Connect to a Sorvane Unit"},
        {"IP Address :", "IP Address:"},
        {"Enter ip address...", "Enter the unit's IP address…"},
        {"Legacy mode", "Legacy mode"},
        {"(For machines up to 3.8 version)", "(For units with software up to version 3.8)"},
        {"Automatically connect", "Automatically connect"},
        {"Sorvane units on local network:", "Sorvane units on the local network:"},
        {"SRSelfUpdateUpToDate", "Sorvane Remote is up to date"},
        {"SRSelfUpdateUpToDateMessage %@", "You have the newest version, %@."},
        {"SRSelfUpdateAvailable", "A new version of Sorvane Remote is available"},
        {"SRSelfUpdateAvailableMessage %@ %@",
         "Version %@ is available; you have %@. Install it through your system's package manager."},
        {"SRSelfUpdateOpenReleasePage", "Open Release Page"},
        {"SRSelfUpdateLater", "Later"},
        {"SRSelfUpdateFailed", "Cannot check for updates"},
        {"SRSelfUpdateFailedMessage %@", "The release feed could not be read: %@."},
        {"SRMessageYourSorvaneIsUpToDate", "Your Sorvane unit is up to date"},
        {"SRMessageNewSoftwareAvailable", "New software is available"},
        {"SRMessageIsUpToDateQuestion %@ %@", "The newest software is %@; your unit runs %@."},
        {"SRMessageInstallNewSoftwareQuestion %@ %@",
         "Software %@ is available; your unit runs %@. Would you like to install it now?"},
        {"Install", "Install"},
        {"Download and Install", "Download and Install"},
        // What a screen reader says of controls without text.
        {"Status", "Status"},
        {"Connecting", "Connecting"},
        {"Network link", "Network link"},
        {"Network link connected", "Network link connected"},
        {"Network link not connected", "Network link not connected"},
        {"EUCON link", "EUCON link"},
        {"EUCON loaded", "EUCON loaded"},
        {"EUCON not loaded", "EUCON not loaded"},
        {"Remote MIDI link", "USB remote MIDI link"},
        {"Remote MIDI connected", "USB remote connected"},
        {"Remote MIDI connected without network", "USB remote connected, its network gateway is not"},
        {"Remote MIDI not connected", "USB remote not connected"},
        {"Scanning for units", "Scanning for units"},
        {"Update in progress", "Update in progress"},
        {"Update progress", "Update progress"},
        {"Backup progress", "Backup progress"},
        {"Unit page", "Unit page"},
        {"Menu", "Menu"},
    });
    return strings;
}

std::string Strings::localized(std::string_view key) const
{
    auto it = table_.find(key);
    // Without an entry the key itself is shown, so a missing text is visible but never an error.
    // Placeholders stay as they are here: "SRMessageDisconnectedFrom %@" gives "Disconnected from
    // %@".
    return it != table_.end() ? it->second : std::string(key);
}

std::string Strings::localized(std::string_view key, const std::vector<std::string>& arguments) const
{
    // An unknown key is filled in like any pattern: "Paired %@" with the argument "A" would give
    // "Paired A".
    return format(localized(key), arguments);
}

// Works through the pattern once from left to right and gives each placeholder the next argument.
// Inserted text is not scanned again, so an argument may hold percent signs: "Downloading the
// update… %@" with "40%" gives "Downloading the update… 40%". Working byte by byte does not harm
// UTF-8, since no byte of a multi-byte character equals '%'.
std::string Strings::format(std::string_view pattern, const std::vector<std::string>& arguments)
{
    std::string out;
    out.reserve(pattern.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A percent sign at the very end is ordinary text. The length test also keeps the read of
        // the following character inside the view, which need not end in a null.
        if (c != '%' || i + 1 == pattern.size()) {
            out.push_back(c);
            continue;
        }
        char spec = pattern[i + 1];
        // A doubled sign gives one and uses no argument: "%%@" comes out as "%@", because the '@'
        // is then read as plain text.
        if (spec == '%') {
            out.push_back('%');
            ++i;
        } else if (spec == '@' || spec == 'i' || spec == 'd' || spec == 's') {
            // A placeholder without an argument leaves nothing behind, and surplus arguments are
            // ignored.
            if (next < arguments.size())
                out += arguments[next];
            ++next;
            ++i;
        } else {
            // Only the percent sign is copied; the next pass handles the character after it.
            // Widths and positions are not understood, so "%5d" and "%1$@" come out unchanged and
            // use no argument.
            out.push_back(c);
        }
    }
    return out;
}

} // namespace Sorvane::Platform
