#pragma once

// For tests of text that must read the same in every locale.

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace SorvaneTest {

// Switches LC_NUMERIC to a locale with a decimal comma; a machine without one gets it built from the locale
// sources into a folder of the test's own.
class CommaLocale {
public:
    CommaLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        _saved = previous ? previous : "C";
        if (use())
            return;
        char folder[] = "/tmp/sorvane-locale-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        _folder = folder;
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + _folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", _folder.c_str(), 1);
            use();
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, _saved.c_str());
        if (!_folder.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
    }
    bool active() const { return _active; }

private:
    bool use()
    {
        _active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && std::localeconv()->decimal_point[0] == ',';
        return _active;
    }

    std::string _saved;
    std::string _folder;
    bool _active = false;
};

} // namespace SorvaneTest
