#pragma once

#include "viewmodels/IMessageBoxViewModel.h"

#include "bridge/ISorvaneServiceProxy.h"

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

// The message box that tells whether a unit's software is up to date and, when a newer one is available,
// offers to download and install it. Every text is computed from the unit's published update state when asked.
// Main thread only.
class MachineUpdateStatusViewModel final : public IMessageBoxViewModel {
public:
    MachineUpdateStatusViewModel(ISorvaneServiceProxy& sorvaneService, MachinePtr machine,
                                 const Platform::Strings& strings);

    ISorvaneServiceProxy& sorvaneService;
    const MachinePtr machine;

    std::string title() const override;
    std::string message() const override;
    std::string actionLabel() const override;
    std::string cancelLabel() const override;
    bool showsActionButton() const override { return true; }
    bool showsCancelButton() const override { return !isUpToDate(); }
    std::optional<std::string> releaseNotesUrl() const override;
    // Starts the software update, in both states.
    void performAction() override;
    Platform::Cancellable observe(std::function<void()> changed) override;

private:
    bool isUpToDate() const;
    std::string currentVersion() const;

    const Platform::Strings& strings_;
};

} // namespace Sorvane::App
