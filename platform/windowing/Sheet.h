#pragma once

#include <gtkmm/window.h>

#include <memory>

namespace Sorvane::Platform {

// A sheet: a modal window without a title bar over its parent, holding one view. It is dismissed by Escape, by
// its view (dismiss()) or by its presenter (destruction); onDismissed runs once, whichever came first, and not
// when the presenter destroys it. The sheet joins its parent's application, so the application's keys still
// work while it is up. Main thread only.
class Sheet {
public:
    // width or height -1: the view's natural size in that direction.
    Sheet(Gtk::Window& parent, std::unique_ptr<Gtk::Widget> view, int width, int height);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    void present();
    void dismiss();
    bool isPresented() const noexcept { return presented_; }

    Gtk::Window& window() noexcept { return window_; }
    Gtk::Widget& view() noexcept { return *view_; }

    sigc::signal<void()>& signalDismissed() noexcept { return dismissed_; }

private:
    Gtk::Window window_;
    std::unique_ptr<Gtk::Widget> view_;
    sigc::signal<void()> dismissed_;
    bool presented_ = false;
    bool destroying_ = false;
};

} // namespace Sorvane::Platform
