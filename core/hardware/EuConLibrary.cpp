#include "hardware/EuConLibrary.h"

#include "base/Logger.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Sorvane::Communication::Hardware::EuCon {

namespace {

constexpr const char* kEntryPointNames[] = {
#define SORVANE_EUCON_NAME(name) #name,
    SORVANE_EUCON_ENTRY_POINTS(SORVANE_EUCON_NAME)
#undef SORVANE_EUCON_NAME
};

static_assert(std::size(kEntryPointNames) == static_cast<std::size_t>(EuConLibrary::EntryPoint::Count));

// Why a file, or the folder that holds it, may not be trusted; empty when it may.
std::string refusal(const struct stat& info, bool folder)
{
    if (!folder && !S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return "owned by user " + std::to_string(info.st_uid) + ", neither root nor this user";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return "writable by group or others";
    return {};
}

// The reason to refuse the file at a resolved path, its folder first: a folder others may write to would let
// them put another file in its place after the check.
std::string refusal(const std::string& resolved)
{
    struct stat info {};
    const std::string folder = resolved.substr(0, std::max<std::size_t>(resolved.rfind('/'), 1));
    if (::stat(folder.c_str(), &info) != 0)
        return folder + ": " + std::strerror(errno);
    if (std::string why = refusal(info, true); !why.empty())
        return "its folder " + folder + " is " + why;
    if (::stat(resolved.c_str(), &info) != 0)
        return std::strerror(errno);
    return refusal(info, false);
}

} // namespace

EuConLibrary::EuConLibrary(std::string path) : _path(std::move(path)) {}

const char* EuConLibrary::entryPointName(EntryPoint entry) noexcept
{
    const auto index = static_cast<std::size_t>(entry);
    return index < std::size(kEntryPointNames) ? kEntryPointNames[index] : "";
}

bool EuConLibrary::isOpen() const
{
    return _handle.load() != nullptr;
}

std::string EuConLibrary::openError() const
{
    std::lock_guard lock(_mutex);
    return _openError;
}

bool EuConLibrary::open()
{
    if (isOpen())
        return true;
    std::lock_guard lock(_mutex);
    if (isOpen())
        return true;

    // The search of dlopen (LD_LIBRARY_PATH, the cache) is never used: only this one file is loaded.
    if (_path.empty() || _path.front() != '/') {
        _openError = "\"" + _path + "\" is not an absolute path";
        return false;
    }
    char* resolved = ::realpath(_path.c_str(), nullptr);
    if (!resolved) {
        _openError = _path + ": " + std::strerror(errno);
        return false;
    }
    const std::string real(resolved);
    std::free(resolved);
    std::string why = refusal(real);
    void* handle = nullptr;
    if (why.empty()) {
        handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            why = error ? error : "not loadable";
        }
    }
    if (!handle) {
        _openError = _path + ": " + why;
        return false;
    }
    _openError.clear();
    _handle.store(handle);
    return true;
}

void* EuConLibrary::resolve(EntryPoint entry, std::int32_t& status)
{
    const auto index = static_cast<std::size_t>(entry);
    if (void* symbol = _symbols[index].load(std::memory_order_acquire))
        return symbol;
    if (!open()) {
        status = kNotOpened;
        return nullptr;
    }
    void* symbol = ::dlsym(_handle.load(), kEntryPointNames[index]);
    if (!symbol) {
        status = kMissingEntryPoint;
        std::lock_guard lock(_mutex);
        if (!_missingLogged[index]) {
            _missingLogged[index] = true;
            logLine(LogWarning, "[hardware/eucon] Entry point %s is missing from %s", kEntryPointNames[index],
                    _path.c_str());
        }
        return nullptr;
    }
    _symbols[index].store(symbol, std::memory_order_release);
    return symbol;
}

} // namespace Sorvane::Communication::Hardware::EuCon
