#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Gtk {
class Window;
}

namespace Sorvane::Platform {

// The system dialogs the screens use, behind one interface so that tests answer them. Every answer arrives
// later, on the main thread; a cancelled chooser answers with no path. Main thread only.
class IDialogs {
public:
    struct FileFilter {
        std::string name;
        std::vector<std::string> patterns; // "*.svz"
    };
    using PathAnswer = std::function<void(std::optional<std::string>)>;

    virtual ~IDialogs() = default;

    // Asks where to save; a chosen file that exists is confirmed by the chooser before it answers.
    virtual void chooseFileToSave(Gtk::Window* parent, const std::string& title, const std::string& suggestedName,
                                  const std::vector<FileFilter>& filters, PathAnswer answer) = 0;
    virtual void chooseFileToOpen(Gtk::Window* parent, const std::string& title,
                                  const std::vector<FileFilter>& filters, PathAnswer answer) = 0;
    // Opens an http or https address in the user's browser; any other address is refused and logged.
    virtual void openUri(Gtk::Window* parent, const std::string& uri) = 0;

protected:
    IDialogs() = default;
};

} // namespace Sorvane::Platform
