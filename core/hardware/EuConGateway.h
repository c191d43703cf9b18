#pragma once

#include <string>

namespace Sorvane::Communication::Hardware::EuCon {

// A processor of the local control-surface node; told to read the current advanced monitoring client again.
class EuConNodeObject {
public:
    virtual ~EuConNodeObject() = default;
    virtual void update() = 0;
};

// Loads and registers the control-surface library. This build carries no client for the library, so a
// registration never succeeds: a missing or unreadable file gives 101, a present one 102 (no version of the
// library is supported yet). Nothing is registered, so unregistering gives 103.
// Threads: the application serialises register and unregister; the file test may run on any thread.
class EuConGateway {
public:
    static constexpr const char* kDefaultLibraryPath = "/usr/local/lib/libEuCon2.so";

    enum Result : int {
        AlreadyRegistered = 1,
        LibraryUnreadable = 101,
        VersionMismatch = 102,
        NotRegistered = 103,
        Unregistered = 200,
    };

    explicit EuConGateway(std::string libraryPath = kDefaultLibraryPath);
    EuConGateway(const EuConGateway&) = delete;
    EuConGateway& operator=(const EuConGateway&) = delete;

    int registerLibrary();
    int unregisterLibrary();
    // The library file exists as a regular file.
    bool isLibraryInstalled() const;

    // "major.minor.patch build n" of the installed library once read; empty until then.
    const std::string& version() const noexcept { return _version; }

    // Absent while nothing is registered.
    EuConNodeObject* monitorProcessor() const noexcept { return nullptr; }
    EuConNodeObject* commandProcessor() const noexcept { return nullptr; }

private:
    std::string _libraryPath;
    std::string _version;
};

} // namespace Sorvane::Communication::Hardware::EuCon
