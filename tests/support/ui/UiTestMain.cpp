// The main of the in-process user-interface tests: GTK starts on the test display, except for a listing of the
// tests, which ctest asks for and which needs no display.

#include <gtest/gtest.h>
#include <gtkmm/init.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

// Each test process gets XDG folders of its own before GTK (and GLib's cache of them) starts: tests that run
// at once must not share a settings file. A folder the test's own environment chose stays; the run's common
// folders (scripts/with-xvfb names them in SORVANE_RUN_FOLDER) or none are replaced.
bool chosenByTheTest(const char* variable)
{
    const char* value = g_getenv(variable);
    const char* run = g_getenv("SORVANE_RUN_FOLDER");
    if (value == nullptr || *value == '\0')
        return false;
    return run == nullptr || *run == '\0' || std::string(value).rfind(run, 0) != 0;
}

void giveTheProcessItsOwnFolders()
{
    static std::string folder;
    std::string pattern = std::string(g_get_tmp_dir()) + "/sorvane-ui-test-XXXXXX";
    if (g_mkdtemp(pattern.data()) == nullptr)
        return;
    folder = pattern;
    for (const char* name : {"config", "cache", "data", "state"})
        g_mkdir_with_parents((folder + "/" + name).c_str(), 0700);
    for (auto [variable, name] : {std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_CACHE_HOME", "/cache"},
                                  std::pair{"XDG_DATA_HOME", "/data"}, std::pair{"XDG_STATE_HOME", "/state"}}) {
        if (!chosenByTheTest(variable))
            g_setenv(variable, (folder + name).c_str(), TRUE);
    }
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    });
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!::testing::GTEST_FLAG(list_tests)) {
        giveTheProcessItsOwnFolders();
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
