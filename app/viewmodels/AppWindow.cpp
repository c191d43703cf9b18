#include "viewmodels/AppWindow.h"

#include <glib.h>

#include <array>

namespace Sorvane::App {

namespace {

struct Row {
    AppWindow window;
    std::string_view identifier;
    std::string_view titleKey;
};

constexpr std::array<Row, 6> kWindows{{
    {AppWindow::main, "Sorvane", ""},
    {AppWindow::usbRemote, "USBRemote", "Configuration"},
    {AppWindow::vnc, "VNC", "Processor Control"},
    {AppWindow::meters, "Meters", "Meters"},
    {AppWindow::remoteCommand, "RemoteCommand", "Remote Command"},
    {AppWindow::help, "Help", "Help"},
}};

} // namespace

std::string_view identifierOf(AppWindow window) noexcept
{
    return kWindows[static_cast<std::size_t>(window)].identifier;
}

std::string_view titleKeyOf(AppWindow window) noexcept
{
    return kWindows[static_cast<std::size_t>(window)].titleKey;
}

std::string windowUrl(AppWindow window)
{
    return "sorvane://" + std::string(identifierOf(window));
}

std::optional<AppWindow> windowOfUrl(std::string_view url)
{
    // Compared as written: "sorvane://" (the scheme in any case), the identifier, at most a "/" after it. No
    // decoding, no user, port, path, query or fragment: the URL is never read for more than the identifier.
    constexpr std::string_view scheme = "sorvane://";
    if (url.size() <= scheme.size() || g_ascii_strncasecmp(url.data(), scheme.data(), scheme.size()) != 0)
        return std::nullopt;
    std::string_view host = url.substr(scheme.size());
    if (!host.empty() && host.back() == '/')
        host.remove_suffix(1);
    for (const auto& row : kWindows) {
        if (row.window != AppWindow::main && row.identifier == host)
            return row.window;
    }
    return std::nullopt;
}

} // namespace Sorvane::App
