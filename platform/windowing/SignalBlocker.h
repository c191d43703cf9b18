#pragma once

#include <sigc++/connection.h>

namespace Sorvane::Platform {

// Blocks a widget's signal while a published value is shown in it, so that showing state never sends it back;
// restores the connection's previous state when it goes out of scope.
class SignalBlocker {
public:
    explicit SignalBlocker(sigc::connection& connection) : connection_(connection), wasBlocked_(connection.block()) {}
    ~SignalBlocker() { connection_.block(wasBlocked_); }
    SignalBlocker(const SignalBlocker&) = delete;
    SignalBlocker& operator=(const SignalBlocker&) = delete;

private:
    sigc::connection& connection_;
    bool wasBlocked_;
};

[[nodiscard]] inline SignalBlocker blockSignal(sigc::connection& connection)
{
    return SignalBlocker(connection);
}

} // namespace Sorvane::Platform
