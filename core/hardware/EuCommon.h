#pragma once

#include "hardware/EuConLibrary.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace Sorvane::Communication::Hardware::EuCon {

// What nodes, processors and controls of the control-surface library share: the library and the object's handle,
// and the attributes (5 is the display name). Results of the library are ignored here, as the surface shows
// whatever it accepted. Copying is deleted: the handle has one owner.
class EuCommon {
public:
    EuCommon(const EuCommon&) = delete;
    EuCommon& operator=(const EuCommon&) = delete;

    static constexpr int kAttributeName = 5;

    ::EuObject* handle() const noexcept { return _handle; }
    EuConLibrary& library() const noexcept { return _library; }

    void setAttribute(int attribute, const std::string& text);
    void setAttribute(int attribute, int value);

protected:
    EuCommon(EuConLibrary& library, ::EuObject* handle) noexcept : _library(library), _handle(handle) {}
    ~EuCommon() = default;

private:
    EuConLibrary& _library;
    ::EuObject* const _handle;
};

// N controls of one kind on the library, for members that are arrays of controls.
template <class Control, std::size_t N>
std::array<Control, N> makeControls(EuConLibrary& library)
{
    const auto make = [&](std::size_t) { return Control(library); };
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Control, N>{{make(I)...}};
    }(std::make_index_sequence<N>());
}

} // namespace Sorvane::Communication::Hardware::EuCon
