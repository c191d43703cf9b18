#pragma once

// The messages of the in-house libraries' exceptions, as tests compare them: without the " @ file:line" ending.

#include <exception>
#include <functional>
#include <string>

namespace SorvaneTest {

inline std::string messageOf(const std::exception& e)
{
    const std::string what = e.what();
    return what.substr(0, what.find(" @ "));
}

// The message of the Exception that `run` throws, "" when it throws none.
template <class Exception>
std::string thrownMessage(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Exception& e) {
        return messageOf(e);
    }
    return "";
}

} // namespace SorvaneTest
