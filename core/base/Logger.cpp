/*
 * Filters printf-style lines by a bit mask and hands the ones that pass to a sink or to standard
 * output. The mask and the sink sit in one record created on first use, which is when the
 * environment is read. Both are atomics, so logging takes no lock of its own.
 */
#include "base/Logger.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace Sorvane {

namespace {

constexpr unsigned kDefaultMask = LogError | LogWarning;

struct LoggerRecord {
    std::atomic<unsigned> mask{parseLogMask(std::getenv("SORVANE_LOG_MASK"))};
    std::atomic<LogSink> sink{nullptr};
};

LoggerRecord& record()
{
    static LoggerRecord instance;
    return instance;
}

} // namespace

unsigned parseLogMask(const char* text)
{
    if (text == nullptr || *text == '\0')
        return kDefaultMask;
    // Decimal or 0x hex only: a leading zero is not octal, and signs or blanks are malformed.
    int base = 10;
    const char* digits = text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits = text + 2;
    }
    // Rejects what strtoul would skip or accept, such as blanks and signs, and also a bare "0x". A
    // letter in decimal text passes here but stops strtoul, so the test of *end refuses it.
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return kDefaultMask;
    errno = 0;
    char* end = nullptr;
    unsigned long value = std::strtoul(digits, &end, base);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFul)
        return kDefaultMask;
    return static_cast<unsigned>(value);
}

unsigned logMask()
{
    return record().mask.load(std::memory_order_relaxed);
}

void setLogMaskForTesting(unsigned mask)
{
    record().mask.store(mask, std::memory_order_relaxed);
}

void logLine(int level, const char* format, ...)
{
    if (format == nullptr)
        return;
    LoggerRecord& logger = record();
    if ((static_cast<unsigned>(level) & logger.mask.load(std::memory_order_relaxed)) == 0)
        return;

    char text[kLogLineMax + 1];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 1023 characters and still written; only a negative result drops it.
    int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (written < 0)
        return;

    if (LogSink sink = logger.sink.load(std::memory_order_acquire)) {
        sink(level, text);
    } else {
        std::fputs(text, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void setLogSink(LogSink sink)
{
    // Stored first, so the banner already goes to the new sink; being level 8, it is filtered out
    // under the default mask 3.
    record().sink.store(sink, std::memory_order_release);
    static const char stars[] = "***********************************************";
    static_assert(sizeof stars == 48);
    logLine(LogInformation, "%s", stars);
    logLine(LogInformation, "%s", "** Sorvane App 4.x Output Window");
    logLine(LogInformation, "%s", "** Core log: set SORVANE_LOG_MASK to choose the levels shown");
    logLine(LogInformation, "%s", stars);
}

} // namespace Sorvane
