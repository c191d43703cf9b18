#pragma once

// One process-wide printf-style log with single-bit levels. Callable from any thread.
// Text that comes from a peer is always passed as a "%s" argument, never as the format.

namespace Sorvane {

enum LogLevel : int {
    LogError = 1,
    LogWarning = 2,
    LogNotification = 4,
    LogInformation = 8,
    LogLifeCycle = 16,
};

using LogSink = void (*)(int level, const char* text);

// Longest text handed to the sink; longer lines are cut.
inline constexpr int kLogLineMax = 1023;

void logLine(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces the sink (null: standard output) and prints the start banner.
void setLogSink(LogSink sink);

// The mask is read once from SORVANE_LOG_MASK (decimal or 0x hex); errors and warnings by default.
unsigned logMask();

// Tests only: override the mask read from the environment.
void setLogMaskForTesting(unsigned mask);

// Parses a mask text as SORVANE_LOG_MASK gives it; the default for null, empty or malformed text.
unsigned parseLogMask(const char* text);

} // namespace Sorvane
