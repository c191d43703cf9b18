#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Sorvane::Platform {

// The strings table of the user interface: a key such as "SRMessageConnectError %@" gives its text in the
// table, or the key itself when the table has none. Placeholders ("%@", "%i", "%d", "%s") are filled from a
// list of texts, left to right, purely as data: an argument is never read as a pattern, so a '%' in a unit's
// name or an error text stays as it is. A missing argument fills in as empty text; "%%" is one '%'.
// Immutable after construction; safe to share between threads.
class Strings {
public:
    Strings() = default;
    explicit Strings(std::map<std::string, std::string, std::less<>> table);

    // The English table of the application.
    static const Strings& english();

    std::string localized(std::string_view key) const;
    std::string localized(std::string_view key, const std::vector<std::string>& arguments) const;

    static std::string format(std::string_view pattern, const std::vector<std::string>& arguments);

private:
    std::map<std::string, std::string, std::less<>> table_;
};

} // namespace Sorvane::Platform
