#pragma once

#include "viewmodels/AppWindow.h"

#include "foundation/Published.h"

#include <gtkmm/box.h>
#include <gtkmm/window.h>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

class ViewStateFlags;

// One of the five secondary windows with its title, size rules and flag: Configuration and Processor Control
// 1280 by 768, Remote Command exactly 365 by 580 (not resizable, no zoom), Meters without zoom, Help at least
// 768 by 512. The window sets its flag while it is on screen. Its screen goes into content().
// Main thread only.
class SecondaryWindow : public Gtk::Window {
public:
    struct Size {
        int width;
        int height;
        bool fixed;
    };
    static Size sizeOf(AppWindow window) noexcept;

    SecondaryWindow(AppWindow window, ViewStateFlags& flags, const Platform::Strings& strings);
    ~SecondaryWindow() override;

    AppWindow kind() const noexcept { return kind_; }
    Gtk::Box& content() noexcept { return content_; }

private:
    void setShowing(bool showing);

    AppWindow kind_;
    Platform::Published<bool>* flag_ = nullptr;
    Gtk::Box content_;
};

} // namespace Sorvane::App
