/*
 * Checks the application's menus through its actions: when they are enabled, which labels and keys
 * the items carry, and which plain letters act. The tests start the application, change the unit's
 * properties or send a message as the core would, and read the actions or the menu model back.
 * That model is a tree of sections and submenus, so labels are gathered by walking it. Text fields
 * matter too, since a letter typed into one must not reach the unit.
 */
#include "ShellFixture.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>

#include <set>

using namespace Sorvane::App;

namespace {

class MenusTest : public Testing::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // In place before a test starts the application, so it belongs to the starting state.
        prefs_->autoConnect.set(true);
    }
    // Takes the bare name, without the "app." that menu items and accelerators put before it. The
    // action must exist, as the result is used at once.
    bool enabled(const char* name) { return app().menus().action(name)->get_enabled(); }

    // Every item's label and action, in menu order.
    static void collect(const Glib::RefPtr<Gio::MenuModel>& menu, std::vector<std::pair<std::string, std::string>>& out)
    {
        for (int i = 0; i < menu->get_n_items(); ++i) {
            Glib::VariantBase label, action;
            label = menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
            action = menu->get_item_attribute(i, Gio::MenuModel::Attribute::ACTION, Glib::VARIANT_TYPE_STRING);
            // Entries without an action, such as submenu titles, are left out, but their children
            // are still visited below. An item with an action needs a label too, since the label
            // is read without a test of its own.
            if (action)
                out.emplace_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(),
                                 Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get());
            // Going into a child as soon as it is met keeps the list in the order in which the
            // menus read.
            for (auto link : {Gio::MenuModel::Link::SECTION, Gio::MenuModel::Link::SUBMENU}) {
                if (auto child = menu->get_item_link(i, link))
                    collect(child, out);
            }
        }
    }
};

} // namespace

TEST_F(MenusTest, TheEnableTableWithNoUnitAConnectedUnitAndAnInitialisedOne)
{
    // Audio meters are the one feature the core offers here, which is why their row ends in true
    // while processor control stays off in all three states.
    core_.features = std::set<int>{CommandsViewModel::kFeatureAudioMeters};
    launch();
    struct Row {
        const char* action;
        // The states follow one another in a unit's life; "connected" means connected but not yet
        // initialised.
        bool none, connected, initialised;
    };
    // In the middle column only "disconnect" and "help" are on, as the other unit commands wait
    // for initialisation. "clear-cache" and "eucon" stay off throughout, because neither a cache
    // size nor a library has been reported.
    const Row rows[] = {
        {"connect", true, false, false},
        {"connect-to", true, false, false},
        {"disconnect", false, true, true},
        {"machine-backup", false, false, true},
        {"check-software-update", false, false, true},
        {"show-remote-command", false, false, true},
        {"show-audio-meters", false, false, true},
        {"show-processor-control", false, false, false},
        {"mute", false, false, true},
        {"volume-up", false, false, true},
        {"talk-2", false, false, true},
        {"clear-cache", false, false, false},
        {"eucon", false, false, false},
        {"help", true, true, true},
    };
    // The three passes share one application and each state builds on the one before, so their
    // order matters.
    for (const auto& row : rows)
        EXPECT_EQ(enabled(row.action), row.none) << row.action << " with no unit";
    auto unit = connectedUnit();
    for (const auto& row : rows)
        EXPECT_EQ(enabled(row.action), row.connected) << row.action << " with a connected unit";
    unit->isInitialized.set(true);
    for (const auto& row : rows)
        EXPECT_EQ(enabled(row.action), row.initialised) << row.action << " with an initialised unit";
    // A running backup turns its own item off although the unit is still initialised.
    unit->isBackuping.set(true);
    EXPECT_FALSE(enabled("machine-backup"));
    EXPECT_FALSE(enabled("new-window")) << "the main window is open";
}

TEST_F(MenusTest, ItemsKeysAndTogglesAreThoseOfTheMenus)
{
    launch();
    std::vector<std::pair<std::string, std::string>> items;
    collect(app().menus().menubar(), items);
    std::vector<std::string> devices;
    // The labels are collected in walking order and compared as one list, so moving an item among
    // these fails as well as renaming it.
    for (const auto& [label, action] : items) {
        if (action == "app.connect" || action == "app.connect-to" || action == "app.disconnect" ||
            action == "app.check-software-update" || action == "app.clear-cache" || action == "app.eucon" ||
            action == "app.machine-backup")
            devices.push_back(label);
    }
    EXPECT_EQ(devices, (std::vector<std::string>{"Connect…", "Connect to…", "Disconnect", "Check for Software Update…",
                                                 "Clear Software Update Cache", "EUCON", "Machine Backup"}));
    EXPECT_EQ(app().get_accels_for_action("app.connect"), std::vector<Glib::ustring>{"<Control>n"});
    EXPECT_EQ(app().get_accels_for_action("app.connect-to"), std::vector<Glib::ustring>{"<Control><Alt>n"});
    EXPECT_EQ(app().get_accels_for_action("app.disconnect"), std::vector<Glib::ustring>{"<Control>w"});
    EXPECT_EQ(app().get_accels_for_action("app.machine-backup"), std::vector<Glib::ustring>{"<Control>s"});
    EXPECT_EQ(app().get_accels_for_action("app.help"), std::vector<Glib::ustring>{"<Control>question"});
    // An accelerator would act for the whole window. The letters go through the key controller
    // instead, which can leave them to a text field.
    EXPECT_TRUE(app().get_accels_for_action("app.mute").empty()) << "plain letters are no accelerators";

    // The cache item carries the cache's size once it holds something.
    send(R"({"key":"cacheSize","value":3145728,"displayValue":"3 MB"})");
    // collect() appends, so without this the labels of the first walk would stay in the list.
    items.clear();
    collect(app().menus().menubar(), items);
    bool found = false;
    for (const auto& [label, action] : items)
        found = found || (action == "app.clear-cache" && label == "Clear Software Update Cache (3 MB)");
    EXPECT_TRUE(found);
    EXPECT_TRUE(enabled("clear-cache"));

    // The EUCON toggle follows the setting; its item needs the library.
    proxy().isEuConLibraryExist().set(true);
    // A disabled action ignores activation, so the library has to be reported first. The setting
    // starts off, and one activation turns it on.
    app().menus().action("eucon")->activate();
    bool state = false;
    app().menus().action("eucon")->get_state(state);
    EXPECT_TRUE(state);
    EXPECT_TRUE(prefs_->enableEuCon.get());
}

TEST_F(MenusTest, TheTitleBarShowsTheTitlesAtOnceAndTheWholeMenusOnceTheWindowIsDrawn)
{
    // Reads the top level only, which is the row of titles, without going into the submenus.
    auto titles = [](const Glib::RefPtr<Gio::MenuModel>& menu) {
        std::vector<std::string> out;
        for (int i = 0; i < menu->get_n_items(); ++i) {
            auto label = menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
            out.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get());
        }
        return out;
    };
    // Activated directly, so that the bar can be read before the main loop has drawn the window.
    app().activate();
    MainWindow* main = app().mainWindow();
    ASSERT_NE(main, nullptr);
    // Compared by text, because the bar may still hold a model of its own here. The wait below
    // compares the models themselves and ends only when the bar has the application's.
    EXPECT_EQ(titles(main->menuBar().get_menu_model()), titles(app().menus().menubar()));
    ASSERT_TRUE(Sorvane::Testing::presentAndWait(*main));
    EXPECT_TRUE(Sorvane::Testing::pumpUntil([&] { return main->menuBar().get_menu_model() == app().menus().menubar(); }))
        << "the bar never got the application's menus";
}

TEST_F(MenusTest, MonitoringLettersActUnlessATextFieldHasTheFocus)
{
    auto unit = connectedUnit();
    unit->isInitialized.set(true);
    // Lies between two whole values on purpose: the key has to bring it to -20.0, where adding a
    // full 1 would give -19.3.
    unit->volume.set(-20.3f);
    auto& main = launch();
    Gtk::Entry name;
    main.view().pageArea().append(name);
    core_.clear();
    const auto none = Gdk::ModifierType(0);
    EXPECT_TRUE(main.keys().handle(GDK_KEY_m, none));
    EXPECT_TRUE(main.keys().handle(GDK_KEY_p, none));
    name.grab_focus();
    // Waits by the controller's own test for a text field, so the keys below are pressed only once
    // that test holds for the focused widget.
    ASSERT_TRUE(Sorvane::Testing::pumpUntil([&] { return Sorvane::Platform::PlainKeyController::takesText(main.get_focus()); }));
    // False means that the key was not used up and can go on to the entry as typing.
    EXPECT_FALSE(main.keys().handle(GDK_KEY_m, none)) << "typing a unit's name must never mute it";
    EXPECT_FALSE(main.keys().handle(GDK_KEY_n, none));
    // Both calls come from the keys pressed before the entry had the focus; a third would mean
    // that a typed letter got through.
    EXPECT_EQ(commands(), (std::vector<std::string>{"setMute 1", "setVolume -20.0"}));
    // The entry lives on the test's stack, so it leaves the page before it is destroyed.
    main.view().pageArea().remove(name);
}
