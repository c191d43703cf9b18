#include "crashreport/CrashReporter.h"

#include "http/CurlLibrary.h"

#include <execinfo.h>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace Sorvane::Platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kPathSize = 4096;

// Filled once by install(); the handler only reads them.
char reportPrefix[kPathSize];
char reportVersion[128];
std::atomic<bool> installed{false};
volatile sig_atomic_t handling = 0;

// ---- async-signal-safe pieces: no allocation, no locks, no stdio ----

std::size_t appendText(char* out, std::size_t at, std::size_t size, const char* text)
{
    while (*text != '\0' && at + 1 < size)
        out[at++] = *text++;
    out[at] = '\0';
    return at;
}

std::size_t appendNumber(char* out, std::size_t at, std::size_t size, unsigned long long value, int width = 0,
                         int base = 10)
{
    char digits[32];
    int n = 0;
    do {
        unsigned digit = static_cast<unsigned>(value % static_cast<unsigned>(base));
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<unsigned>(base);
    } while (value != 0 && n < 31);
    while (n < width && n < 31)
        digits[n++] = '0';
    while (n > 0 && at + 1 < size)
        out[at++] = digits[--n];
    out[at] = '\0';
    return at;
}

void writeAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        ssize_t wrote = ::write(fd, text, length);
        if (wrote <= 0)
            return;
        text += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
    }
}

// UTC calendar date from a count of days since 1970-01-01 (proleptic Gregorian), by integer arithmetic only.
void civilFromDays(long long days, long long& year, unsigned& month, unsigned& day)
{
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

std::size_t appendUtcTime(char* out, std::size_t at, std::size_t size, long long seconds)
{
    long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long rest = seconds - days * 86400;
    long long year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    at = appendNumber(out, at, size, static_cast<unsigned long long>(year), 4);
    at = appendText(out, at, size, "-");
    at = appendNumber(out, at, size, month, 2);
    at = appendText(out, at, size, "-");
    at = appendNumber(out, at, size, day, 2);
    at = appendText(out, at, size, "T");
    at = appendNumber(out, at, size, static_cast<unsigned long long>(rest / 3600), 2);
    at = appendText(out, at, size, ":");
    at = appendNumber(out, at, size, static_cast<unsigned long long>(rest / 60 % 60), 2);
    at = appendText(out, at, size, ":");
    at = appendNumber(out, at, size, static_cast<unsigned long long>(rest % 60), 2);
    return appendText(out, at, size, "Z");
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    // A fault inside the report ends the process by the default action (the handler was reset on entry).
    if (handling == 0) {
        handling = 1;
        long long now = static_cast<long long>(::time(nullptr));
        char path[kPathSize];
        std::size_t at = appendText(path, 0, sizeof path, reportPrefix);
        at = appendNumber(path, at, sizeof path, static_cast<unsigned long long>(now));
        at = appendText(path, at, sizeof path, "-");
        at = appendNumber(path, at, sizeof path, static_cast<unsigned long long>(::getpid()));
        appendText(path, at, sizeof path, ".txt");
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            char line[256];
            writeText(fd, "Sorvane Remote crash report\n");
            std::size_t n = appendText(line, 0, sizeof line, "Version: ");
            n = appendText(line, n, sizeof line, reportVersion);
            appendText(line, n, sizeof line, "\n");
            writeText(fd, line);
            n = appendText(line, 0, sizeof line, "Signal: ");
            n = appendNumber(line, n, sizeof line, static_cast<unsigned long long>(signal));
            n = appendText(line, n, sizeof line, " (");
            n = appendText(line, n, sizeof line, signalName(signal));
            appendText(line, n, sizeof line, ")\n");
            writeText(fd, line);
            n = appendText(line, 0, sizeof line, "Address: 0x");
            n = appendNumber(line, n, sizeof line,
                             reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr), 0, 16);
            appendText(line, n, sizeof line, "\n");
            writeText(fd, line);
            n = appendText(line, 0, sizeof line, "Time: ");
            n = appendUtcTime(line, n, sizeof line, now);
            appendText(line, n, sizeof line, "\n");
            writeText(fd, line);
            n = appendText(line, 0, sizeof line, "Process: ");
            n = appendNumber(line, n, sizeof line, static_cast<unsigned long long>(::getpid()));
            appendText(line, n, sizeof line, "\n");
            writeText(fd, line);
            writeText(fd, "Backtrace:\n");
            void* frames[64];
            int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
        }
    }
    // The handler was reset to the default on entry: the signal, sent again, ends the process as it would have.
    ::raise(signal);
}

size_t discardReply(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

std::filesystem::path CrashReporter::defaultFolder()
{
    return std::filesystem::path(g_get_user_cache_dir()) / "Sorvane" / "crashes";
}

bool CrashReporter::install(const std::filesystem::path& folder, const std::string& version)
{
    if (installed.exchange(true))
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        g_warning("[ui/crash] cannot make %s: %s", folder.c_str(), error.message().c_str());
    std::string prefix = (folder / "crash-").string();
    if (prefix.size() >= kPathSize - 64) {
        g_warning("[ui/crash] the crash-report folder's path is too long; no reports are written");
        return false;
    }
    std::memcpy(reportPrefix, prefix.c_str(), prefix.size() + 1);
    std::snprintf(reportVersion, sizeof reportVersion, "%s", version.c_str());

    // backtrace() loads its unwinder on first use, which allocates: do that now, not in the handler.
    void* warm[1];
    ::backtrace(warm, 1);

    // A stack of its own, so that a stack overflow can still be reported.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    return true;
}

std::vector<std::filesystem::path> CrashReporter::pendingReports(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> reports;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        std::string name = path.filename().string();
        if (name.rfind("crash-", 0) == 0 && path.extension() == ".txt" && it->is_regular_file())
            reports.push_back(path);
    }
    // Names begin with the time in seconds; equal lengths sort as numbers.
    std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) {
        auto x = a.filename().string(), y = b.filename().string();
        return x.size() != y.size() ? x.size() < y.size() : x < y;
    });
    return reports;
}

std::size_t CrashReporter::sendPending(const std::filesystem::path& folder, const SendOptions& options)
{
    if (options.endpoint.rfind("https://", 0) != 0) {
        if (!options.endpoint.empty())
            g_warning("[ui/crash] the crash-report endpoint is not an https address; no report is sent");
        return 0;
    }
    auto reports = pendingReports(folder);
    if (reports.empty())
        return 0;
    std::string failure;
    const CurlLibrary::Functions* library = CurlLibrary::functions(failure);
    if (library == nullptr) {
        g_warning("[ui/crash] no report is sent: %s", failure.c_str());
        return 0;
    }
    std::size_t sent = 0;
    for (const auto& report : reports) {
        std::ifstream in(report, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str().substr(0, 256 * 1024);

        CURL* curl = library->easy_init();
        if (curl == nullptr)
            return sent;
        curl_slist* headers = library->slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
        library->easy_setopt(curl, CURLOPT_URL, options.endpoint.c_str());
        library->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        library->easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        library->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        library->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        library->easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
        library->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        library->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discardReply);
        if (!options.caFile.empty())
            library->easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
        CURLcode result = library->easy_perform(curl);
        long status = 0;
        library->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        library->slist_free_all(headers);
        library->easy_cleanup(curl);
        if (result != CURLE_OK || status < 200 || status >= 300) {
            g_warning("[ui/crash] the crash-report endpoint did not take %s: %s (HTTP %ld)",
                      report.filename().c_str(), library->easy_strerror(result), status);
            continue;
        }
        std::error_code error;
        std::filesystem::remove(report, error);
        ++sent;
    }
    return sent;
}

} // namespace Sorvane::Platform
