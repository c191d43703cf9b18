#pragma once

#include "windowing/Sheet.h"

#include "foundation/Cancellable.h"
#include "foundation/Published.h"

#include <functional>
#include <memory>
#include <string>

namespace Sorvane::App {

// Shows a sheet over a window while a flag is set: the sheet's view is made afresh for each presentation, and
// dismissing the sheet (its view, Escape) clears the flag. Main thread only.
class SheetPresenter {
public:
    // Makes the sheet's view; `dismiss` closes the sheet.
    using Factory = std::function<std::unique_ptr<Gtk::Widget>(std::function<void()> dismiss)>;

    // The title names the sheet for screen readers and window lists; it shows no title bar.
    SheetPresenter(Gtk::Window& parent, Platform::Published<bool>& flag, std::string title, int width, int height,
                   Factory factory);
    ~SheetPresenter();
    SheetPresenter(const SheetPresenter&) = delete;
    SheetPresenter& operator=(const SheetPresenter&) = delete;

    // The sheet while it is up, else null.
    Platform::Sheet* sheet() noexcept { return sheet_.get(); }

private:
    void show(bool presented);

    Gtk::Window& parent_;
    Platform::Published<bool>& flag_;
    std::string title_;
    int width_;
    int height_;
    Factory factory_;
    std::unique_ptr<Platform::Sheet> sheet_;
    Platform::Cancellables cancellables_;
};

} // namespace Sorvane::App
