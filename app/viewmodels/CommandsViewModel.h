#pragma once

#include "viewmodels/AppWindow.h"
#include "viewmodels/ViewStateFlags.h"

#include "bridge/ISorvaneServiceProxy.h"

#include "foundation/Cancellable.h"
#include "foundation/ObservableObject.h"
#include "foundation/Published.h"

#include <string>

namespace Sorvane::Platform {
class Strings;
}

namespace Sorvane::App {

class Prefs;

// The menus' commands: what each item does, when it is enabled and what its toggle shows. An action whose item
// is disabled does nothing, so a key can never do what its greyed item would not. Main thread only.
class CommandsViewModel : public Platform::ObservableObject {
public:
    struct Dependencies {
        ISorvaneServiceProxy& service;
        Prefs& prefs;
        ViewStateFlags& flags;
        IWindowActions& windows;
        const Platform::Strings& strings;
    };

    // Feature numbers of the core's feature test that the menus ask.
    static constexpr int kFeatureAudioMeters = 4;
    static constexpr int kFeatureWebPages = 13;
    static constexpr int kFeatureProcessorControl = 14;

    struct Enabled {
        bool newWindow = false;
        bool showRemoteCommand = false;
        bool showAudioMeters = false;
        bool showProcessorControl = false;
        bool monitoring = false;
        bool connect = false; // "Connect..." and "Connect to..."
        bool disconnect = false;
        bool checkSoftwareUpdate = false;
        bool clearCache = false;
        bool eucon = false;
        bool machineBackup = false;
        bool operator==(const Enabled&) const = default;
    };
    struct Toggles {
        bool remoteCommand = false;
        bool audioMeters = false;
        bool processorControl = false;
        bool mute = false;
        bool dim = false;
        bool talk1 = false;
        bool talk2 = false;
        bool eucon = false;
        bool operator==(const Toggles&) const = default;
    };
    // What the enable rules read.
    struct Inputs {
        bool showingSorvaneWindow = false;
        bool isConnected = false;
        bool isConnecting = false;
        bool isInitialized = false;
        bool isBackuping = false;
        bool audioMetersFeature = false;
        bool webPagesFeature = false;
        bool processorControlFeature = false;
        std::int64_t cacheSize = 0;
        bool isEuConLibraryExist = false;
    };
    static Enabled enabledFor(const Inputs& inputs);

    explicit CommandsViewModel(Dependencies dependencies);

    Platform::Published<Enabled> enabled;
    Platform::Published<Toggles> toggles;
    // "Clear software update cache", with the cache's size while it holds something.
    Platform::Published<std::string> clearCacheTitle;

    void newWindow();
    void toggleRemoteCommand();
    void toggleAudioMeters();
    void toggleProcessorControl();
    void toggleMute();
    void toggleDim();
    void volumeUp();
    void volumeDown();
    void toggleTalk1();
    void toggleTalk2();
    void connect();
    void connectTo();
    void disconnect();
    void checkSoftwareUpdate();
    void clearSoftwareUpdateCache();
    void toggleEuCon();
    void machineBackup();
    void help();

private:
    void follow(const MachinePtr& machine);
    void refresh();
    void toggleWindow(bool showing, AppWindow window);

    ISorvaneServiceProxy& service_;
    Prefs& prefs_;
    ViewStateFlags& flags_;
    IWindowActions& windows_;
    const Platform::Strings& strings_;
    Platform::Cancellables cancellables_;
    Platform::Cancellables cancellables_machine_;
};

} // namespace Sorvane::App
