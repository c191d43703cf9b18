#include "foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace Sorvane::Platform {

SharedLibrary::SharedLibrary(const char* file) : name_(file)
{
    // Functions are bound at their first call, as a linked library's are.
    handle_ = ::dlopen(file, RTLD_LAZY | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : name_ + ": not loadable";
    }
}

void* SharedLibrary::address(const char* symbol)
{
    if (handle_ == nullptr)
        return nullptr;
    void* found = ::dlsym(handle_, symbol);
    if (found == nullptr)
        error_ = name_ + " has no function " + symbol;
    return found;
}

} // namespace Sorvane::Platform
