/*
 * Checks how the text of an FTP directory listing is taken apart. splitLines cuts a reply into
 * trimmed lines, parseLine reads one line into kind, name and size or gives nothing, and printable
 * makes a text fit to show. The functions are tested apart from each other and need no server.
 */
#include "backup/FTPListing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using Sorvane::Legacy::FTPListing;

namespace {

struct LineCase {
    const char* title;
    std::string line;
    std::optional<char> kind; // nothing: the line does not match
    std::string name;
    // Left at zero for lines that do not match, where it is not compared.
    std::uint64_t size = 0;
};

TEST(FTPListingTest, LinesOfTheUnitsFormatAndOthers)
{
    // The kind is the first character of the line. A lower-case s among the permissions is
    // accepted, while t, S, T and a trailing plus make the line fail. A size of 5000000000 exceeds
    // 32 bits and must survive; one of twenty nines exceeds 64 bits and rejects the line. The name
    // is passed on as it stands, even ../x, so whoever builds a path from it has to check it
    // first.
    const std::vector<LineCase> cases = {
        {"recent file", "-rw-r--r-- 1 ftp ftp 12 Mar  5 07:08 a.ogf", '-', "a.ogf", 12},
        {"name with spaces", "-rw-r--r-- 1 ftp ftp 12 Mar  5 07:08 a b.ogf", '-', "a b.ogf", 12},
        {"older file with a year", "-rw-r--r--   1 root  root   4096 Mar  5  2024 Config_1.ogf", '-', "Config_1.ogf",
         4096},
        {"folder", "drwxr-xr-x 2 ftp ftp 0 Dec 31 23:59 preset", 'd', "preset", 0},
        {"link keeps its arrow", "lrwxrwxrwx 1 ftp ftp 5 Mar  5 07:08 link -> a.ogf", 'l', "link -> a.ogf", 5},
        {"set-uid bit", "-rwsr-xr-x 1 ftp ftp 1 Mar  5 07:08 tool", '-', "tool", 1},
        {"size past 32 bits", "-rw-r--r-- 1 ftp ftp 5000000000 Mar  5 07:08 big", '-', "big", 5000000000ull},
        {"parent as a name", "-rw-r--r-- 1 ftp ftp 3 Mar  5 07:08 ../x", '-', "../x", 3},
        {"sticky folder", "drwxrwxrwt 2 ftp ftp 0 Mar  5 07:08 tmp", std::nullopt, "", 0},
        {"capital S", "-rwSr--r-- 1 ftp ftp 0 Mar  5 07:08 s", std::nullopt, "", 0},
        {"capital T", "drwxr-xr-T 2 ftp ftp 0 Mar  5 07:08 t", std::nullopt, "", 0},
        {"access-list plus", "-rw-r--r--+ 1 ftp ftp 0 Mar  5 07:08 acl", std::nullopt, "", 0},
        {"Windows folder", "03-05-24  07:08AM       <DIR>          preset", std::nullopt, "", 0},
        {"Windows file", "03-05-24  07:08AM                  12 a.ogf", std::nullopt, "", 0},
        {"owner with a dash", "-rw-r--r-- 1 www-data ftp 1 Mar  5 07:08 w", std::nullopt, "", 0},
        {"no name", "-rw-r--r-- 1 ftp ftp 12 Mar  5 07:08", std::nullopt, "", 0},
        {"total line", "total 12", std::nullopt, "", 0},
        {"size past 64 bits", "-rw-r--r-- 1 ftp ftp 99999999999999999999 Mar  5 07:08 huge", std::nullopt, "", 0},
    };
    const FTPListing listing;
    for (const auto& c : cases) {
        const auto entry = listing.parseLine(c.line);
        // Ends the test on a mismatch, since the expected kind is dereferenced below.
        ASSERT_EQ(entry.has_value(), c.kind.has_value()) << c.title << ": " << c.line;
        if (!entry)
            continue;
        EXPECT_EQ(entry->kind, *c.kind) << c.title;
        EXPECT_EQ(entry->name, c.name) << c.title;
        EXPECT_EQ(entry->size, c.size) << c.title;
    }
}

TEST(FTPListingTest, LinesSplitAtEitherLineEndAndAreTrimmed)
{
    // Either line end is accepted within one reply, and lines that are empty after trimming are
    // dropped.
    EXPECT_EQ(FTPListing::splitLines("a\r\n\r\n  b  \r\nc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(FTPListing::splitLines("").empty());
    EXPECT_TRUE(FTPListing::splitLines("\r\n \r\n").empty());
}

TEST(FTPListingTest, ControlCharactersArePrintedAsQuestionMarks)
{
    // Each control character becomes one question mark, so a line end of two characters gives two
    // and the length is kept.
    EXPECT_EQ(FTPListing::printable("a\r\nb\x1b"), "a??b?");
}

} // namespace
