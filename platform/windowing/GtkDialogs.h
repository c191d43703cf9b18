#pragma once

#include "windowing/IDialogs.h"

#include <memory>
#include <set>

namespace Sorvane::Platform {

// The dialogs on GTK: the platform's file chooser (a portal where one runs) and the user's browser.
class GtkDialogs final : public IDialogs {
public:
    GtkDialogs();
    ~GtkDialogs() override;

    void chooseFileToSave(Gtk::Window* parent, const std::string& title, const std::string& suggestedName,
                          const std::vector<FileFilter>& filters, PathAnswer answer) override;
    void chooseFileToOpen(Gtk::Window* parent, const std::string& title, const std::vector<FileFilter>& filters,
                          PathAnswer answer) override;
    void openUri(Gtk::Window* parent, const std::string& uri) override;

    // http and https addresses only: a page or a feed must not make the browser open a local file or a program.
    static bool isWebAddress(const std::string& uri);

private:
    struct Chooser;
    void run(std::shared_ptr<Chooser> chooser);
    std::set<std::shared_ptr<Chooser>> running_;
};

} // namespace Sorvane::Platform
