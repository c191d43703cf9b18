#include "svcore/svcore_Exception.h"

#include <cstdarg>
#include <cstdio>

namespace svcore {

Exception::~Exception() = default;

std::string formatMessage(const char* file, int line, const char* fmt, ...)
{
    char expansion[4096];
    char message[4096];
    expansion[0] = '\0';
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(expansion, sizeof expansion, fmt, args);
        va_end(args);
        if (n < 0)
            return {};
    }
    if (std::snprintf(message, sizeof message, "%s @ %s:%d", expansion, file ? file : "", line) < 0)
        return {};
    return std::string(message);
}

} // namespace svcore
