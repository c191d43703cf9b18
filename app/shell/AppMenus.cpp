/*
 * Connects the application's menu bar and shortcuts to the command view models through named
 * actions. A menu item or key activates an action, which calls a command; the view models'
 * published values come back through subscriptions and set the actions' enabled flags, check marks
 * and one changing title. The constructor therefore registers the actions and builds the menus
 * before it subscribes, because the update handlers look both up. The destructor takes the
 * shortcuts and actions off the application again.
 */
#include "shell/AppMenus.h"

#include "foundation/Strings.h"

namespace Sorvane::App {

namespace {

// Actions added to a Gtk::Application are reached under the "app." prefix, so callers pass the
// bare name: "mute" becomes "app.mute".
Glib::RefPtr<Gio::MenuItem> item(const std::string& label, const std::string& action, const char* plainKey = nullptr)
{
    auto made = Gio::MenuItem::create(label, "app." + action);
    // Shown beside the item; the main window's key controller acts on it.
    if (plainKey != nullptr)
        made->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(plainKey));
    return made;
}

} // namespace

// Keys here carry the "app." prefix, as the accelerator calls need, while actionsByName_ holds
// bare names. The constructor and the destructor both walk this table, so each shortcut set is
// also unset.
const std::map<std::string, std::string>& AppMenus::accelerators()
{
    static const std::map<std::string, std::string> keys{
        {"app.connect", "<Control>n"},        {"app.connect-to", "<Control><Alt>n"},
        {"app.disconnect", "<Control>w"},     {"app.machine-backup", "<Control>s"},
        {"app.help", "<Control>question"},    {"app.quit", "<Control>q"},
    };
    return keys;
}

AppMenus::AppMenus(Gtk::Application& application, CommandsViewModel& commands,
                   CheckForUpdatesViewModel& checkForUpdates, Actions actions, const Platform::Strings& strings)
    : application_(application),
      commands_(commands),
      checkForUpdates_(checkForUpdates),
      actions_(std::move(actions)),
      strings_(strings)
{
    // The handlers below capture the view model itself through this reference, not the local name,
    // so they remain valid after the constructor returns. The view model must outlive the actions.
    auto& c = commands_;
    add("about", [this] {
        if (actions_.about)
            actions_.about();
    });
    add("check-for-updates", [this] { checkForUpdates_.checkForUpdates(); });
    add("quit", [this] {
        if (actions_.quit)
            actions_.quit();
    });
    add("new-window", [&c] { c.newWindow(); });
    addToggle("show-remote-command", [&c] { c.toggleRemoteCommand(); });
    addToggle("show-audio-meters", [&c] { c.toggleAudioMeters(); });
    addToggle("show-processor-control", [&c] { c.toggleProcessorControl(); });
    addToggle("mute", [&c] { c.toggleMute(); });
    addToggle("dim", [&c] { c.toggleDim(); });
    add("volume-up", [&c] { c.volumeUp(); });
    add("volume-down", [&c] { c.volumeDown(); });
    addToggle("talk-1", [&c] { c.toggleTalk1(); });
    addToggle("talk-2", [&c] { c.toggleTalk2(); });
    add("connect", [&c] { c.connect(); });
    add("connect-to", [&c] { c.connectTo(); });
    add("disconnect", [&c] { c.disconnect(); });
    add("check-software-update", [&c] { c.checkSoftwareUpdate(); });
    add("clear-cache", [&c] { c.clearSoftwareUpdateCache(); });
    addToggle("eucon", [&c] { c.toggleEuCon(); });
    add("machine-backup", [&c] { c.machineBackup(); });
    add("help", [&c] { c.help(); });
    for (const auto& [name, key] : accelerators())
        application_.set_accels_for_action(name, {key});

    // Comes before the subscriptions, since the title handler edits cacheSection_, which build
    // creates.
    build(strings);
    // All actions must be registered by now: showEnabled and showToggles use the looked-up actions
    // without a null check.
    commands_.enabled.subscribe([this](const auto& enabled) { showEnabled(enabled); }).store(cancellables_);
    commands_.toggles.subscribe([this](const auto& toggles) { showToggles(toggles); }).store(cancellables_);
    commands_.clearCacheTitle
        .subscribe([this](const std::string& title) {
            if (!cacheSection_)
                return;
            // A menu copies an item's attributes when it is inserted, so a new title means
            // replacing the item. Position 1 is the clear-cache entry that build puts after the
            // software update check; removing it first lets the new one take the same place.
            cacheSection_->remove(1);
            cacheSection_->insert_item(1, item(title, "clear-cache"));
        })
        .store(cancellables_);
    checkForUpdates_.canCheckForUpdates
        .subscribe([this](bool can) { action("check-for-updates")->set_enabled(can); })
        .store(cancellables_);
}

AppMenus::~AppMenus()
{
    // Subscriptions end first, so no late value is applied while the actions are being taken down.
    cancellables_.clear();
    for (const auto& [name, key] : accelerators())
        application_.unset_accels_for_action(name);
    // The application can outlive this object, and several handlers capture this, so the actions
    // must not stay registered.
    for (const auto& [name, action] : actionsByName_)
        application_.remove_action(name);
}

// Registers a stateless action and remembers it by its bare name. The callback is called without a
// check, so it must not be empty.
Glib::RefPtr<Gio::SimpleAction> AppMenus::add(const std::string& name, std::function<void()> activate)
{
    auto made = Gio::SimpleAction::create(name);
    made->signal_activate().connect([activate](const Glib::VariantBase&) { activate(); });
    application_.add_action(made);
    actionsByName_[name] = made;
    return made;
}

Glib::RefPtr<Gio::SimpleAction> AppMenus::addToggle(const std::string& name, std::function<void()> activate)
{
    // The state shows the model; activating asks the model, which sets the state when the change is real.
    auto made = Gio::SimpleAction::create_bool(name, false);
    // With a handler connected, GSimpleAction no longer flips a boolean state by itself, so a
    // click leaves the check mark alone until showToggles sets it.
    made->signal_activate().connect([activate](const Glib::VariantBase&) { activate(); });
    application_.add_action(made);
    actionsByName_[name] = made;
    return made;
}

// Gives a null pointer for a name that was never added, so a misspelt name in the update methods
// would be dereferenced as null.
Glib::RefPtr<Gio::SimpleAction> AppMenus::action(const std::string& name) const
{
    auto it = actionsByName_.find(name);
    return it != actionsByName_.end() ? it->second : Glib::RefPtr<Gio::SimpleAction>();
}

// Creates the whole menu tree. Submenus and sections are linked, not copied, so a later change to
// cacheSection_ shows up in the menu bar. Each section is set apart from its neighbours, which is
// why even single items such as the quit entry get their own.
void AppMenus::build(const Platform::Strings& s)
{
    menubar_ = Gio::Menu::create();

    auto app = Gio::Menu::create();
    auto info = Gio::Menu::create();
    info->append_item(item(s.localized("About Sorvane Remote"), "about"));
    app->append_section(info);
    auto updates = Gio::Menu::create();
    updates->append_item(item(s.localized("Check for Updates..."), "check-for-updates"));
    app->append_section(updates);
    auto quit = Gio::Menu::create();
    quit->append_item(item(s.localized("Quit"), "quit"));
    app->append_section(quit);
    menubar_->append_submenu(s.localized("Sorvane Remote"), app);

    auto file = Gio::Menu::create();
    file->append_item(item(s.localized("New Window"), "new-window"));
    menubar_->append_submenu(s.localized("File"), file);

    auto view = Gio::Menu::create();
    auto windows = Gio::Menu::create();
    windows->append_item(item(s.localized("Show Remote Command"), "show-remote-command"));
    windows->append_item(item(s.localized("Show Audio Meters"), "show-audio-meters"));
    windows->append_item(item(s.localized("Show Processor Control"), "show-processor-control"));
    view->append_section(windows);
    menubar_->append_submenu(s.localized("View"), view);

    auto monitoring = Gio::Menu::create();
    // The last argument is only a key hint for display; these letters are not in accelerators().
    monitoring->append_item(item(s.localized("Mute"), "mute", "m"));
    monitoring->append_item(item(s.localized("Dim"), "dim", "d"));
    monitoring->append_item(item(s.localized("Volume Up"), "volume-up", "p"));
    monitoring->append_item(item(s.localized("Volume Down"), "volume-down", "n"));
    monitoring->append_item(item(s.localized("Talk #1"), "talk-1", "t"));
    monitoring->append_item(item(s.localized("Talk #2"), "talk-2", "g"));
    menubar_->append_submenu(s.localized("Monitoring"), monitoring);

    auto devices = Gio::Menu::create();
    auto connection = Gio::Menu::create();
    connection->append_item(item(s.localized("Connect..."), "connect"));
    connection->append_item(item(s.localized("Connect to..."), "connect-to"));
    connection->append_item(item(s.localized("Disconnect"), "disconnect"));
    devices->append_section(connection);
    // Kept as a member because its second item is replaced later; the order of the two items here
    // fixes the position used for that.
    cacheSection_ = Gio::Menu::create();
    cacheSection_->append_item(item(s.localized("Check for Software update..."), "check-software-update"));
    cacheSection_->append_item(item(s.localized("Clear software update cache"), "clear-cache"));
    devices->append_section(cacheSection_);
    auto eucon = Gio::Menu::create();
    eucon->append_item(item(s.localized("EUCON"), "eucon"));
    devices->append_section(eucon);
    auto backup = Gio::Menu::create();
    backup->append_item(item(s.localized("Machine Backup"), "machine-backup"));
    devices->append_section(backup);
    menubar_->append_submenu(s.localized("Devices"), devices);

    auto help = Gio::Menu::create();
    help->append_item(item(s.localized("Sorvane Help"), "help"));
    menubar_->append_submenu(s.localized("Help"), help);
}

// Copies the model's flags onto the actions, and menu items and shortcuts follow their action. A
// new action needs a line here, or it stays enabled as created.
void AppMenus::showEnabled(const CommandsViewModel::Enabled& e)
{
    action("new-window")->set_enabled(e.newWindow);
    action("show-remote-command")->set_enabled(e.showRemoteCommand);
    action("show-audio-meters")->set_enabled(e.showAudioMeters);
    action("show-processor-control")->set_enabled(e.showProcessorControl);
    // One flag governs all six monitoring actions, so they turn on and off together.
    for (const char* name : {"mute", "dim", "volume-up", "volume-down", "talk-1", "talk-2"})
        action(name)->set_enabled(e.monitoring);
    action("connect")->set_enabled(e.connect);
    // Shares its flag with "connect": both are offered under the same condition.
    action("connect-to")->set_enabled(e.connect);
    action("disconnect")->set_enabled(e.disconnect);
    action("check-software-update")->set_enabled(e.checkSoftwareUpdate);
    action("clear-cache")->set_enabled(e.clearCache);
    action("eucon")->set_enabled(e.eucon);
    action("machine-backup")->set_enabled(e.machineBackup);
}

// Brings the check marks in line with the model. Setting a state does not activate the action, so
// this cannot call the toggle commands again.
void AppMenus::showToggles(const CommandsViewModel::Toggles& t)
{
    auto show = [this](const char* name, bool on) {
        auto a = action(name);
        bool current = false;
        a->get_state(current);
        // Only a difference is written: with the mark off and the model on it is set to true, and
        // a repeat of the same value does nothing.
        if (current != on)
            a->set_state(Glib::Variant<bool>::create(on));
    };
    show("show-remote-command", t.remoteCommand);
    show("show-audio-meters", t.audioMeters);
    show("show-processor-control", t.processorControl);
    show("mute", t.mute);
    show("dim", t.dim);
    show("talk-1", t.talk1);
    show("talk-2", t.talk2);
    show("eucon", t.eucon);
}

} // namespace Sorvane::App
