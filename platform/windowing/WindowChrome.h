#pragma once

namespace Gtk {
class HeaderBar;
class Window;
} // namespace Gtk

namespace Sorvane::Platform {

// The title-bar look of a window: each acts on the window's header bar, which it adds when the window has
// none. Main thread only.
Gtk::HeaderBar& headerBarOf(Gtk::Window& window);
// Without the zoom (maximise) button the window cannot be maximised from its title bar either.
void setZoomButtonEnabled(Gtk::Window& window, bool enabled);
// The window's background shows through the title bar, so the content seems to reach the top edge.
void setTitlebarTransparent(Gtk::Window& window);
void setTitleHidden(Gtk::Window& window);
void setResizable(Gtk::Window& window, bool resizable);

} // namespace Sorvane::Platform
