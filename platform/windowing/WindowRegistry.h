#pragma once

#include <gtkmm/window.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Sorvane::Platform {

// The application's windows in the order they were opened, each under an identifier of its own made from its
// group's identifier and a number ("Meters-3"), so that every window of one group is found by the group's name.
// The registry owns its windows: a window that closes leaves the registry and is deleted once GTK is done with
// it. Main thread only.
class WindowRegistry {
public:
    WindowRegistry() = default;
    ~WindowRegistry();
    WindowRegistry(const WindowRegistry&) = delete;
    WindowRegistry& operator=(const WindowRegistry&) = delete;

    // Takes the window into the registry under a new identifier of the group; returns it.
    Gtk::Window& add(std::unique_ptr<Gtk::Window> window, std::string_view group);

    // The windows in opening order; a window that is closing is no longer listed.
    std::vector<Gtk::Window*> windows() const;
    // Empty for a window that is not registered.
    std::string identifierOf(const Gtk::Window& window) const;

    // True when the window identifier holds the group identifier as a whole word: neither neighbour of the
    // match is a letter, a digit or '_' ("Meters-2" belongs to "Meters", "MetersX" does not).
    static bool belongsTo(std::string_view windowIdentifier, std::string_view groupIdentifier) noexcept;

    std::vector<Gtk::Window*> windowsOf(std::string_view group) const;
    Gtk::Window* find(std::string_view group) const;

private:
    struct Entry {
        std::string identifier;
        std::unique_ptr<Gtk::Window> window;
    };
    void release(Gtk::Window* window);

    std::vector<Entry> entries_;
    unsigned next_ = 1;
};

} // namespace Sorvane::Platform
