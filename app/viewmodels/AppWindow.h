#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Sorvane::App {

// The application's six windows, numbered as named in code.
enum class AppWindow : int { main = 0, usbRemote = 1, vnc = 2, meters = 3, remoteCommand = 4, help = 5 };

// "Sorvane", "USBRemote", "VNC", "Meters", "RemoteCommand", "Help".
std::string_view identifierOf(AppWindow window) noexcept;
// The strings-table key of the window's title; empty for the main window, which shows none.
std::string_view titleKeyOf(AppWindow window) noexcept;

// "sorvane://" followed by the identifier.
std::string windowUrl(AppWindow window);
// The secondary window a URL opens: the scheme "sorvane" and a host that equals one of the five secondary
// identifiers exactly, with nothing else in the URL but an optional "/". Anything else opens nothing.
std::optional<AppWindow> windowOfUrl(std::string_view url);

// Something that opens and closes the application's windows (the shell); view models ask it.
class IWindowActions {
public:
    virtual ~IWindowActions() = default;
    virtual void openWindow(AppWindow window) = 0;
    virtual void closeWindow(AppWindow window) = 0;
    virtual bool isWindowOpen(AppWindow window) const = 0;

protected:
    IWindowActions() = default;
};

} // namespace Sorvane::App
