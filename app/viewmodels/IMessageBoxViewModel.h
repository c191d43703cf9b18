#pragma once

#include "foundation/Cancellable.h"

#include <functional>
#include <optional>
#include <string>

namespace Sorvane::App {

// What a message box shows and does. Texts are shown as given (the view model localises them).
// Main thread only.
class IMessageBoxViewModel {
public:
    virtual ~IMessageBoxViewModel() = default;

    virtual std::string title() const = 0;
    virtual std::string message() const = 0;
    virtual std::string actionLabel() const = 0;
    virtual std::string cancelLabel() const = 0;
    virtual bool showsActionButton() const = 0;
    virtual bool showsCancelButton() const = 0;
    // When present, the box shows the "Release Notes" link and grows taller.
    virtual std::optional<std::string> releaseNotesUrl() const = 0;
    // What the action button does before the box closes.
    virtual void performAction() = 0;

    // Calls `changed` whenever the texts above may have changed; a model whose texts never change returns an
    // empty subscription.
    virtual Platform::Cancellable observe(std::function<void()> changed)
    {
        (void)changed;
        return {};
    }

protected:
    IMessageBoxViewModel() = default;
};

} // namespace Sorvane::App
