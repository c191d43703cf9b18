#pragma once

#include <string>

namespace Sorvane::Platform {

// A shared library opened at run time instead of linked, so that the dynamic loader does not map it, and every
// library it needs, before main. It is named by its path, or by a name found in the system's library folders.
// The library stays loaded until the process ends: its threads may outlive any owner. Any thread; one object is
// not shared between threads while it resolves.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* file);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isOpen() const noexcept { return handle_ != nullptr; }
    // Why the opening or the last failed lookup failed.
    const std::string& error() const noexcept { return error_; }

    // Points `function` at the library's function of that name; false, with the name in error(), when the
    // library has none.
    template <class Function>
    bool resolve(const char* symbol, Function& function)
    {
        function = reinterpret_cast<Function>(address(symbol));
        return function != nullptr;
    }

private:
    void* address(const char* symbol);

    std::string name_;
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace Sorvane::Platform
