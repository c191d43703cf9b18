#include "backup/FTPListing.h"

#include <Poco/RegularExpression.h>
#include <Poco/String.h>

#include <charconv>

namespace Sorvane::Legacy {

namespace {

// The unit's listing format: kind and permissions, link count, owner, group, size, a time stamp of the recent
// ("Mar  5 07:08") or the older form ("Mar  5  2024"), then the name to the end of the line.
std::shared_ptr<const Poco::RegularExpression> listingPattern()
{
    static const auto pattern = std::make_shared<const Poco::RegularExpression>(
        "^(?<dir>[-ld])(?<permission>([-r][-w][-xs]){3})\\s+(?<filecode>\\d+)\\s+(?<owner>\\w+)\\s+(?<group>\\w+)"
        "\\s+(?<size>\\d+)\\s+(?<timestamp>((?<month>\\w{3})\\s+(?<day>\\d{1,2})\\s+(?<hour>\\d{1,2}):(?<minute>"
        "\\d{2}))|((?<month1>\\w{3})\\s+(?<day1>\\d{1,2})\\s+(?<year>\\d{4})))\\s+(?<name>.+)$");
    return pattern;
}

// Group numbers of the pattern: the whole match and 18 groups.
constexpr int kGroups = 19;
constexpr int kKindGroup = 1;
constexpr int kSizeGroup = 7;
constexpr int kNameGroup = 18;

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

} // namespace

FTPListing::FTPListing() : _pattern(listingPattern())
{
}

std::optional<FTPListingEntry> FTPListing::parseLine(const std::string& line) const
{
    Poco::RegularExpression::MatchVec groups;
    if (_pattern->match(line, 0, groups) != kGroups || groups.size() != kGroups)
        return std::nullopt;
    const auto text = [&](int group) { return line.substr(groups[group].offset, groups[group].length); };
    FTPListingEntry entry;
    entry.kind = line[groups[kKindGroup].offset];
    entry.name = text(kNameGroup);
    const std::string size = text(kSizeGroup);
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), entry.size);
    if (error != std::errc() || end != size.data() + size.size())
        return std::nullopt;
    return entry;
}

std::vector<std::string> FTPListing::splitLines(const std::string& reply)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < reply.size()) {
        std::string::size_type end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = Poco::trim(reply.substr(start, end - start));
        if (!line.empty())
            lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string FTPListing::printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown)
        if (isControl(static_cast<unsigned char>(c)))
            c = '?';
    return shown;
}

} // namespace Sorvane::Legacy
