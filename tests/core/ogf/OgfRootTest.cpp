/*
 * Checks the root that mirrors published data and tells a notifier what changed. A path is
 * registered for an id, mergePublication merges a value into the tree at a path, and each
 * registered node touched by a real change is reported once, deepest first. The fixture records
 * these reports, and take() hands them over and empties the record, so a test calls it between
 * steps to see only the reports of the latest one. Registrations and data are separate: a path can
 * be registered before any data exists, and it survives a clear.
 */
#include "ogf/OgfRoot.h"
#include "ogf/ogf_convert.h"
#include "ogf/ogf_symbol.h"

#include "OgfTestTrees.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Sorvane::Communication::Persistance;
using OgfTest::exportText;
using OgfTest::fromJson;

namespace {

// One recorded report. The JSON is exported while the handler runs, as later merges change the
// tree, and the raw node pointer serves only for identity checks.
struct Publication {
    int id;
    _ogf_t* node;
    std::string json;
    std::string changes; // "whole", or each change's steps below the node, "[2]/level [3]"
};

// Puts the change list into one comparable string. Each entry is a step list relative to the
// reported node, so index 2 followed by key level becomes [2]/level, and entries are joined by a
// space in the order given.
std::string changesText(const PublicationChanges& changes)
{
    if (changes.whole)
        return "whole";
    std::string text;
    for (const auto& steps : changes.below) {
        ogf_path_t* path = ogf_path_new();
        for (const auto& step : steps)
            ogf_path_push(path, step);
        char* formatted = ogf_path_format(path);
        text += (text.empty() ? "" : " ") + std::string(formatted);
        std::free(formatted);
        ogf_path_free(path);
    }
    return text;
}

// Records each report before it may throw, so a failing handler's call is still counted. Ids start
// at 1, so throwFor = 0 matches none.
class RecordingNotifyer : public IPublishNotifyer {
public:
    void onPublication(int, Poco::AutoPtr<OgfObject>) override { ADD_FAILURE() << "the root reports what changed"; }
    void onPublicationChanges(int publicationId, Poco::AutoPtr<OgfObject> node,
                              const PublicationChanges& changes) override
    {
        received.push_back({publicationId, node->node(), exportText(node->node()), changesText(changes)});
        if (publicationId == throwFor)
            throw std::runtime_error("handler failed");
    }
    std::vector<Publication> received;
    int throwFor = 0;
};

class OgfRootTest : public ::testing::Test {
protected:
    // Must be declared before root: the root is given its address, and members are destroyed in
    // reverse order, so the notifier outlives the root.
    RecordingNotifyer notifyer;
    OgfRoot::Ptr root = new OgfRoot(&notifyer);

    bool publish(const std::string& path, const std::string& json)
    {
        return root->mergePublication(*fromJson(json), path);
    }
    std::vector<Publication> take()
    {
        auto out = std::move(notifyer.received);
        // A moved-from vector is in a valid but unspecified state, so only the clear makes sure
        // that the next step starts with an empty record.
        notifyer.received.clear();
        return out;
    }
};

// A refused registration answers -1 and uses up no id: after the duplicate, /x gets 2.
TEST_F(OgfRootTest, RegistrationGivesIdsInOrderOnce)
{
    EXPECT_EQ(root->registerPublication("/io/audio_status"), 1);
    EXPECT_EQ(root->registerPublication("/io/audio_status"), -1);
    EXPECT_EQ(root->registerPublication("/x"), 2);
    EXPECT_EQ(root->registerPublication("/io"), 3) << "an intermediate node can be registered too";
    EXPECT_EQ(root->registerPublication("/a[x]"), -1);
    EXPECT_EQ(root->registerPublication("/caf\xE9"), -1);
}

TEST_F(OgfRootTest, RegisteredHashIsReportedOnceAndNotWhenUnchanged)
{
    const int id = root->registerPublication("/io/audio_status");
    ASSERT_TRUE(publish("/io/audio_status", R"J({"master":true})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    // The handler gets the node that sits in the mirror itself, at the registered path.
    EXPECT_EQ(got[0].node, root->child("/io/audio_status")->node());
    EXPECT_EQ(got[0].json, R"J({"master":true})J");
    EXPECT_TRUE(root->getBool("/io/audio_status/master", false));

    ASSERT_TRUE(publish("/io/audio_status", R"J({"master":true})J"));
    EXPECT_TRUE(take().empty());
}

// A scalar change below a registered node has no meta node of its own: the registered ancestor is
// reported.
TEST_F(OgfRootTest, ScalarChangeBelowARegisteredNodeIsReported)
{
    const int id = root->registerPublication("/vantorix/preset/current");
    ASSERT_TRUE(publish("/vantorix/preset/current", R"J({"id":1,"name":"A"})J"));
    take();
    // A hash merges key by key, so only id changes and name keeps its value.
    ASSERT_TRUE(publish("/vantorix/preset/current", R"J({"id":2})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    EXPECT_EQ(root->getInt("/vantorix/preset/current/id", 0), 2);
    EXPECT_EQ(root->getString("/vantorix/preset/current/name", ""), "A") << "keys the publication lacks stay";

    // The merge descends from /vantorix to the one value that differs, 2 against 3, and the report
    // goes to the registered node above it.
    ASSERT_TRUE(publish("/vantorix", R"J({"preset":{"current":{"id":3}}})J"));
    got = take();
    ASSERT_EQ(got.size(), 1u) << "a publication above the registered node";
    EXPECT_EQ(got[0].id, id);
}

// Nothing exists at /p/b when it is registered. The whole of b arrives as one new key of /p, and
// the registration below still has to notice it.
TEST_F(OgfRootTest, NewKeyIsReportedToTheRegisteredChild)
{
    const int id = root->registerPublication("/p/b");
    ASSERT_TRUE(publish("/p", R"J({"b":{"v":1}})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    EXPECT_EQ(got[0].json, R"J({"v":1})J");
}

// Both nodes are affected by one publication. The inner one is reported first, so its handler has
// run by the time the outer one is called.
TEST_F(OgfRootTest, DeepestRegisteredNodesAreReportedFirst)
{
    const int outer = root->registerPublication("/d");
    const int inner = root->registerPublication("/d/e");
    ASSERT_TRUE(publish("/d", R"J({"e":{"v":1},"f":2})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, inner);
    EXPECT_EQ(got[1].id, outer);
}

TEST_F(OgfRootTest, ValueOfAnotherTypeReplacesTheNode)
{
    const int id = root->registerPublication("/r");
    const int below = root->registerPublication("/r/s");
    ASSERT_TRUE(publish("/r", R"J({"s":{"t":1}})J"));
    take();
    // A list cannot merge into a hash, so it takes the node's place and everything below /r goes
    // with it.
    ASSERT_TRUE(publish("/r", R"J([5,6])J"));
    auto got = take();
    ASSERT_EQ(got.size(), 1u) << "/r/s has no data node any more";
    EXPECT_EQ(got[0].id, id);
    EXPECT_EQ(got[0].json, "[5,6]");
    (void)below;
}

TEST_F(OgfRootTest, ListElementIsReplacedNotShifted)
{
    ASSERT_TRUE(publish("/l", R"J({"items":[{"a":1},{"a":2},{"a":3}]})J"));
    // Registered after the data is in place. The single report at the end, counted from the start
    // of the test, shows that neither the first publication nor the registration caused one.
    const int id = root->registerPublication("/l/items");
    // An existing index is overwritten in its slot: the list keeps length 3 and its neighbours
    // keep their positions.
    ASSERT_TRUE(publish("/l/items[1]", R"J([9])J"));
    EXPECT_EQ(exportText(root->child("/l/items")->node()), R"J([{"a":1},[9],{"a":3}])J");
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
}

TEST_F(OgfRootTest, ScalarPublicationReplacesADifferentScalar)
{
    const int id = root->registerPublication("/v");
    ASSERT_TRUE(publish("/v", R"J({"level":1})J"));
    take();
    OgfObject::Ptr two = new OgfObject(2);
    ASSERT_TRUE(root->mergePublication(*two, "/v/level"));
    EXPECT_EQ(root->getInt("/v/level", 0), 2);
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
    // The same value again is no change, so the second merge succeeds without a report.
    ASSERT_TRUE(root->mergePublication(*two, "/v/level"));
    EXPECT_TRUE(take().empty());
}

// Peer paths that cannot be placed are refused and leave the mirror as it was.
// Each report says what changed below the registered node, as the merge found it: changes inside a list's elements
// keep the element's index (a key added or an element replaced at its own path, the element alone), and whatever
// touches the node itself (its length, the type of an element it holds, a replacement) makes it whole.
TEST_F(OgfRootTest, ReportsSayWhatChangedBelowTheNode)
{
    struct Row {
        const char* path;
        const char* json;
        const char* changes;
    };
    // The rows build on each other, so their order matters. In the third, element 0 and the level
    // 2 set just before are unchanged, element 1 gains a key and is named alone, and element 3
    // changes only its level: "[1] [3]/level". The fifth turns element 3 into a list at its own
    // path and gives [3], while the sixth changes its type back through the list above it and
    // gives whole.
    const Row rows[] = {
        {"/e/list/[2]", R"J({"level":1})J", "[2]/level"},
        {"/e/list/[2]/level", "2", "[2]/level"},
        {"/e", R"J({"list":[{"level":0},{"level":0,"name":"b"},{"level":2},{"level":5}]})J", "[1] [3]/level"},
        {"/e/list/[0]", R"J({"level":0,"new":true})J", "[0]"},
        {"/e/list/[3]", R"J([1])J", "[3]"},
        {"/e", R"J({"list":[{"level":0},{"level":0},{"level":0},{"level":0}]})J", "whole"},
        {"/e/list", R"J([{"level":0}])J", "whole"},
        {"/e/list", R"J({"now":"a hash"})J", "whole"},
    };
    const int id = root->registerPublication("/e/list");
    ASSERT_TRUE(publish("/e", R"J({"list":[{"level":0},{"level":0},{"level":0},{"level":0}]})J"));
    EXPECT_EQ(take().at(0).changes, "whole") << "a new node";
    for (const auto& row : rows) {
        // A bare scalar is built directly from the number; only hashes and lists go through
        // fromJson.
        const bool scalar = row.json[0] != '{' && row.json[0] != '[';
        OgfObject::Ptr value = scalar ? OgfObject::Ptr(new OgfObject(std::stoi(row.json))) : fromJson(row.json);
        ASSERT_TRUE(root->mergePublication(*value, row.path)) << row.path;
        const auto got = take();
        ASSERT_EQ(got.size(), 1u) << row.path << " " << row.json;
        EXPECT_EQ(got[0].id, id);
        EXPECT_EQ(got[0].changes, row.changes) << row.path << " " << row.json;
    }

    // More changes at once than are listed make the node whole.
    std::string many = "{";
    // The bound is inclusive, so this makes Listed + 1 keys, one more than a report lists. They
    // merge into the hash that the last row left at /e/list.
    for (std::size_t i = 0; i <= PublicationChanges::Listed; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
    ASSERT_TRUE(publish("/e/list", many + "}"));
    EXPECT_EQ(take().at(0).changes, "whole");
}

TEST_F(OgfRootTest, ImpossiblePublicationsAreRefusedAndChangeNothing)
{
    root->registerPublication("/s");
    ASSERT_TRUE(publish("/s", R"J({"scalar":1})J"));
    take();
    // Exporting the whole tree also catches containers created on the way to a refused step, not
    // just changes to /s.
    const std::string before = exportText(root->node());
    // In order: below a scalar, an index on a hash, an index past the list bound, an invalid index
    // and a key that is not a valid name.
    const char* paths[] = {"/s/scalar/below", "/s[0]", "/a[0xFFFFFFFF]", "/a[x]", "/caf\xE9"};
    for (const char* path : paths) {
        EXPECT_FALSE(publish(path, R"J({"v":1})J")) << path;
        EXPECT_EQ(exportText(root->node()), before) << path;
    }
    EXPECT_FALSE(publish("/", R"J([1])J")) << "the root stays a hash";
    EXPECT_TRUE(take().empty());
}

TEST_F(OgfRootTest, ThrowingHandlerDoesNotStopTheOthers)
{
    const int first = root->registerPublication("/h/one");
    const int second = root->registerPublication("/h/two");
    notifyer.throwFor = first;
    ASSERT_TRUE(publish("/h", R"J({"one":{"v":1},"two":{"v":2}})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 2u);
    // The order of the two siblings is left open, so the ids are added up: 1 + 2 = 3, which two
    // reports for the same id (2 or 4) cannot give.
    EXPECT_EQ(got[0].id + got[1].id, first + second);
}

// Marking and reporting are separate steps: invalidate only marks nodes, and bubbleChanges sends
// the reports for them.
TEST_F(OgfRootTest, InvalidateFlagsChooseWhatIsMarked)
{
    const int top = root->registerPublication("/m");
    const int mid = root->registerPublication("/m/n");
    const int leaf = root->registerPublication("/m/n/o");
    ASSERT_TRUE(publish("/m", R"J({"n":{"o":{"v":1}}})J"));
    take();
    struct Row {
        const char* name;
        bool ancestors, subtree;
        std::vector<int> expected;
    };
    // Either flag marks the node at the path as well, so mid appears in the first three rows. With
    // neither flag nothing is marked, not even that node.
    const Row rows[] = {
        {"subtree only", false, true, {leaf, mid}},
        {"ancestors only", true, false, {mid, top}},
        {"both", true, true, {leaf, mid, top}},
        {"neither", false, false, {}},
    };
    for (const auto& row : rows) {
        ogf_path_t* path = ogf_path_parse("/m/n");
        root->invalidate(path, row.ancestors, row.subtree);
        // The path is needed only during invalidate; the marks do not depend on it.
        ogf_path_free(path);
        root->bubbleChanges();
        std::vector<int> ids;
        for (const auto& p : take())
            ids.push_back(p.id);
        EXPECT_EQ(ids, row.expected) << row.name;
    }
}

TEST_F(OgfRootTest, ClearEmptiesTheDataAndKeepsRegistrations)
{
    const int id = root->registerPublication("/c");
    ASSERT_TRUE(publish("/c", R"J({"v":1})J"));
    take();
    EXPECT_TRUE(root->clear());
    EXPECT_EQ(exportText(root->node()), "{}");
    EXPECT_EQ(root->registerPublication("/c"), -1);
    // The same JSON counts as new because its old value is gone. One report in total also shows
    // that the clear itself sent none.
    ASSERT_TRUE(publish("/c", R"J({"v":1})J"));
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, id);
}

// With 10000 nested hashes, a merge that called itself once per level would need as many stack
// frames.
TEST_F(OgfRootTest, DeepPublicationMergesWithoutRecursion)
{
    // Deeper than the JSON parser allows, built by hand as a received value would be merged.
    root->registerPublication("/deep");
    _ogf_t* top = ogf_new_hash();
    _ogf_t* at = top;
    for (int i = 0; i < 10000; ++i) {
        _ogf_t* child = ogf_new_hash();
        // The parent takes over the child's reference, so top is the only one left to release.
        ogf_hash_set(at, ogf_str2sym("n"), child);
        at = child;
    }
    ogf_hash_set_int(at, ogf_str2sym("leaf"), 1);
    OgfObject::Ptr value = new OgfObject(top, true);
    // The handle holds its own reference, so the tree, and with it the pointer at, stays valid
    // after this.
    ogf_unref(top);
    ASSERT_TRUE(root->mergePublication(*value, "/deep"));
    EXPECT_EQ(take().size(), 1u);
    // The first merge put these very nodes into the mirror, so the new value shows on both sides
    // and the second merge finds nothing different.
    ogf_hash_set_int(at, ogf_str2sym("leaf"), 2); // shared with the mirror: no change seen by a re-merge
    ASSERT_TRUE(root->mergePublication(*value, "/deep"));
    EXPECT_TRUE(take().empty());
}

} // namespace
