/*
 * Checks how a handle on an object tree reads, builds, shares and copies values. Most trees come
 * from fromJson, the rest are built through handle constructors, set and append. Results are read
 * back with typed getters or as compact JSON from exportText, so one text comparison covers the
 * type, nesting and order of a whole tree. The getters convert very little: a value of another
 * type gives the caller's default, and a change the node's type does not allow answers false.
 */
#include "ogf/OgfObject.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"

#include "OgfTestTrees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sorvane::Communication::Persistance;
using OgfTest::exportText;
using OgfTest::fromJson;

namespace {

TEST(OgfObject, GettersReadTheirTypeAndElseTheDefault)
{
    // Strings of the form SYM('...') and INT64('...') import as symbols and 64-bit integers, which
    // plain JSON cannot express. INT64 holds 1099511627776, that is 2^40, so it cannot pass for a
    // 32-bit int.
    auto tree = fromJson(R"J({"i":-20,"d":1.5,"b":true,"B":"SYM('TRUE')","f":false,"s":"txt","y":"SYM('ob-sym')",
        "big":"INT64('1099511627776')","l":[1,"x"],"ia":[1,2],"sa":["a","b"],"h":{"k":7}})J");
    // Throughout, the default differs from the stored value, otherwise a fallback would look like
    // a successful read.
    EXPECT_EQ(tree->getInt("/i", 0), -20);
    EXPECT_EQ(tree->getDouble("/i", 9.0), 9.0) << "getDouble reads doubles only";
    EXPECT_EQ(tree->getNumber("/i", 9.0), -20.0);
    EXPECT_EQ(tree->getNumber("/d", 0.0), 1.5);
    EXPECT_EQ(tree->getNumber("/big", 0.0), 1099511627776.0);
    EXPECT_EQ(tree->getInt64("/big", 0), INT64_C(1099511627776));
    // A 32-bit int widens to 64 bits, but a double is not truncated: 1.5 gives the default 4, not
    // 1.
    EXPECT_EQ(tree->getInt64("/i", 0), -20);
    EXPECT_EQ(tree->getInt64("/d", 4), 4);
    EXPECT_EQ(tree->getInt("/big", 3), 3) << "getInt reads 32-bit ints only";
    EXPECT_TRUE(tree->getBool("/b", false));
    EXPECT_FALSE(tree->getBool("/f", true));
    // Asked with both defaults: each comes back unchanged, which shows that the symbol TRUE was
    // not read as true or as false.
    EXPECT_FALSE(tree->getBool("/B", false)) << "TRUE is not a boolean";
    EXPECT_TRUE(tree->getBool("/B", true));
    EXPECT_EQ(tree->getString("/s", ""), "txt");
    EXPECT_EQ(tree->getString("/i", "dflt"), "dflt");
    EXPECT_EQ(tree->getSymbol("/y", 0), ogf_str2sym("ob-sym"));
    EXPECT_NE(tree->getList("/l"), nullptr);
    EXPECT_EQ(tree->getList("/h"), nullptr);
    EXPECT_NE(tree->getStringArray("/sa"), nullptr);
    EXPECT_EQ(tree->getStringArray("/ia"), nullptr);
    EXPECT_TRUE(tree->child("/ia")->isIntArray());
    EXPECT_NE(tree->child("/ia")->getIntArray(), nullptr);
    EXPECT_EQ(tree->getInt("/h/k", 0), 7);
    EXPECT_EQ(tree->getInt("/l[0]", 0), 1);

    // The overloads taking a symbol id look up one direct key of the hash, without parsing a path.
    const ogf_sym_t h = ogf_str2sym("h"), k = ogf_str2sym("k"), b = ogf_str2sym("b");
    EXPECT_EQ(tree->child(h)->getInt(k, 0), 7);
    EXPECT_TRUE(tree->getBool(b, false));
    EXPECT_EQ(tree->getInt(ogf_str2sym("absent-key"), 3), 3);
    EXPECT_TRUE(tree->child(b)->isBoolean());
    EXPECT_TRUE(tree->child(b)->isLeaf());
    EXPECT_FALSE(tree->child(h)->isLeaf());
}

TEST(OgfObject, ChildHandles)
{
    auto tree = fromJson(R"J({"l":[1,"x"]})J");
    auto list = tree->child(ogf_str2sym("l"));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isList());
    EXPECT_FALSE(list->owned());
    EXPECT_FALSE(list->child(ogf_str2sym("l"))) << "a list has no keys";
    // A path that leads nowhere still gives a handle, one without a node, whose getters return
    // their defaults. The symbol overload above gives a null handle instead, so its result must be
    // tested before use.
    auto missing = tree->child("/no/such/path");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->node(), nullptr);
    EXPECT_EQ(missing->getInt(4), 4);
    EXPECT_TRUE(missing->isLeaf());
    EXPECT_EQ(missing->type(), 0);
}

TEST(OgfObject, AnyConversionsTable)
{
    struct Row {
        const char* name;
        Poco::Any value;
        int type;
        std::string json; // inside a list, so scalars can be written
    };
    // The C++ type held by the Any picks the node type, not the value: 1LL << 40 becomes an INT64
    // and an unsigned int a symbol. A type without a conversion, such as vector<double>, gives an
    // EMPTY node, which append accepts but which leaves the exported list as [].
    const std::vector<Row> rows = {
        {"int", Poco::Any(5), OGF_TYPE_INT, "[5]"},
        {"short", Poco::Any(static_cast<short>(-3)), OGF_TYPE_INT, "[-3]"},
        {"signed char", Poco::Any(static_cast<signed char>(7)), OGF_TYPE_INT, "[7]"},
        {"long long", Poco::Any(1LL << 40), OGF_TYPE_INT64, "[\"INT64('1099511627776')\"]"},
        {"float", Poco::Any(0.5f), OGF_TYPE_DOUBLE, "[0.5]"},
        {"double", Poco::Any(-20.5), OGF_TYPE_DOUBLE, "[-20.5]"},
        {"unsigned is a symbol", Poco::Any(static_cast<unsigned int>(OGF_SYM_NONE)), OGF_TYPE_SYMBOL,
         "[\"SYM('none')\"]"},
        {"bool", Poco::Any(true), OGF_TYPE_SYMBOL, "[true]"},
        {"const char*", Poco::Any(static_cast<const char*>("t")), OGF_TYPE_STRING, "[\"t\"]"},
        {"string", Poco::Any(std::string("u")), OGF_TYPE_STRING, "[\"u\"]"},
        {"vector", Poco::Any(std::vector<int>{1, 3}), OGF_TYPE_LIST, "[[1,3]]"},
        {"other", Poco::Any(std::vector<double>{1.0}), OGF_TYPE_EMPTY, "[]"},
    };
    for (const auto& row : rows) {
        OgfObject::Ptr object = new OgfObject(row.value);
        EXPECT_EQ(object->type(), row.type) << row.name;
        // A new list for each row, so the exported text holds that row's value alone.
        OgfObject::Ptr list = new OgfObject(OGF_TYPE_LIST);
        EXPECT_TRUE(list->append(*object)) << row.name;
        EXPECT_EQ(exportText(list->node()), row.json) << row.name;
    }
    // An empty Any gives no node at all, unlike the unsupported type above, which gives a node of
    // type EMPTY.
    OgfObject::Ptr empty = new OgfObject(Poco::Any());
    EXPECT_EQ(empty->node(), nullptr);
}

// An Any holding a handle shares ownership of the node, while one holding a raw node pointer only
// borrows it.
TEST(OgfObject, HandleFromAnyKeepsTheNodeAlive)
{
    OgfObject::Ptr first = new OgfObject(OGF_TYPE_HASH);
    first->set(ogf_str2sym("k"), 1);
    OgfObject::Ptr second = new OgfObject(Poco::Any(first));
    // Taken before first is dropped, since afterwards the node can be reached only through second.
    _ogf_t* node = first->node();
    first = nullptr;
    EXPECT_EQ(second->node(), node);
    EXPECT_EQ(second->getInt(ogf_str2sym("k"), 0), 1);

    OgfObject::Ptr borrowed = new OgfObject(Poco::Any(node));
    EXPECT_FALSE(borrowed->owned());
}

TEST(OgfObject, SettersAppendersCopyAndClear)
{
    const ogf_sym_t a = ogf_str2sym("os-a"), b = ogf_str2sym("os-b"), c = ogf_str2sym("os-c");
    OgfObject::Ptr hash = new OgfObject(OGF_TYPE_HASH);
    EXPECT_TRUE(hash->set(a, 1));
    // Passed as an ogf_sym_t, the value is stored as a symbol and exported as true, whereas the
    // plain int above stays the number 1.
    EXPECT_TRUE(hash->set(b, static_cast<ogf_sym_t>(OGF_SYM_TRUE)));
    EXPECT_TRUE(hash->set(c, Poco::Any(std::string("x"))));
    EXPECT_EQ(exportText(hash->node()), R"J({"os-a":1,"os-b":true,"os-c":"x"})J");
    EXPECT_FALSE(hash->append(1)) << "append is for lists";

    OgfObject::Ptr list = new OgfObject(OGF_TYPE_LIST);
    EXPECT_TRUE(list->append(2));
    EXPECT_TRUE(list->append(static_cast<ogf_sym_t>(OGF_SYM_FALSE)));
    EXPECT_TRUE(list->append(Poco::Any(0.5)));
    EXPECT_TRUE(list->append(*hash));
    EXPECT_FALSE(list->set(a, 1)) << "set is for hashes";
    EXPECT_EQ(exportText(list->node()), R"J([2,false,0.5,{"os-a":1,"os-b":true,"os-c":"x"}])J");

    OgfObject::Ptr copy = new OgfObject(OGF_TYPE_HASH);
    EXPECT_TRUE(copy->copyFrom(*hash));
    EXPECT_TRUE(copy->equals(*hash));
    EXPECT_FALSE(copy->copyFrom(*list));

    // Clearing the source removes only its own entries. The copy has entries of its own for the
    // same values and still exports all three keys.
    EXPECT_TRUE(hash->clear());
    EXPECT_EQ(exportText(hash->node()), "{}");
    EXPECT_EQ(exportText(copy->node()), R"J({"os-a":1,"os-b":true,"os-c":"x"})J") << "the copy shares the values";
    EXPECT_TRUE(list->clear());
    EXPECT_EQ(exportText(list->node()), "[]");
    OgfObject::Ptr scalar = new OgfObject(3);
    EXPECT_FALSE(scalar->clear());
}

// Only hash into hash copies; every other pair answers false and leaves both sides as they were.
TEST(OgfObject, CopyFromAnythingButTwoHashesChangesNothing)
{
    struct Row {
        const char* name;
        const char* target;
        const char* source;
    };
    // Each text serves as input and as expected output, so it must be written exactly as the
    // exporter writes it. The empty source list matters because a copy that cleared its target
    // before checking the types would show up there.
    const Row rows[] = {
        {"list from list", R"J([1,"a"])J", R"J([2,{"cf-k":3}])J"},
        {"list from hash", R"J([1])J", R"J({"cf-k":1})J"},
        {"hash from list", R"J({"cf-k":1})J", R"J([1])J"},
        {"list from empty list", R"J([1])J", R"J([])J"},
    };
    for (const auto& row : rows) {
        auto target = fromJson(row.target);
        auto source = fromJson(row.source);
        EXPECT_FALSE(target->copyFrom(*source)) << row.name;
        EXPECT_EQ(exportText(target->node()), row.target) << row.name;
        EXPECT_EQ(exportText(source->node()), row.source) << row.name;
    }
}

} // namespace
