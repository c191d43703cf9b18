/*
 * Builds the main window and ties each of its sheets to a flag through a presenter, which makes
 * the sheet's view when the flag turns true. Four flags come from the shared view state, one from
 * the view model, and one is the window's own, driven by showSelfUpdate(). Plain keys go straight
 * to the commands model. The menu bar starts with bare titles and gets the full menus after the
 * window is first mapped.
 */
#include "shell/MainWindow.h"

#include "screens/IpConnectionView.h"
#include "screens/MachineBackupView.h"
#include "screens/MessageBoxView.h"
#include "screens/NetworkConnectionView.h"
#include "screens/ProgressBarView.h"
#include "screens/SelfUpdateView.h"

#include "viewmodels/MachineBackupViewModel.h"
#include "viewmodels/MachineUpdateProgressViewModel.h"
#include "viewmodels/MachineUpdateStatusViewModel.h"
#include "viewmodels/SelfUpdateViewModel.h"

#include "windowing/Accessibility.h"
#include "windowing/WindowChrome.h"

#include <gtkmm/headerbar.h>

#include "foundation/Strings.h"

#include <gdk/gdkkeysyms.h>

namespace Sorvane::App {

namespace {

// The bar's titles, each over an empty menu.
Glib::RefPtr<Gio::Menu> titlesOf(const Glib::RefPtr<Gio::MenuModel>& menubar)
{
    // Only the top level is copied: a menu bar with File and View gives two submenus with those
    // labels and no items.
    auto titles = Gio::Menu::create();
    for (int i = 0; i < menubar->get_n_items(); ++i) {
        // Every top-level item must carry a string label, because the value is read directly from
        // the attribute.
        auto label = menubar->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
        titles->append_submenu(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get(),
                               Gio::Menu::create());
    }
    return titles;
}

} // namespace

// The view keeps a reference to viewModel_, so the model is declared before it. The context is
// copied, but its references still point at the caller's objects, which must outlive the window.
// The unit list flag goes to the view model as well as to the sheet below, so both work on the
// same value.
MainWindow::MainWindow(Context context)
    : context_(context),
      viewModel_(context.service, context.flags.showingNetworkConnexion),
      ipModel_(context.service),
      view_(viewModel_, context.strings),
      menus_(titlesOf(context.menubar)),
      keys_(*this)
{
    add_css_class("main-window");
    set_title(context.strings.localized("Sorvane Remote"));
    // The menus sit in the title bar, beside the window's buttons: one row over the content.
    set_show_menubar(false);
    set_default_size(kDefaultWidth, kDefaultHeight);
    set_child(view_);
    Platform::setTitlebarTransparent(*this);
    Platform::setTitleHidden(*this);
    Platform::headerBarOf(*this).pack_start(menus_);
    Platform::setAccessibleLabel(menus_, context.strings.localized("Menu"));
    // The first frame shows the menus' titles; their popovers, a widget for every item, are made once it is drawn
    // (by an idle tracked by the window, so that a window gone before it runs leaves nothing to run).
    menusShown_ = signal_map().connect([this] {
        // Disconnecting itself makes the swap a single event: hiding and showing the window later
        // keeps the full menus.
        menusShown_.disconnect();
        Glib::signal_idle().connect_once(sigc::track_obj([this] { menus_.set_menu_model(context_.menubar); }, *this));
    });

    // The key handlers capture this reference, which names the caller's model and not the local
    // context, so they stay valid after the constructor returns.
    auto& commands = context.commands;
    keys_.bind(GDK_KEY_m, [&commands] { commands.toggleMute(); });
    keys_.bind(GDK_KEY_d, [&commands] { commands.toggleDim(); });
    keys_.bind(GDK_KEY_p, [&commands] { commands.volumeUp(); });
    keys_.bind(GDK_KEY_n, [&commands] { commands.volumeDown(); });
    keys_.bind(GDK_KEY_t, [&commands] { commands.toggleTalk1(); });
    keys_.bind(GDK_KEY_g, [&commands] { commands.toggleTalk2(); });

    auto& strings = context.strings;
    auto& service = context.service;
    unitList_ = std::make_unique<SheetPresenter>(
        *this, context.flags.showingNetworkConnexion, strings.localized("Sorvane units on local network:"), NetworkConnectionView::kWidth, NetworkConnectionView::kHeight,
        [&strings](std::function<void()> dismiss) { return std::make_unique<NetworkConnectionView>(std::move(dismiss), strings); });
    ip_ = std::make_unique<SheetPresenter>(
        *this, context.flags.showingIpConnexion, strings.localized("Connect to Sorvane"), IpConnectionView::kWidth, -1, [this, &strings](std::function<void()> dismiss) {
            // The address model belongs to the window and is shared by all openings of this sheet;
            // only the view is new each time.
            return std::make_unique<IpConnectionView>(ipModel_, context_.prefs, std::move(dismiss), strings);
        });
    backup_ = std::make_unique<SheetPresenter>(
        *this, context.flags.showingMachineBackupView, strings.localized("Machine Backup"), MachineBackupView::kWidth, MachineBackupView::kHeight,
        [&service, &strings](std::function<void()> dismiss) {
            // Here the view owns its model, so both go together when the sheet is taken down and
            // the next opening starts with a new pair.
            return std::make_unique<MachineBackupView>(std::make_unique<MachineBackupViewModel>(service),
                                                       std::move(dismiss), strings);
        });
    // Each model is made when its sheet opens, for the unit connected then.
    updates_ = std::make_unique<SheetPresenter>(
        *this, context.flags.showingUpdatesAlert, strings.localized("Check for Software update..."), -1, -1, [this, &service, &strings](std::function<void()> dismiss) {
            return std::make_unique<MessageBoxView>(
                std::make_unique<MachineUpdateStatusViewModel>(service, service.connectedWith().get(), strings),
                std::move(dismiss), context_.dialogs, strings);
        });
    // This sheet follows the view model's updateInProgress, not a flag of the shared view state.
    progress_ = std::make_unique<SheetPresenter>(
        *this, viewModel_.updateInProgress, strings.localized("Update in progress"), -1, -1, [&service, &strings](std::function<void()> dismiss) {
            return std::make_unique<ProgressBarView>(
                std::make_unique<MachineUpdateProgressViewModel>(service, service.connectedWith().get()),
                std::move(dismiss), strings);
        });
    // The return type is spelled out because one path returns nullptr and the other a
    // SelfUpdateView pointer, from which no common type can be deduced.
    selfUpdate_ = std::make_unique<SheetPresenter>(
        *this, showingSelfUpdate_, strings.localized("Check for Updates..."), -1, -1, [this, &strings](std::function<void()> dismiss) -> std::unique_ptr<Gtk::Widget> {
            // The code below dereferences the outcome, so without one the factory returns null and
            // the presenter shows no sheet.
            if (!selfUpdateOutcome_)
                return nullptr;
            return std::make_unique<SelfUpdateView>(SelfUpdateViewModel(*selfUpdateOutcome_, strings), context_.dialogs,
                                                    std::move(dismiss));
        });
}

// Resetting a presenter ends its flag subscription as well as its sheet, so no factory that
// captures this window can run while the members are torn down.
MainWindow::~MainWindow()
{
    // The sheets go before the views and models they show.
    selfUpdate_.reset();
    progress_.reset();
    updates_.reset();
    backup_.reset();
    ip_.reset();
    unitList_.reset();
}

void MainWindow::showSelfUpdate(const Platform::Updater::Outcome& outcome)
{
    // The presenter ignores true while a sheet is up, so the flag must drop first. With outcome A
    // on screen and B arriving, false takes A's sheet down, B is stored, and true builds a view of
    // B. Storing the outcome after the second set could let the factory read A again.
    showingSelfUpdate_.set(false);
    selfUpdateOutcome_ = outcome;
    showingSelfUpdate_.set(true);
}

} // namespace Sorvane::App
