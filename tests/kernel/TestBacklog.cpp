/*
 * Checks the backlog store of a document from two sides: the order in which it lists and writes
 * entries, and how edits, undo and reading treat them. Listing goes by priority, while the written
 * form groups entries by project and keeps their order of addition, so most checks compare the two
 * through listing() and fileOrder(). Tests on the fixture change the store directly or in
 * transactions, which the document's undo manager turns into steps. The reading tests feed JSON
 * through a FakeContext into a fresh document.
 */
#include <gtest/gtest.h>

#include "FakeContext.h"
#include "KernelTestSupport.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLUndoCommand_Project_Edit_Backlog.h"

namespace
{
// Without a title the identifier serves as one, so a listing of titles can be read as a listing of
// identifiers.
TLBacklogItem entry(const std::string& id, const std::string& project, int32_t priority,
                    const std::string& title = "")
{
    TLBacklogItem e;
    e.m_sItemID = id;
    e.setProjectID(project);
    e.setPriority(priority);
    e.setTitle(title.empty() ? id : title);
    return e;
}

// Titles of one project's entries as the side panel lists them.
std::vector<std::string> listing(const TLBacklogDB& db, const std::string& project)
{
    std::vector<std::string> out;
    // The copy needs a name: the loop walks an index inside it, and a temporary would be gone
    // before the first pass.
    const TLBacklogDB::Records copy = db.itemsOfProject(project);
    for (const TLBacklogItem& e : copy.get<TLBacklogDB::by_priority>())
        out.push_back(e.getTitle());
    return out;
}

// The members depend on their order, since db and history are fetched from doc and it has to be
// built first.
class BacklogStore : public ::testing::Test
{
protected:
    // Every change in a transaction of its own.
    template <class F>
    void step(F f)
    {
        history->beginTransaction();
        f();
        history->commitTransaction();
    }

    TLDocument doc;
    TLBacklogDB* db = doc.getBacklogDB();
    TLUndoManager* history = doc.getUndoManager();
};
}  // namespace

TEST_F(BacklogStore, ListedByPriorityThenAdditionOrder)
{
    db->add(entry("1", "P", 2, "two-a"));
    db->add(entry("2", "P", 5, "five"));
    db->add(entry("3", "P", 2, "two-b"));
    db->add(entry("4", "Q", 9, "other project"));
    // The higher priority comes first, and the two entries at 2 stay in the order they were added.
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"five", "two-a", "two-b"}));

    // A changed priority goes after the entries already holding it.
    TLBacklogItem e = *db->find("2");
    // Entry 2 drops from 5 to 2 and joins a tie, so it lands behind both two-a and two-b although
    // it was added between them.
    e.setPriority(2);
    EXPECT_TRUE(db->edit("2", e));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"two-a", "two-b", "five"}));
    e = *db->find("1");
    e.setPriority(1);
    EXPECT_TRUE(db->edit("1", e));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"two-b", "five", "two-a"}));

    // An edit that keeps project and priority keeps the place.
    e = *db->find("3");
    e.setTitle("renamed");
    EXPECT_TRUE(db->edit("3", e));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"renamed", "five", "two-a"}));

    // Moving to another project puts it after that project's entries.
    e = *db->find("3");
    e.setProjectID("Q");
    // Priority 9 ties with the entry already in Q, so the result shows the place within a tie and
    // not just the order by priority.
    e.setPriority(9);
    EXPECT_TRUE(db->edit("3", e));
    EXPECT_EQ(listing(*db, "Q"), (std::vector<std::string>{"other project", "renamed"}));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"five", "two-a"}));
    // An unknown project gives an empty listing, not a failure.
    EXPECT_TRUE(listing(*db, "none").empty());
}

TEST_F(BacklogStore, AddOfStoredIdentifierIsIgnored)
{
    step([&] { db->add(entry("X", "P", 1, "first")); });
    // Adding and removing Y in one transaction leaves the store as it was, yet gives the history
    // something to undo.
    step([&] { db->add(entry("Y", "P", 1, "other")); db->remove("Y"); });
    step([&] { db->add(entry("X", "P", 4, "second")); });
    EXPECT_EQ(db->records().size(), 1u);
    EXPECT_EQ(db->find("X")->getTitle(), "first");
    // Three transactions leave two steps, because an add that is ignored has nothing to take back.
    EXPECT_EQ(history->getStepCount(), 2);
    // Undoing the last step must not take the stored entry away.
    history->undo();
    ASSERT_NE(db->find("X"), nullptr);
    history->undo();
    EXPECT_EQ(db->find("X"), nullptr);
    // Replaying the whole history must bring back the first entry, with no trace of the title
    // "second".
    history->redo();
    history->redo();
    ASSERT_NE(db->find("X"), nullptr);
    EXPECT_EQ(db->find("X")->getTitle(), "first");
}

TEST_F(BacklogStore, EditAndRemoveRefusals)
{
    db->add(entry("A", "P", 1));
    db->add(entry("B", "P", 2));
    // The three refused calls share one transaction, and committing it must add no step. The two
    // adds before it ran outside a transaction and leave none either, hence the count of 0.
    history->beginTransaction();
    EXPECT_FALSE(db->edit("missing", entry("C", "P", 1)));
    // Taking B's identifier would leave two entries under one key, so the edit is refused and both
    // keep their priorities.
    EXPECT_FALSE(db->edit("A", entry("B", "P", 7)));  // B is another stored entry
    EXPECT_FALSE(db->remove("missing"));
    history->commitTransaction();
    EXPECT_EQ(history->getStepCount(), 0);
    EXPECT_EQ(db->find("A")->getPriority(), 1);
    EXPECT_EQ(db->find("B")->getPriority(), 2);
    EXPECT_EQ(db->records().size(), 2u);
}

TEST_F(BacklogStore, EditReplacesWholeEntryAndUndoes)
{
    TLBacklogItem before = entry("OLD", "P", 3, "old title");
    before.setNotes("old notes");
    step([&] { db->add(before); });
    // No notes are set here: the empty notes found later show that an edit replaces the entry and
    // does not merge it with the old one.
    TLBacklogItem after = entry("NEW", "P", 3, "new title");
    step([&] { EXPECT_TRUE(db->edit("OLD", after)); });
    EXPECT_EQ(db->find("OLD"), nullptr);
    ASSERT_NE(db->find("NEW"), nullptr);
    EXPECT_EQ(db->find("NEW")->getNotes(), "");
    EXPECT_EQ(db->find("NEW")->getDate(), after.getDate());

    // The last command of the last step is the edit. It has to hold both entries whole, since undo
    // must find the entry under NEW and put OLD back with its notes and date.
    auto* edit = dynamic_cast<TLUndoCommand_Project_Edit_Backlog*>(
        history->getSteps().back().back().get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->getItem().getItemID(), "OLD");
    EXPECT_EQ(edit->getNewItem().getItemID(), "NEW");

    history->undo();
    EXPECT_EQ(db->find("NEW"), nullptr);
    ASSERT_NE(db->find("OLD"), nullptr);
    EXPECT_EQ(db->find("OLD")->getNotes(), "old notes");
    EXPECT_EQ(db->find("OLD")->getDate(), before.getDate());
    history->redo();
    EXPECT_EQ(db->find("OLD"), nullptr);
    EXPECT_EQ(db->find("NEW")->getTitle(), "new title");

    // Removal works under the new identifier, and its undo returns the edited entry, not the one
    // first added.
    step([&] { EXPECT_TRUE(db->remove("NEW")); });
    EXPECT_TRUE(db->records().empty());
    history->undo();
    EXPECT_EQ(db->find("NEW")->getTitle(), "new title");
    // The cast makes both sides pointers to the same base, so the comparison is of like addresses.
    EXPECT_EQ(db->getOwner(), static_cast<IOwner*>(&doc));
}

TEST_F(BacklogStore, WrittenForm)
{
    TLBacklogItem late = entry("E2", "P2", 5);
    // Larger than 2147483647, the top of int32_t, so a date squeezed through writeInt would not
    // come out equal.
    late.m_nDate = 2524608000;  // beyond 32 bits
    db->add(late);
    db->add(entry("E1", "P1", 1));
    db->add(entry("E3", "P2", 2));
    FakeContext ctx;
    ctx.beginWrite(ISerializable::Document, TLScopeKind_Object);
    EXPECT_TRUE(db->serialize(&ctx));
    ctx.endWrite();
    const auto& groups = ctx.root["BacklogList"]["ProjectsArray"];
    // The sizes are asserted before indexing, because indexing a constant JSON array past its end
    // is undefined.
    ASSERT_EQ(groups.size(), 2u);
    // P1 comes first although an entry of P2 was added before it: groups follow the project
    // identifier, not the order of addition.
    EXPECT_EQ(groups[0]["OwnerID"], "P1");
    EXPECT_EQ(groups[1]["OwnerID"], "P2");
    ASSERT_EQ(groups[1]["ItemsArray"].size(), 2u);
    const auto& e2 = groups[1]["ItemsArray"][0];
    EXPECT_EQ(e2["ID"], "E2");
    EXPECT_EQ(e2["Priority"], 5);
    EXPECT_EQ(e2["Date"], int64_t{2524608000});
    EXPECT_EQ(e2["Title"], "E2");
    EXPECT_EQ(e2["Notes"], "");
    // The owner stands once on the group and is not repeated in its entries.
    EXPECT_FALSE(e2.contains("OwnerID"));

    // One project's entries alone: exactly one group, even without entries.
    auto* empty = new TLProject(&doc);
    doc.addChild(empty);
    FakeContext single;
    single.beginWrite(ISerializable::Document, TLScopeKind_Object);
    // The store still holds entries of P1 and P2, so a single group also shows that other projects
    // are left out.
    EXPECT_TRUE(db->serializeProject(&single, empty));
    single.endWrite();
    const auto& only = single.root["BacklogList"]["ProjectsArray"];
    ASSERT_EQ(only.size(), 1u);
    EXPECT_EQ(only[0]["OwnerID"], empty->getID());
    EXPECT_TRUE(only[0]["ItemsArray"].empty());
}

// Identifiers of each group's entries in the order they are written.
std::vector<std::vector<std::string>> fileOrder(TLBacklogDB& db)
{
    // A fresh context for each call keeps the groups of an earlier write out of the result.
    FakeContext ctx;
    ctx.beginWrite(ISerializable::Document, TLScopeKind_Object);
    EXPECT_TRUE(db.serialize(&ctx));
    ctx.endWrite();
    std::vector<std::vector<std::string>> groups;
    for (const auto& group : ctx.root["BacklogList"]["ProjectsArray"])
    {
        groups.emplace_back();
        for (const auto& e : group["ItemsArray"])
            groups.back().push_back(e["ID"]);
    }
    return groups;
}

// Reads a version 7 store of these groups into the document, as a file's
// read does, while it loads; the read's result.
bool readGroups(TLDocument& doc, const nlohmann::json& groups)
{
    FakeContext ctx;
    // A list of name and value pairs becomes a JSON object, so this builds the same two levels
    // that serialize() writes.
    ctx.root = {{"BacklogList", {{"ProjectsArray", groups}}}};
    ctx.version = 7;
    doc.setLoading(true);
    EXPECT_TRUE(ctx.beginRead(ISerializable::Document));
    const bool read = doc.getBacklogDB()->deserialize(&ctx);
    ctx.endRead();
    // The endRead() above closes only the scope opened here, so a depth of 0 shows that
    // deserialize() closed all of its own.
    EXPECT_EQ(ctx.depth(), 0u);
    doc.setLoading(false);
    return read;
}

TEST_F(BacklogStore, FileKeepsTheOrderOfAdditionAcrossPriorityEdits)
{
    using Groups = std::vector<std::vector<std::string>>;
    step([&] { db->add(entry("a", "P", 2)); });
    step([&] { db->add(entry("b", "P", 2)); });
    step([&] { db->add(entry("c", "P", 2)); });

    TLBacklogItem e = *db->find("b");
    e.setPriority(4);
    step([&] { db->edit("b", e); });
    // The raised priority moves b to the front of the listing but not in the file, so the two
    // orders are kept apart.
    EXPECT_EQ(fileOrder(*db), (Groups{{"a", "b", "c"}}));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"b", "a", "c"}));

    // Back to its old priority it is listed after the others, but still
    // written in its place, also when the history takes the edits back.
    e.setPriority(2);
    step([&] { db->edit("b", e); });
    EXPECT_EQ(fileOrder(*db), (Groups{{"a", "b", "c"}}));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"a", "c", "b"}));
    // One undo covers 2 to 4 and 4 to 2. Were the edits separate steps, this undo, redo and undo
    // would end with b at 4 and not at 2.
    history->undo();  // both priority edits, merged into one step
    history->redo();
    history->undo();
    EXPECT_EQ(db->find("b")->getPriority(), 2);
    EXPECT_EQ(fileOrder(*db), (Groups{{"a", "b", "c"}}));

    // A new project is a new place: after the entries already there.
    step([&] { db->add(entry("d", "Q", 1)); });
    e = *db->find("a");
    e.setProjectID("Q");
    step([&] { db->edit("a", e); });
    // P keeps b and c, and a goes behind d, which was in Q before it.
    EXPECT_EQ(fileOrder(*db), (Groups{{"b", "c"}, {"d", "a"}}));
}

TEST(BacklogModel, ReadingByVersion)
{
    // The group carries both owner names so that each version shows which one it reads. The second
    // entry lacks an identifier and has text for a priority, and the 5 stands where a group should
    // be; none of these may stop the read.
    const auto text = R"({"BacklogList": {"ProjectsArray": [
        {"ID": "OLD-OWNER", "OwnerID": "NEW-OWNER", "ItemsArray": [
            {"ID": "E1", "Title": "t", "Notes": "n", "Priority": 4, "Date": -100},
            {"Title": "no id", "Priority": "high"}]},
        5]}})";
    struct
    {
        int version;
        bool result;
        const char* owner;
        size_t count;
    } cases[] = {{5, false, "", 0}, {6, true, "OLD-OWNER", 2}, {7, true, "NEW-OWNER", 2},
                 {9, true, "NEW-OWNER", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        FakeContext ctx;
        ctx.root = nlohmann::json::parse(text);
        ctx.version = c.version;
        TLDocument doc;
        doc.setLoading(true);
        ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
        EXPECT_EQ(doc.getBacklogDB()->deserialize(&ctx), c.result);
        ctx.endRead();
        // Holds for the refused version too, so an early return must also leave the scopes
        // balanced.
        EXPECT_EQ(ctx.depth(), 0u);
        ASSERT_EQ(doc.getBacklogDB()->records().size(), c.count);
        if (c.count == 0)
            continue;
        const TLBacklogItem* e1 = doc.getBacklogDB()->find("E1");
        ASSERT_NE(e1, nullptr);
        EXPECT_EQ(e1->getProjectID(), c.owner);
        EXPECT_EQ(e1->getPriority(), 4);
        EXPECT_EQ(e1->getDate(), -100);
        EXPECT_EQ(e1->getNotes(), "n");
        for (const TLBacklogItem& e : doc.getBacklogDB()->records())
        {
            if (e.getTitle() == "no id")
            {
                // 36 characters is the length of a UUID in its usual text form.
                EXPECT_EQ(e.getItemID().size(), 36u);  // keeps its generated one
            }
        }
    }

    // A version 7 group that only has "ID" has no owner.
    FakeContext ctx;
    // The context keeps its default version of 7, so "ID" does not count as the owner here, and
    // the entry is still stored.
    ctx.root = nlohmann::json::parse(
        R"({"BacklogList": {"ProjectsArray": [{"ID": "X", "ItemsArray": [{"ID": "E"}]}]}})");
    TLDocument doc;
    ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
    EXPECT_TRUE(doc.getBacklogDB()->deserialize(&ctx));
    ctx.endRead();
    EXPECT_EQ(doc.getBacklogDB()->find("E")->getProjectID(), "");
}

// A hand-made file: groups out of project order, a project split over two
// groups, an identifier repeated across groups, identifiers that share all
// but their last byte and one that is the start of another.
TEST(BacklogModel, ReadingGroupsInAnyOrder)
{
    using Groups = std::vector<std::vector<std::string>>;
    // Forty equal bytes force a lookup to compare identifiers to their end, and common alone is a
    // true prefix of the numbered ones.
    const std::string common(40, 'A');
    nlohmann::json groups = nlohmann::json::array();
    const auto group = [&](const std::string& owner, std::vector<std::pair<std::string, int>> entries) {
        nlohmann::json items = nlohmann::json::array();
        // The title records the owner and identifier it was read with, so a later check can tell
        // which group an entry came from.
        for (const auto& [id, priority] : entries)
            items.push_back({{"ID", id}, {"Title", owner + ":" + id}, {"Priority", priority}});
        groups.push_back({{"OwnerID", owner}, {"ItemsArray", items}});
    };
    group("Q", {{common + "1", 1}, {common + "2", 3}});
    group("P", {{common, 2}, {common + "3", 2}});
    group("Q", {{common + "1", 5}, {"q", 1}});  // the repeated one is dropped
    group("P", {{common + "4", 4}});

    TLDocument doc;
    TLBacklogDB* db = doc.getBacklogDB();
    EXPECT_TRUE(readGroups(doc, groups));

    // Seven entries are listed in the four groups, and the repeated one is dropped, which leaves
    // six.
    ASSERT_EQ(db->records().size(), 6u);
    EXPECT_EQ(db->find(common + "1")->getTitle(), "Q:" + common + "1");
    // The priority is 1 from the first group and not 5 from the third, so the repeat did not even
    // update the stored entry.
    EXPECT_EQ(db->find(common + "1")->getPriority(), 1);
    EXPECT_EQ(db->find(common)->getTitle(), "P:" + common);
    // One byte shorter than common, so neither a prefix nor a suffix may pass for a match.
    EXPECT_EQ(db->find(common.substr(1)), nullptr);
    EXPECT_EQ(db->find(common + "5"), nullptr);
    // Both groups of a project become one, in file order: common and 3 from the second group, then
    // 4 from the last.
    EXPECT_EQ(fileOrder(*db), (Groups{{common, common + "3", common + "4"},
                                      {common + "1", common + "2", "q"}}));
    EXPECT_EQ(listing(*db, "P"), (std::vector<std::string>{"P:" + common + "4", "P:" + common,
                                                           "P:" + common + "3"}));

    // What was read takes edits, removals and new entries like any other.
    TLBacklogItem renamed = *db->find(common + "3");
    // Only the identifier changes, so the entry keeps its place and later stands before 4 in the
    // file order.
    renamed.m_sItemID = common + "5";
    EXPECT_TRUE(db->edit(common + "3", renamed));
    EXPECT_EQ(db->find(common + "3"), nullptr);
    EXPECT_EQ(db->find(common + "5")->getTitle(), "P:" + common + "3");
    EXPECT_TRUE(db->remove(common));
    EXPECT_FALSE(db->remove(common));
    // Once removed, an identifier is free again. The new entry goes to the end of Q and does not
    // take up its old place in P.
    db->add(entry(common, "Q", 0, "new"));
    EXPECT_EQ(db->find(common)->getTitle(), "new");
    EXPECT_EQ(fileOrder(*db), (Groups{{common + "5", common + "4"},
                                      {common + "1", common + "2", "q", common}}));
}

// A long group is read in several passes: the order of the file and the
// first of two equal identifiers are kept across and within them.
TEST(BacklogModel, ReadingALongGroupKeepsFileOrderAndFirstOfEqualIdentifiers)
{
    nlohmann::json items = nlohmann::json::array();
    std::vector<std::string> expected;
    for (int i = 0; i < 100; ++i)
    {
        // Entry 10 repeats entry 3, entry 40 repeats entry 5, entry 99 the first.
        const int named = i == 10 ? 3 : i == 40 ? 5 : i == 99 ? 0 : i;
        const std::string id = "E" + std::to_string(named);
        // The title holds the position and not the identifier, so it tells which of two equal
        // entries was kept. The changing priority would show up if the file order followed it.
        items.push_back({{"ID", id}, {"Title", "t" + std::to_string(i)}, {"Priority", i % 3}});
        // Positions 10, 40 and 99 are repeats and are skipped, which leaves 97 identifiers.
        if (named == i)
            expected.push_back(id);
    }
    TLDocument doc;
    TLBacklogDB* db = doc.getBacklogDB();
    EXPECT_TRUE(readGroups(doc, nlohmann::json::array({{{"OwnerID", "P"}, {"ItemsArray", items}}})));

    EXPECT_EQ(fileOrder(*db), (std::vector<std::vector<std::string>>{expected}));
    // E3 has to be t3 and not t10, E5 t5 and not t40, and E0 t0 and not t99. E98 is the last entry
    // that is not a repeat, so finding it shows that the read reached the end.
    for (const auto& [id, title] : {std::pair{"E0", "t0"}, {"E3", "t3"}, {"E5", "t5"}, {"E98", "t98"}})
    {
        ASSERT_NE(db->find(id), nullptr) << id;
        EXPECT_EQ(db->find(id)->getTitle(), title);
    }
}
