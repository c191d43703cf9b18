#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Poco {
class RegularExpression;
}

namespace Sorvane::Legacy {

// One entry of a Unix-style extended FTP listing: its kind letter ('-' file, 'd' folder, 'l' link) and its name
// as the server wrote it, with the size it announced.
struct FTPListingEntry {
    char kind = '-';
    std::string name;
    std::uint64_t size = 0;
};

// Reads the lines of a LIST reply. Pure functions over text. The pattern is compiled once per process and shared:
// each reader holds it, so a backup still listing while the process exits keeps it alive. Any thread.
class FTPListing {
public:
    FTPListing();

    // The entry of a line that matches the listing pattern with all of its groups; nothing otherwise.
    std::optional<FTPListingEntry> parseLine(const std::string& line) const;
    // The reply's lines, each trimmed, empty ones dropped. Lines end at "\n", with or without "\r" before it.
    static std::vector<std::string> splitLines(const std::string& reply);
    // The text with every control character shown as '?', for log lines and messages.
    static std::string printable(const std::string& text);

private:
    std::shared_ptr<const Poco::RegularExpression> _pattern;
};

} // namespace Sorvane::Legacy
