#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Sorvane::Testing {

// Runs the default main context until nothing is pending.
void pump();
// Runs it until the condition holds or the time-out passes; false on time-out.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Presents a window and pumps until it is mapped and laid out.
bool presentAndWait(Gtk::Window& window);

// Waits until the widget's window has drawn a frame after everything changed so far.
bool waitForFrame(Gtk::Widget& widget);

struct Pixel {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    std::uint8_t alpha;
};

// A widget as drawn (a window with its title bar), rendered with a cairo renderer of its own.
class Rendering {
public:
    explicit Rendering(Gtk::Widget& widget);
    ~Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    Pixel at(int x, int y) const;
    // Writes <build>/screenshots/<name>.png and returns its path; kept for people to look at.
    std::filesystem::path save(const std::string& name) const;

private:
    int width_ = 0;
    int height_ = 0;
    GdkTexture* texture_ = nullptr;
};

} // namespace Sorvane::Testing
