/*
 * Checks the table that gives each name a numeric id and finds the name again from the id. Some
 * names have fixed ids, and others get the next free one when first asked for. The table is shared
 * by the whole process, so the tests use names of their own, and id 0 stands for no symbol.
 */
#include "ogf/ogf_symbol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FixedSymbol {
    const char* name;
    ogf_sym_t id;
};

TEST(OgfSymbol, FixedNamesHaveTheirIds)
{
    const FixedSymbol rows[] = {
        {"true", 0xFEA0E37Eu}, {"TRUE", 0x97132125u}, {"false", 0xAB4CB8ADu},
        {"FALSE", 0x02972E96u}, {"none", 0xB7D54588u},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ogf_str2sym(row.name), row.id) << row.name;
        EXPECT_STREQ(ogf_sym2str(row.id), row.name);
    }
    EXPECT_EQ(ogf_str2sym(""), 0u);
    EXPECT_EQ(ogf_str2sym(nullptr), 0u);
    EXPECT_EQ(ogf_sym2str(0), nullptr);
}

TEST(OgfSymbol, NewNamesCountUpAndStay)
{
    const ogf_sym_t a = ogf_str2sym("symbol-test-a");
    const ogf_sym_t b = ogf_str2sym("symbol-test-b");
    // Holds only while nothing else interns a name between the two calls.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(ogf_str2sym("symbol-test-a"), a);
    EXPECT_STREQ(ogf_sym2str(b), "symbol-test-b");
    // The duplicate belongs to the caller and must be freed, unlike the pointer from ogf_sym2str.
    char* copy = ogf_sym2str_dup(a);
    EXPECT_STREQ(copy, "symbol-test-a");
    free(copy);
    // Looking a name up this way does not add it.
    EXPECT_EQ(ogf_find_sym("symbol-test-never-added"), 0u);
    EXPECT_EQ(ogf_sym2str(0x7FFFFFF0u), nullptr);
}

// Names are never freed, so their bytes are bounded: past the bound a new name gets no id, known ones still do.
TEST(OgfSymbol, NamesStopAtTheirByteBound)
{
    const ogf_sym_t known = ogf_str2sym("symbol-test-known");
    const std::size_t length = 1024 * 1024;
    int added = 0;
    for (int i = 0; i < 80; ++i) {
        std::string name(length, 'a' + i % 26);
        // The letters repeat after 26 names, so the number keeps all 80 distinct; a repeated name
        // would get its old id and take no new space.
        name += std::to_string(i);
        if (ogf_str2sym(name.c_str()) != 0)
            ++added;
    }
    EXPECT_GT(added, 0);
    EXPECT_LE(static_cast<std::size_t>(added) * length, OGF_MAX_SYMBOL_BYTES);
    EXPECT_LT(added, 80);
    EXPECT_EQ(ogf_str2sym("symbol-test-known"), known);
    EXPECT_EQ(ogf_str2sym(std::string(length, 'z').c_str()), 0u);
    // The test below interns 2000 new names, which a table still filled to its bound would refuse.
    ogf_symbol_table_free();
}

// Many threads interning overlapping names must agree on one id per name.
TEST(OgfSymbol, ConcurrentInterningGivesOneIdPerName)
{
    constexpr int threads = 8, names = 2000;
    std::vector<std::vector<ogf_sym_t>> ids(threads, std::vector<ogf_sym_t>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &ids] {
            for (int i = 0; i < names; ++i) {
                // Since 7 and 2000 share no factor, each thread meets every name once, starting 13
                // further on than the thread before: thread 1 begins with 13, 20, 27. Each thread
                // writes only its own row of ids, so the vectors need no lock.
                const int n = (i * 7 + t * 13) % names;
                ids[t][n] = ogf_str2sym(("concurrent-" + std::to_string(n)).c_str());
            }
        });
    for (auto& w : workers)
        w.join();
    std::set<ogf_sym_t> distinct;
    for (int n = 0; n < names; ++n) {
        for (int t = 1; t < threads; ++t)
            ASSERT_EQ(ids[t][n], ids[0][n]) << n;
        distinct.insert(ids[0][n]);
        EXPECT_EQ(ogf_sym2str(ids[0][n]), "concurrent-" + std::to_string(n));
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(names));
}

} // namespace
