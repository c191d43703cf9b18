/*
 * Decodes one text line of the unit's monitoring protocol into a TelnetStateLine and maps speaker
 * labels to channel indices. parseTelnetStateLine drops a trailing carriage return and hands the
 * line to parseRows, which tries its rows from top to bottom and returns the first that fits. The
 * small parsers report failure as nullopt or false, so a row whose fields do not parse falls
 * through to the rows below it. Only when no row fits is the line compared with kKeywords to tell
 * a malformed line from an unknown one. No mutable state is shared between calls, but the order of
 * the rows is part of the behaviour.
 */
#include "telnet/TelnetStateLine.h"

#include <Poco/NumberParser.h>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace Sorvane::Communication::Telnet {

namespace {

using Kind = TelnetStateLine::Kind;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Shrinks the view without copying, so the result still points into the caller's buffer and must
// not outlive it. Text made up only of whitespace ends as an empty view.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The line split at spaces, each token trimmed; only the first `max` tokens are kept.
std::vector<std::string_view> tokens(std::string_view line, std::size_t max)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (out.size() < max) {
        const std::size_t space = line.find(' ', start);
        // Two spaces in a row give an empty token instead of being skipped: "MUTE  1" splits into
        // "MUTE", "" and "1", so token 1 holds no number. An empty line gives one empty token.
        out.push_back(trim(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start)));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    return out;
}

// The value is parsed as an int and widened afterwards, so the int range is the limit although the
// return type is larger.
std::optional<long long> parseInt(std::string_view text)
{
    int value = 0;
    // Poco accepts a comma as thousands separator, as the unit may write one; out of int range does not parse.
    if (text.empty() || !Poco::NumberParser::tryParse(std::string(text), value, ','))
        return std::nullopt;
    return value;
}

// A speaker mask: the client sends masks of up to 64 speakers, so the echo is read back as 64 unsigned bits.
std::optional<long long> parseMask(std::string_view text)
{
    // Digits with optional thousands commas, as for the other numbers; out of 64 bits does not parse.
    std::string plain;
    // Commas are dropped wherever they stand; a sign, a space or a decimal point rejects the whole
    // text.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            plain += c;
        else if (c != ',')
            return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // The emptiness test covers text that held nothing but commas, and the error code reports a
    // value above 64 bits.
    if (plain.empty() || error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    // The cast keeps the bit pattern, so a mask with its top bit set turns negative:
    // 18446744073709551615 is returned as -1. A reader has to cast back to an unsigned 64-bit type
    // before testing bits.
    return static_cast<long long>(value);
}

// The dot is the decimal mark and the comma groups thousands, so "1,000.5" gives 1000.5.
std::optional<double> parseFloat(std::string_view text)
{
    double value = 0.0;
    if (text.empty() || !Poco::NumberParser::tryParseFloat(std::string(text), value, '.', ','))
        return std::nullopt;
    // "nan" and "inf" parse, but no volume or offset may become one.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Stricter than parseInt: a sign or a comma is refused before parsing, so "1,200" fails here but
// gives 1200 there. The int range still applies through the final call.
std::optional<long long> digits(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return parseInt(text);
}

// Keyword followed by int (or int int): the line begins with the keyword and its tokens 2 (and 3) are numbers.
struct Numbers {
    // Views into the line being parsed, with the keyword at index 0; they are valid only as long
    // as that line's buffer.
    std::vector<std::string_view> tokens;
    // A missing token gives nullopt just like an unreadable one, so callers need a single test for
    // both.
    std::optional<long long> int1(std::size_t index = 1) const
    {
        return index < tokens.size() ? parseInt(tokens[index]) : std::nullopt;
    }
    std::optional<double> float1() const { return tokens.size() > 1 ? parseFloat(tokens[1]) : std::nullopt; }
};

// "^KW ([0-9]+)<sep>([\S\s]+)$"
bool numberedName(std::string_view line, std::string_view keyword, std::string_view separator, long long& number,
                  std::string& name)
{
    // A space must follow the keyword directly. This keeps "SPEAKER_FUNCTION 3 1" from being taken
    // as a "SPEAKER" row.
    if (!line.starts_with(keyword) || line.size() <= keyword.size() || line[keyword.size()] != ' ')
        return false;
    std::string_view rest = line.substr(keyword.size() + 1);
    std::size_t n = 0;
    // For "LABEL 3: Front" with separator ": ", rest is "3: Front", n stops at 1 and the name
    // starts at index 3.
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
        ++n;
    // At least one digit, the exact separator and at least one character of name are required.
    if (n == 0 || rest.substr(n, separator.size()) != separator || rest.size() <= n + separator.size())
        return false;
    // The number is parsed before either output is written, so a failed attempt leaves number and
    // name untouched for the next row that uses them.
    const auto parsed = parseInt(rest.substr(0, n));
    if (!parsed)
        return false;
    number = *parsed;
    name.assign(rest.substr(n + separator.size()));
    return true;
}

bool hasSpace(std::string_view s)
{
    for (char c : s)
        if (isSpace(c))
            return true;
    return false;
}

// "\"([\S]+)\"" as one space-free token
bool quoted(std::string_view token, std::string& inner)
{
    // The minimum of three characters means two quotes around at least one character; an empty
    // pair of quotes is refused. The output is written only on success.
    if (token.size() < 3 || token.front() != '"' || token.back() != '"' || hasSpace(token))
        return false;
    inner.assign(token.substr(1, token.size() - 2));
    return true;
}

// Accepts only the full form of 14 parts, with labels and quoted values in fixed places, and
// writes to out after every check has passed. Gateway and DNS must be well formed but are not
// stored.
bool netStatusEth(std::string_view line, TelnetStateLine& out)
{
    static constexpr std::array<std::string_view, 7> literals = {"NETSTATUS", "ETH", "LINK", "DHCP", "IP", "NETMASK",
                                                                  "GATEWAY"};
    if (!line.starts_with("NETSTATUS ETH LINK \""))
        return false;
    // Split here without trimming or a limit, unlike tokens(), so a doubled or trailing space
    // changes the part count and rejects the line.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        parts.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    if (parts.size() != 14 || parts[0] != literals[0] || parts[1] != literals[1] || parts[2] != literals[2] ||
        parts[4] != literals[3] || parts[6] != literals[4] || parts[8] != literals[5] || parts[10] != literals[6] ||
        parts[12] != "DNS")
        return false;
    std::string link, dhcp, ip, netmask, gateway, dns;
    // One empty quoted value in any of the six fields rejects the whole row, because quoted()
    // needs content.
    if (!quoted(parts[3], link) || !quoted(parts[5], dhcp) || !quoted(parts[7], ip) || !quoted(parts[9], netmask) ||
        !quoted(parts[11], gateway) || !quoted(parts[13], dns))
        return false;
    if (dhcp.size() != 1 || dhcp[0] < '0' || dhcp[0] > '9')
        return false;
    out.kind = Kind::NetStatusEth;
    // Only the exact word "Connected" sets the flag; another link word still gives a valid result
    // with the flag false.
    out.flag = link == "Connected";
    // The comparison is stored as a number: DHCP "1" gives 0, and any other digit gives 1.
    out.second = dhcp != "1";
    out.text = ip;
    out.text2 = netmask;
    return true;
}

// This builder and the three below set only the fields their kind uses; the rest keep the defaults
// of the struct, so malformed stays false on a matched row.
TelnetStateLine made(Kind kind)
{
    TelnetStateLine line;
    line.kind = kind;
    return line;
}

TelnetStateLine withNumber(Kind kind, long long number, long long second = 0)
{
    TelnetStateLine line;
    line.kind = kind;
    line.number = number;
    line.second = second;
    return line;
}

TelnetStateLine withValue(Kind kind, double value)
{
    TelnetStateLine line;
    line.kind = kind;
    line.value = value;
    return line;
}

TelnetStateLine withName(Kind kind, long long number, std::string name)
{
    TelnetStateLine line;
    line.kind = kind;
    line.number = number;
    line.text = std::move(name);
    return line;
}

// Keywords of the rows, for telling a line that nearly matched from one the protocol does not have.
constexpr std::array<std::string_view, 34> kKeywords = {
    "MUTE", "DIM", "BYPASS", "VOLUME", "PRESET_OUTPUT_VOLUME", "LABEL", "PROFILE", "OPTSOURCE", "SPEAKER",
    "DOWNMIX", "DRC", "SPEAKER_FUNCTION", "CURRENT_PROFILE", "META_PRESET_LOADED", "CURRENT_PRESET", "SOURCE",
    "SRATE", "AUDIOSYNC", "BASS_MANAGEMENT", "REMAPPING_MODE", "OPTIMIZATION", "SRPID", "IDENTS", "NETSTATUS",
    "METERS_IN", "METERS_OUT", "LABELS_CLEAR", "PROFILES_CLEAR", "SOURCES_CHANGED", "SPEAKERS_CLEAR",
    "DOWNMIXES_CLEAR", "STOP_RUNNING", "START_RUNNING", "OK"};

// Most rows test only how the line starts, not what follows the keyword, so where one keyword
// begins another the order decides. A row that recognises its keyword but cannot read its fields
// does not return; the search goes on below it.
TelnetStateLine parseRows(std::string_view line)
{
    // Tokens are needed by most rows; three are enough for every "keyword int int" row.
    const Numbers numbers{tokens(line, 3)};
    long long number = 0;
    std::string name;

    if (line.starts_with("MUTE"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Mute, *n);
    if (line.starts_with("DIM"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Dim, *n);
    if (line.starts_with("METERS_IN"))
        return made(Kind::MetersIn);
    if (line.starts_with("METERS_OUT"))
        return made(Kind::MetersOut);
    if (line.starts_with("BYPASS"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Bypass, *n);
    // Must stay above the VOLUME row, whose prefix also fits: "VOLUME_OFFSET -3.5" would otherwise
    // be reported as a volume of -3.5. If the value is unreadable, the VOLUME row reads the same
    // token and fails too.
    if (line.starts_with("VOLUME_OFFSET"))
        if (auto x = numbers.float1())
            return withValue(Kind::VolumeOffset, *x);
    if (line.starts_with("VOLUME"))
        if (auto x = numbers.float1())
            return withValue(Kind::Volume, *x);
    if (line.starts_with("PRESET_OUTPUT_VOLUME"))
        if (auto x = numbers.float1())
            return withValue(Kind::PresetOutputVolume, *x);
    if (line.starts_with("LABELS_CLEAR"))
        return made(Kind::LabelsClear);
    if (numberedName(line, "LABEL", ": ", number, name))
        return withName(Kind::Label, number, std::move(name));
    if (line.starts_with("PROFILES_CLEAR"))
        return made(Kind::ProfilesClear);
    if (line.starts_with("SOURCES_CHANGED"))
        return made(Kind::SourcesChanged);
    if (line.starts_with("SPEAKERS_CLEAR"))
        return made(Kind::SpeakersClear);
    if (line.starts_with("DOWNMIXES_CLEAR"))
        return made(Kind::DownmixesClear);
    // Needs the ": " part, so "PROFILE 2: Cinema" is a name entry, while "PROFILE 2" passes on to
    // the CurrentProfile row further down.
    if (numberedName(line, "PROFILE", ": ", number, name))
        return withName(Kind::ProfileName, number, std::move(name));
    if (numberedName(line, "OPTSOURCE", " ", number, name))
        return withName(Kind::OptSource, number, std::move(name));
    if (numberedName(line, "SPEAKER", ": ", number, name)) {
        // At most one quote is removed from each end: "'Ls'" becomes "Ls". A name that is a single
        // quote is empty after the first step, which is why emptiness is tested again before
        // back().
        if (!name.empty() && name.front() == '\'')
            name.erase(0, 1);
        if (!name.empty() && name.back() == '\'')
            name.pop_back();
        return withName(Kind::Speaker, number, std::move(name));
    }
    // The entry form is tried before the plain number: "DOWNMIX 1: Stereo" names an entry, and
    // "DOWNMIX 1" gives the number alone.
    if (numberedName(line, "DOWNMIX", ": ", number, name))
        return withName(Kind::DownmixEntry, number, std::move(name));
    if (line.starts_with("DOWNMIX"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Downmix, *n);
    if (line.starts_with("DRC"))
        if (auto n = numbers.int1())
            return withNumber(Kind::DRC, *n);
    if (line.starts_with("SPEAKER_FUNCTION")) {
        // Token 1 goes through parseMask because parseInt would refuse masks beyond the int range.
        // Both the mask and the mode must parse for the row to match.
        auto mask = numbers.tokens.size() > 1 ? parseMask(numbers.tokens[1]) : std::nullopt;
        auto mode = numbers.int1(2);
        if (mask && mode)
            return withNumber(Kind::SpeakerFunction, *mask, *mode);
    }
    // Three keywords lead to the same kind, so the caller cannot tell which of them the unit sent.
    if (line.starts_with("PROFILE") || line.starts_with("CURRENT_PROFILE") || line.starts_with("META_PRESET_LOADED"))
        if (auto n = numbers.int1())
            return withNumber(Kind::CurrentProfile, *n);
    if (line.starts_with("CURRENT_PRESET"))
        if (auto n = numbers.int1())
            return withNumber(Kind::CurrentPreset, *n);
    if (line.starts_with("SOURCE"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Source, *n);
    if (line.starts_with("SRATE"))
        if (auto n = numbers.int1())
            return withNumber(Kind::SamplingRate, *n);
    if (line.starts_with("AUDIOSYNC_STATUS"))
        if (auto n = numbers.int1())
            return withNumber(Kind::AudioSyncStatus, *n);
    if (line.starts_with("STOP_RUNNING"))
        return made(Kind::StopRunning);
    if (line.starts_with("START_RUNNING"))
        return made(Kind::StartRunning);
    // The whole line is compared, so extra text or another word does not match and the line ends
    // up malformed through the "AUDIOSYNC" keyword.
    if (line == "AUDIOSYNC Master" || line == "AUDIOSYNC Slave") {
        TelnetStateLine out = made(Kind::AudioSync);
        out.flag = line == "AUDIOSYNC Master";
        return out;
    }
    // The offsets 16 and 6 are the lengths of "BASS_MANAGEMENT " and " FREQ ". For
    // "BASS_MANAGEMENT 1 FREQ 80", freq is 1, the state is 1 and the frequency is read from index
    // 7 as 80.
    if (line.starts_with("BASS_MANAGEMENT ")) {
        const std::string_view rest = line.substr(16);
        const std::size_t freq = rest.find(" FREQ ");
        if (freq != std::string_view::npos) {
            auto state = digits(rest.substr(0, freq));
            auto frequency = digits(rest.substr(freq + 6));
            if (state && frequency)
                return withNumber(Kind::BassManagement, *state, *frequency);
        }
    }
    if (line.starts_with("REMAPPING_MODE ")) {
        const std::string_view word = line.substr(15);
        if (!word.empty() && !hasSpace(word)) {
            static constexpr std::array<std::string_view, 5> words = {"none", "manual", "autoroute", "2D", "3D"};
            // Starting at -1 lets an unknown single word still count as a matched row. The
            // position in words is the result, so "autoroute" gives 2, and reordering the array
            // would change the reported numbers.
            TelnetStateLine out = withNumber(Kind::RemappingMode, -1);
            for (std::size_t i = 0; i < words.size(); ++i)
                if (word == words[i])
                    out.number = static_cast<long long>(i);
            return out;
        }
    }
    if (line.starts_with("OPTIMIZATION ")) {
        static constexpr std::array<std::string_view, 4> parts = {"OPTIMIZATION ", ", CORRECTION ",
                                                                  ", LEVEL_ALIGNMENT ", ", TIME_ALIGNMENT "};
        // Each pass consumes one label and the 0 or 1 after it, and pass i sets bit i.
        // "OPTIMIZATION 1, CORRECTION 0, LEVEL_ALIGNMENT 1, TIME_ALIGNMENT 0" sets bits 0 and 2,
        // giving 5.
        std::string_view rest = line;
        long long bits = 0;
        bool ok = true;
        for (std::size_t i = 0; ok && i < parts.size(); ++i) {
            // The size test guarantees a character after the label before it is read below.
            if (!rest.starts_with(parts[i]) || rest.size() < parts[i].size() + 1) {
                ok = false;
                break;
            }
            const char bit = rest[parts[i].size()];
            ok = bit == '0' || bit == '1';
            if (bit == '1')
                bits |= 1LL << i;
            rest.remove_prefix(parts[i].size() + 1);
        }
        // Text left over after the fourth digit rejects the row.
        if (ok && rest.empty())
            return withNumber(Kind::Optimization, bits);
    }
    if (line.starts_with("SRPID"))
        if (auto n = numbers.int1())
            return withNumber(Kind::Srpid, *n);
    if (line.starts_with("IDENTS ")) {
        const std::string_view list = line.substr(7);
        if (!list.empty() && !hasSpace(list)) {
            TelnetStateLine out = made(Kind::Idents);
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = list.find(',', start);
                const std::string_view piece =
                    list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
                // Empty pieces are skipped, so "a,,b," yields "a" and "b", and a lone comma yields
                // a matched row with an empty list.
                if (!piece.empty())
                    out.list.emplace_back(piece);
                if (comma == std::string_view::npos)
                    break;
                start = comma + 1;
            }
            return out;
        }
    }
    {
        TelnetStateLine out;
        if (netStatusEth(line, out))
            return out;
    }
    static constexpr std::string_view service = "NETSTATUS SERVICE_STATUS \"";
    // The extra two characters stand for the closing quote and at least one character of text;
    // without them the opening quote could be taken as the closing one.
    if (line.starts_with(service) && line.size() >= service.size() + 2 && line.back() == '"') {
        const std::string_view text = line.substr(service.size(), line.size() - service.size() - 1);
        TelnetStateLine out = withNumber(Kind::NetStatusService, -1);
        out.text.assign(text);
        // Matched by prefix, so details after the phrase do not matter. "Connected to Internet"
        // counts as 0 because the number describes the service link; other texts keep -1, and the
        // full text is kept in each case.
        if (text.starts_with("No connection to internet") || text.starts_with("Connected to Internet") ||
            text.starts_with("Sorvane Server Link disabled"))
            out.number = 0;
        else if (text.starts_with("Connected to Sorvane Audio Server"))
            out.number = 1;
        return out;
    }
    if (line.starts_with("OK"))
        return made(Kind::Ok);
    return {};
}

} // namespace

TelnetStateLine parseTelnetStateLine(std::string_view line)
{
    // Removed first because several rows read to the very end of the line: "AUDIOSYNC Master"
    // would not compare equal with a carriage return behind it.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    TelnetStateLine out = parseRows(line);
    // "MUTE x" ends here as None with malformed set, while a line starting with no known keyword
    // keeps it false. Prefixes suffice: "VOLUME" also covers VOLUME_OFFSET, and "AUDIOSYNC" covers
    // AUDIOSYNC_STATUS.
    if (out.kind == Kind::None)
        for (std::string_view keyword : kKeywords)
            if (line.starts_with(keyword))
                out.malformed = true;
    return out;
}

int telnetSpeakerChannel(const std::string& label)
{
    // Rows with fewer than five labels are filled up with null pointers, which the loop must skip,
    // since comparing a string with null is undefined.
    static const std::array<std::pair<std::array<const char*, 5>, int>, 27> table = {{
        {{"C", "FC"}, 2},
        {{"L", "L1", "L2", "L3", "FL"}, 0},
        {{"R", "R1", "R2", "R3", "FR"}, 1},
        {{"Lsc"}, 13},
        {{"Rsc"}, 14},
        {{"FLc"}, 11},
        {{"FRc"}, 12},
        {{"Lw"}, 9},
        {{"Rw"}, 10},
        {{"LS", "Lss"}, 4},
        {{"RS", "Rss"}, 5},
        {{"Lsr", "Lrs", "BL"}, 6},
        {{"Rsr", "Rrs", "BR"}, 7},
        {{"S", "BS", "Cs", "RB"}, 8},
        {{"HL", "Ltf"}, 27},
        {{"HR", "Rtf"}, 28},
        {{"TpFL", "TpSiL"}, 25},
        {{"TpFR", "TpSiR"}, 26},
        {{"HLs1", "Ltm"}, 30},
        {{"HRs1", "Rtm"}, 31},
        {{"TpC", "HC", "TpFC"}, 29},
        {{"Ltr", "HLs"}, 32},
        {{"Rtr", "HRs"}, 33},
        {{"Lts", "TpBL"}, 34},
        {{"Rts", "TpBR"}, 35},
        {{"T"}, 37},
        {{"LFE", "S1", "S2"}, 3},
    }};
    // The comparison is exact and case-sensitive: "LS" gives 4, but "Ls" is not in the table and
    // gives -1.
    for (const auto& [labels, channel] : table)
        for (const char* candidate : labels)
            if (candidate && label == candidate)
                return channel;
    return -1;
}

} // namespace Sorvane::Communication::Telnet
