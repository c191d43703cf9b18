/*
 * Keeps a sheet in step with a flag: true builds and presents it, false takes it down. Dismissal
 * runs the other way, by clearing the flag, so show() does the closing whether the user or the
 * program asked for it.
 */
#include "shell/SheetPresenter.h"

#include <glibmm/main.h>

namespace Sorvane::App {

SheetPresenter::SheetPresenter(Gtk::Window& parent, Platform::Published<bool>& flag, std::string title, int width,
                               int height, Factory factory)
    : parent_(parent), flag_(flag), title_(std::move(title)), width_(width), height_(height), factory_(std::move(factory))
{
    flag_.subscribe([this](bool presented) { show(presented); }).store(cancellables_);
}

SheetPresenter::~SheetPresenter()
{
    // The subscription ends first, so a flag change made while the sheet is destroyed cannot call
    // show() on a presenter that is going away.
    cancellables_.clear();
    sheet_.reset();
}

void SheetPresenter::show(bool presented)
{
    // A repeated true keeps the sheet that is up, and a repeated false finds none to close.
    if (presented && !sheet_) {
        auto view = factory_([this] {
            // The view's dismiss and the sheet's own signal may both fire for one closing; the
            // check lets just the first write the flag.
            if (flag_.get())
                flag_.set(false);
        });
        if (!view)
            return;
        sheet_ = std::make_unique<Platform::Sheet>(parent_, std::move(view), width_, height_);
        sheet_->window().set_title(title_);
        sheet_->signalDismissed().connect([this] {
            if (flag_.get())
                flag_.set(false);
        });
        sheet_->present();
    } else if (!presented && sheet_) {
        // The dismissal may come from a button of the sheet's own view: let its handler return first.
        std::shared_ptr<Platform::Sheet> closing(std::move(sheet_));
        closing->window().hide();
        // The empty slot holds the last reference, so the sheet is destroyed once the idle has
        // run. Meanwhile sheet_ is already null, and a new presentation can begin.
        Glib::signal_idle().connect_once([closing] {});
    }
}

} // namespace Sorvane::App
