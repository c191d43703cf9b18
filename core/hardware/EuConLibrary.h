#pragma once

#include "hardware/eucon_library.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>

namespace Sorvane::Communication::Hardware::EuCon {

// Every entry point of eucon_library.h, by name.
#define SORVANE_EUCON_ENTRY_POINTS(X)                                                                                \
    X(EuConManagerInitializeV21)                                                                                     \
    X(EuConManagerGetInitializationStatus)                                                                           \
    X(EuConManagerDestroy)                                                                                           \
    X(EuConManagerGetInstance)                                                                                       \
    X(EuConRegisterNode)                                                                                             \
    X(EuConUnregisterNode)                                                                                           \
    X(EuNodeCreate)                                                                                                  \
    X(EuNodeDestroy)                                                                                                 \
    X(EuNodeSetPersistenceID)                                                                                        \
    X(EuNodeFreeze)                                                                                                  \
    X(EuNodeThaw)                                                                                                    \
    X(EuNodeRefresh)                                                                                                 \
    X(EuNodeNodeIsFrozen)                                                                                            \
    X(EuNodeRegisterProcessor)                                                                                       \
    X(EuNodeUnregisterProcessor)                                                                                     \
    X(EuCommonSetAttributeInt32String)                                                                               \
    X(EuCommonSetAttributeInt32Int32)                                                                                \
    X(EuProcessorCreate)                                                                                             \
    X(EuProcessorDestroy)                                                                                            \
    X(EuProcessorAddControl)                                                                                         \
    X(EuProcessorRemoveControl)                                                                                      \
    X(EuProcessorSetPersistenceID)                                                                                   \
    X(EuProcessorRegisterOnPrimitiveCallbackV21)                                                                     \
    X(EuProcessorRegisterOnConfirmValueCallbackV21)                                                                  \
    X(EuProcessorRegisterOnControlCallbackV21)                                                                       \
    X(EuProcessorRegisterOnProcessorCallbackV21)                                                                     \
    X(EuControlSwitchCreate)                                                                                         \
    X(EuControlKnobCreate)                                                                                           \
    X(EuControlSwitchArrayCreate)                                                                                    \
    X(EuControlDestroy)                                                                                              \
    X(EuControlSetId)                                                                                                \
    X(EuControlSetPersistenceID)                                                                                     \
    X(EuControlSwitchGetPrimitiveV21)                                                                                \
    X(EuControlKnobGetPrimitiveV21)                                                                                  \
    X(EuControlSwitchArrayPushBackV21)                                                                               \
    X(EuControlSwitchArrayRemove)                                                                                    \
    X(EuPrimitiveControlInitializeV21)                                                                               \
    X(EuPrimitiveSwitchSetSwitchModeV21)                                                                             \
    X(EuPrimitiveControlLoadValueTableInterpolatedInt32)                                                             \
    X(EuPrimitiveControlLoadValueAtStrings48Long)                                                                    \
    X(EuPrimitiveControlSetCurrentValueInt32)                                                                        \
    X(EuPrimitiveControlGetCurrentValueInt32V21)                                                                     \
    X(EuPrimitiveControlGetValueAtInt32V21)                                                                          \
    X(EuPrimitiveControlChangeAlgorithmicTextAtStrings48Long)

// The control-surface library, opened by path on first use, with each entry point looked up by name on its first
// call. A call returns kNotOpened when the file cannot be opened (or is refused) and kMissingEntryPoint when the
// library lacks the entry point; calls that hand out a handle give null then.
//
// The file is opened only from an absolute path to a regular file owned by root or by this user and writable by
// neither group nor others, in a folder that is alike, so that nobody else can put another file in its place.
// The library stays loaded until the process ends: its threads may outlive any owner.
//
// Threads: any thread may call; the first opening is serialised.
class EuConLibrary {
public:
    static constexpr std::int32_t kNotOpened = 46;
    static constexpr std::int32_t kMissingEntryPoint = 47;

    enum class EntryPoint : int {
#define SORVANE_EUCON_ENUM(name) name,
        SORVANE_EUCON_ENTRY_POINTS(SORVANE_EUCON_ENUM)
#undef SORVANE_EUCON_ENUM
            Count
    };

    explicit EuConLibrary(std::string path);
    EuConLibrary(const EuConLibrary&) = delete;
    EuConLibrary& operator=(const EuConLibrary&) = delete;

    const std::string& path() const noexcept { return _path; }
    // Opens the file unless done; false when it cannot be opened or was refused (the reason is kept). A failed
    // opening is tried again by the next call, so a library installed meanwhile is found.
    bool open();
    bool isOpen() const;
    // Why the last opening failed; empty when it did not.
    std::string openError() const;

    static const char* entryPointName(EntryPoint entry) noexcept;

    // One member per entry point, taking the entry point's arguments.
#define SORVANE_EUCON_MEMBER(name)                                                                                   \
    template <class... Args>                                                                                         \
    auto name(Args... args)                                                                                          \
    {                                                                                                                \
        return call<decltype(&::name)>(EntryPoint::name, args...);                                                   \
    }
    SORVANE_EUCON_ENTRY_POINTS(SORVANE_EUCON_MEMBER)
#undef SORVANE_EUCON_MEMBER

private:
    template <class Function, class... Args>
    auto call(EntryPoint entry, Args... args) -> std::invoke_result_t<Function, Args...>
    {
        using Result = std::invoke_result_t<Function, Args...>;
        std::int32_t status = 0;
        void* symbol = resolve(entry, status);
        if (!symbol) {
            if constexpr (std::is_pointer_v<Result>)
                return nullptr;
            else
                return static_cast<Result>(status);
        }
        return reinterpret_cast<Function>(symbol)(args...);
    }

    // The entry point's address, or null with status kNotOpened or kMissingEntryPoint.
    void* resolve(EntryPoint entry, std::int32_t& status);

    const std::string _path;
    mutable std::mutex _mutex;
    std::atomic<void*> _handle{nullptr};
    std::string _openError;
    // Resolved addresses; a missing entry point is looked up again on each call, as that is only a failure path.
    std::array<std::atomic<void*>, static_cast<std::size_t>(EntryPoint::Count)> _symbols{};
    std::array<bool, static_cast<std::size_t>(EntryPoint::Count)> _missingLogged{};
};

} // namespace Sorvane::Communication::Hardware::EuCon
