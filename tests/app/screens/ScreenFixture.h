#pragma once

#include "ProxyFixture.h"
#include "UiTesting.h"

#include <gtkmm/window.h>

#include <memory>
#include <vector>

namespace Sorvane::App::Testing {

// A screen in a window of its own, on the real proxy over a fake core.
class ScreenFixture : public ProxyFixture {
protected:
    void TearDown() override
    {
        if (window_) {
            window_->unset_child();
            window_->hide();
            window_.reset();
        }
        Sorvane::Testing::pump();
        // Views before their models: the last kept goes first.
        while (!kept_.empty())
            kept_.pop_back();
        ProxyFixture::TearDown();
    }

    // Keeps a view or model until the test ends (after its window has gone).
    template <class T>
    T& keep(std::unique_ptr<T> object)
    {
        T& kept = *object;
        kept_.push_back(std::shared_ptr<void>(std::move(object)));
        return kept;
    }

    // Shows the view as the only content of a window, laid out.
    Gtk::Window& show(Gtk::Widget& view)
    {
        window_ = std::make_unique<Gtk::Window>();
        window_->add_css_class("sheet");
        window_->set_decorated(false);
        window_->set_resizable(false);
        window_->set_child(view);
        EXPECT_TRUE(Sorvane::Testing::presentAndWait(*window_));
        Sorvane::Testing::pumpUntil([&] { return view.get_width() > 0; });
        return *window_;
    }

    // The widget's place in the window.
    static graphene_rect_t boundsIn(Gtk::Widget& widget, Gtk::Widget& window)
    {
        graphene_rect_t bounds{};
        EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), window.gobj(), &bounds));
        return bounds;
    }

    static void click(Gtk::Widget& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }

    std::unique_ptr<Gtk::Window> window_;
    std::vector<std::shared_ptr<void>> kept_;
};

} // namespace Sorvane::App::Testing
