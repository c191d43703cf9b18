/*
 * Owns open windows and looks them up by the names it gives them. add() stores a window and ties
 * its hide signal to release(), which takes the entry out at once and leaves the deletion to the
 * main loop. The group lookups go through belongsTo(), a whole-word search in the identifier.
 */
#include "windowing/WindowRegistry.h"

#include <glibmm/main.h>

#include <algorithm>

namespace Sorvane::Platform {

namespace {

bool isWordCharacter(char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

WindowRegistry::~WindowRegistry()
{
    // Hiding a window releases it from entries_: walk a list of our own, which release() no longer finds.
    std::vector<Entry> open = std::move(entries_);
    entries_.clear();
    for (auto& entry : open)
        entry.window->hide();
}

Gtk::Window& WindowRegistry::add(std::unique_ptr<Gtk::Window> window, std::string_view group)
{
    Gtk::Window* raw = window.get();
    // One counter serves all groups: "Meters" followed by "Main" gives "Meters-1" and "Main-2".
    std::string identifier = std::string(group) + "-" + std::to_string(next_++);
    raw->set_name(identifier);
    // Closing hides the window, and the registry lets it go; GTK would otherwise destroy it under its owner.
    raw->set_hide_on_close(true);
    raw->signal_hide().connect([this, raw] { release(raw); });
    entries_.push_back({std::move(identifier), std::move(window)});
    return *raw;
}

void WindowRegistry::release(Gtk::Window* window)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [window](const Entry& e) { return e.window.get() == window; });
    // Nothing is found when the destructor has already emptied the list, or when a window taken
    // out before hides again.
    if (it == entries_.end())
        return;
    // GTK is still inside the window's own hide: delete it once that has returned.
    std::shared_ptr<Gtk::Window> closing(std::move(it->window));
    entries_.erase(it);
    // The slot must be copyable, hence a shared_ptr; the window dies with the last copy of the
    // empty closure.
    Glib::signal_idle().connect_once([closing] {});
}

std::vector<Gtk::Window*> WindowRegistry::windows() const
{
    std::vector<Gtk::Window*> out;
    for (const auto& entry : entries_)
        out.push_back(entry.window.get());
    return out;
}

std::string WindowRegistry::identifierOf(const Gtk::Window& window) const
{
    for (const auto& entry : entries_) {
        if (entry.window.get() == &window)
            return entry.identifier;
    }
    return {};
}

bool WindowRegistry::belongsTo(std::string_view windowIdentifier, std::string_view groupIdentifier) noexcept
{
    if (groupIdentifier.empty())
        return false;
    // A failed match does not end the search: in "MetersX-Meters-2" the "Meters" at 0 is followed
    // by 'X', while the one at 8 stands between dashes and counts. By the same rule "Meters" also
    // finds a window of a group "Big-Meters".
    for (std::size_t at = windowIdentifier.find(groupIdentifier); at != std::string_view::npos;
         at = windowIdentifier.find(groupIdentifier, at + 1)) {
        std::size_t end = at + groupIdentifier.size();
        bool startsWord = at == 0 || !isWordCharacter(windowIdentifier[at - 1]);
        bool endsWord = end == windowIdentifier.size() || !isWordCharacter(windowIdentifier[end]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

std::vector<Gtk::Window*> WindowRegistry::windowsOf(std::string_view group) const
{
    std::vector<Gtk::Window*> out;
    for (const auto& entry : entries_) {
        if (belongsTo(entry.identifier, group))
            out.push_back(entry.window.get());
    }
    return out;
}

Gtk::Window* WindowRegistry::find(std::string_view group) const
{
    // Entries stand in opening order, so the oldest window of the group wins.
    for (const auto& entry : entries_) {
        if (belongsTo(entry.identifier, group))
            return entry.window.get();
    }
    return nullptr;
}

} // namespace Sorvane::Platform
