// The floor of the start-up benchmark: the least a gtkmm application does to show a window with a line of text,
// reporting its first painted frame on SORVANE_FIRST_FRAME_FD as the application does.

#include <gtkmm.h>

#include <cstdlib>
#include <unistd.h>

namespace {

int descriptor = -1;
gulong handler = 0;

void painted(GdkFrameClock* clock, gpointer)
{
    g_signal_handler_disconnect(clock, handler);
    (void)!::write(descriptor, "frame\n", 6);
}

} // namespace

int main(int argc, char* argv[])
{
    if (const char* fd = std::getenv("SORVANE_FIRST_FRAME_FD"))
        descriptor = std::atoi(fd);
    auto app = Gtk::Application::create("org.sorvane.MinimalWindow", Gio::Application::Flags::NON_UNIQUE);
    app->signal_activate().connect([&app] {
        auto* window = new Gtk::Window();
        window->set_default_size(1024, 700);
        window->set_child(*Gtk::make_managed<Gtk::Label>("Sorvane Remote"));
        app->add_window(*window);
        window->signal_map().connect([window] {
            if (descriptor >= 0)
                handler = g_signal_connect(window->get_frame_clock()->gobj(), "after-paint", G_CALLBACK(painted), nullptr);
        });
        window->signal_hide().connect([window] { delete window; });
        window->present();
    });
    return app->run(argc, argv);
}
