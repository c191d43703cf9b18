#pragma once

#include <gtkmm/box.h>

#include <functional>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The unit-list sheet, 600 by 420 points. Its list of the units on the local network is not built yet: the
// sheet shows its title and "Cancel". Main thread only.
class NetworkConnectionView : public Gtk::Box {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 420;

    NetworkConnectionView(std::function<void()> dismiss, const Platform::Strings& strings);

private:
    std::function<void()> dismiss_;
};

} // namespace Sorvane::App
