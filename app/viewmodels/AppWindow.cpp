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
    std::string text(url);
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NON_DNS, nullptr);
    if (uri == nullptr)
        return std::nullopt;
    std::optional<AppWindow> found;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    const char* path = g_uri_get_path(uri);
    bool plain = g_uri_get_userinfo(uri) == nullptr && g_uri_get_port(uri) == -1 && g_uri_get_query(uri) == nullptr &&
                 g_uri_get_fragment(uri) == nullptr && (path == nullptr || *path == '\0' || std::string_view(path) == "/");
    if (plain && scheme != nullptr && g_ascii_strcasecmp(scheme, "sorvane") == 0 && host != nullptr) {
        for (const auto& row : kWindows) {
            if (row.window != AppWindow::main && row.identifier == host)
                found = row.window;
        }
    }
    g_uri_unref(uri);
    return found;
}

} // namespace Sorvane::App
