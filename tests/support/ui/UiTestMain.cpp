// The main of the in-process user-interface tests: GTK starts on the test display, except for a listing of the
// tests, which ctest asks for and which needs no display.

#include <gtest/gtest.h>
#include <gtkmm/init.h>

#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        // One renderer for every picture, the X display Xvfb gives, no accessibility bus in-process (the
        // scenarios that drive the application from outside have their own), no settings written anywhere.
        g_setenv("GDK_BACKEND", "x11", FALSE);
        g_setenv("GSK_RENDERER", "cairo", FALSE);
        // Without GL the display never loads (and unloads) the GL driver, which the leak checker would blame.
        g_setenv("GDK_DEBUG", "gl-disable", FALSE);
        g_setenv("GTK_A11Y", "none", FALSE);
        g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
        g_setenv("GTK_USE_PORTAL", "0", FALSE);
        if (!gtk_init_check()) {
            std::fprintf(stderr, "no display: the user-interface tests run under scripts/with-xvfb\n");
            return 1;
        }
        Gtk::init_gtkmm_internals();
    }
    return RUN_ALL_TESTS();
}
