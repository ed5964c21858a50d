/*
 * Tests of the document as a whole: how its dates follow edits and items, what each edit records
 * for undo, and how it is written to and read from a JSON tree. The edit tests run a change
 * through recorded, which returns the kind and property of each command pushed, and then look at
 * the document before and after undo. The reading tests fill a FakeContext, deserialize it and
 * check the dates, the backlog and that no undo step remains.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "FakeContext.h"
#include "KernelTestSupport.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLStyle.h"
#include "kernel/TLUndoCommand_Document_Remove.h"

namespace
{
using Recorded = std::vector<std::pair<int, uint32_t>>;

// Runs f in one transaction and returns what the transaction recorded.
template <class F>
Recorded recorded(TLDocument& doc, F f)
{
    Recorded out;
    TLUndoManager* history = doc.getUndoManager();
    // Commands are noted in the order they are pushed, so the tests can check order as well as
    // number. An empty result means that f recorded nothing.
    history->setOnPush([&](ITLUndoCommand* c) { out.emplace_back(c->getKind(), c->getProperty()); });
    history->beginTransaction();
    f();
    history->commitTransaction();
    // The callback refers to the local list, so it must be gone before this function returns.
    history->setOnPush(nullptr);
    return out;
}

// A document of 60 days from kBase.
void frame(TLDocument& doc)
{
    // Loading is on so that the set-up leaves no undo step. The start goes first because the
    // finish is measured against it.
    doc.setLoading(true);
    doc.setStartDate(kBase);
    doc.setFinishDate(kBase + 60 * kDay);
    doc.setLoading(false);
}
}  // namespace

TEST(DocumentModel, FinishKeepsThirtyDaysAfterStart)
{
    TLDocument doc;
    frame(doc);
    const int64_t finish = doc.getFinishDate();
    // Ten days is too close, so the finish lands on day 30 instead, and that move is recorded.
    EXPECT_EQ(recorded(doc, [&] { doc.setFinishDate(kBase + 10 * kDay); }),
              (Recorded{{6, ISerializable::FinishDate}}));
    EXPECT_EQ(doc.getFinishDate(), kBase + 30 * kDay);
    doc.getUndoManager()->undo();
    EXPECT_EQ(doc.getFinishDate(), finish);

    // The 50 seconds are cut off to the start of the day. Moving the finish in from day 60 to day
    // 40 records nothing, so the undo further down returns to day 40 and not to day 60.
    EXPECT_TRUE(recorded(doc, [&] { doc.setFinishDate(kBase + 40 * kDay + 50); }).empty());
    EXPECT_EQ(doc.getFinishDate(), kBase + 40 * kDay);

    // Extending is always recorded, also past 2038.
    const int64_t y2038 = 2147472000;
    // The difference is a whole number of days, so adding 400 to it ends exactly 400 days after
    // y2038.
    EXPECT_EQ(recorded(doc, [&] { doc.extendFinishByDays(static_cast<int32_t>((y2038 - doc.getFinishDate()) / kDay) + 400); }),
              (Recorded{{6, ISerializable::FinishDate}}));
    EXPECT_EQ(doc.getFinishDate(), y2038 + 400 * kDay);
    doc.getUndoManager()->undo();
    EXPECT_EQ(doc.getFinishDate(), kBase + 40 * kDay);
}

TEST(DocumentModel, StartIsRecordedEvenWhenUnchanged)
{
    TLDocument doc;
    frame(doc);
    int calls = 0;
    doc.setOnDatesChanged([&] { ++calls; });
    // An hour later is still the same day: the start keeps its value and the callback stays
    // silent, yet a command is recorded.
    EXPECT_EQ(recorded(doc, [&] { doc.setStartDate(kBase + 3600); }),
              (Recorded{{6, ISerializable::StartDate}}));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(recorded(doc, [&] { doc.setStartDate(kBase - kDay); }),
              (Recorded{{6, ISerializable::StartDate}}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(doc.getStartDate(), kBase - kDay);
}

TEST(DocumentModel, ItemDatesWidenTheDocument)
{
    TLDocument doc;
    frame(doc);
    TLProject* project = addProject(doc);
    TLItem* item = addItem(project, kBase + kDay, kBase + 2 * kDay);
    TLUndoManager* history = doc.getUndoManager();
    // Drops what the set-up calls may have left in an open transaction, so the edits below start
    // clean.
    history->clearOpenTransaction();

    // Start before the document: its start is recorded before the item's.
    EXPECT_EQ(recorded(doc, [&] { item->setStartDate(kBase - 5 * kDay); }),
              (Recorded{{6, ISerializable::StartDate}, {0, ISerializable::StartDate}}));
    EXPECT_EQ(doc.getStartDate(), kBase - 5 * kDay);
    history->undo();
    EXPECT_EQ(item->getStartDate(), kBase + kDay);
    EXPECT_EQ(doc.getStartDate(), kBase);

    // Past the finish: one day more, and it stays after undo.
    recorded(doc, [&] { item->setFinishDate(kBase + 100 * kDay); });
    EXPECT_EQ(doc.getFinishDate(), kBase + 101 * kDay);
    history->undo();
    EXPECT_EQ(item->getFinishDate(), kBase + 2 * kDay);
    EXPECT_EQ(doc.getFinishDate(), kBase + 101 * kDay);

    // An added item widens to exactly its finish (its dates were set where
    // the document did not see them).
    RecordingObserver elsewhere;
    auto* late = new TLItem(&elsewhere);
    late->setStartDate(kBase);
    late->setFinishDate(kBase + 200 * kDay);
    recorded(doc, [&] { project->addChild(late); });
    // Day 200 and not 201: adding an item does not give the extra day that setting its finish
    // does.
    EXPECT_EQ(doc.getFinishDate(), kBase + 200 * kDay);
}

TEST(DocumentModel, ProjectRemovalRecordsItemsThenProject)
{
    TLDocument doc;
    frame(doc);
    TLProject* keep = addProject(doc, "keep");
    TLProject* gone = addProject(doc, "gone");
    TLItem* x = addItem(keep, kBase, kBase);
    TLItem* a = addItem(gone, kBase, kBase);
    TLItem* b = addItem(gone, kBase, kBase);
    doc.getItemsGraph()->connect(a, x);
    doc.getItemsGraph()->connect(x, b);
    // Each item of the project loses its connection before it goes itself, and the project goes
    // last. Read backward, as undo needs it, the project returns first, then each item before its
    // connection. The item x in the other project stays but loses both connections.
    EXPECT_EQ(recorded(doc, [&] { doc.removeChild(gone); }),
              (Recorded{{10, ISerializable::Connection},
                        {4, ISerializable::Item},
                        {10, ISerializable::Connection},
                        {4, ISerializable::Item},
                        {8, ISerializable::Project}}));
    EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{keep}));
    EXPECT_TRUE(doc.getItemsGraph()->connections().empty());

    // Not in the document: nothing happens.
    EXPECT_TRUE(recorded(doc, [&] { doc.removeChild(gone); }).empty());
    // A null project is accepted and records nothing.
    EXPECT_TRUE(recorded(doc, [&] { doc.removeChild(nullptr); }).empty());
}

TEST(DocumentModel, MoveProject)
{
    TLDocument doc;
    TLProject* p0 = addProject(doc, "0");
    TLProject* p1 = addProject(doc, "1");
    TLProject* p2 = addProject(doc, "2");
    // Made with the document as its argument but never added to it, so it is not among the
    // projects that can be moved.
    TLProject foreign(&doc);
    struct
    {
        // With three projects the valid positions are 0 to 2, so 3 is already refused and not
        // taken as the end.
        TLProject* project;
        int32_t index;
    } refused[] = {{&foreign, 0}, {p0, -1}, {p0, 3}, {p2, 100}, {nullptr, 0}};
    for (const auto& r : refused)
    {
        // Starts as true, so the check for false below proves that the call returned it.
        bool result = true;
        EXPECT_TRUE(recorded(doc, [&] { result = doc.moveProject(r.project, r.index); }).empty());
        EXPECT_FALSE(result);
        EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{p0, p1, p2}));
    }
    // The other two projects shift along, but only one command is recorded for the whole move.
    EXPECT_EQ(recorded(doc, [&] { EXPECT_TRUE(doc.moveProject(p2, 0)); }),
              (Recorded{{1, ISerializable::ProjectPosition}}));
    EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{p2, p0, p1}));
    doc.getUndoManager()->undo();
    EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{p0, p1, p2}));
    doc.getUndoManager()->redo();
    EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{p2, p0, p1}));
}

TEST(DocumentModel, ModifiedByEveryCommandLoadingDiscards)
{
    TLDocument doc;
    EXPECT_FALSE(doc.isModified());
    doc.setLoading(true);
    // Even a proper transaction leaves no undo step while loading, though the document counts as
    // modified afterwards.
    doc.getUndoManager()->beginTransaction();
    TLProject* project = addProject(doc);
    doc.getUndoManager()->commitTransaction();
    doc.setLoading(false);
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.getUndoManager()->getStepCount(), 0);
    doc.setModified(false);
    project->setTitle("changed");  // no transaction: dropped, still modified
    EXPECT_TRUE(doc.isModified());
    EXPECT_EQ(doc.getUndoManager()->getStepCount(), 0);
    int index = 0;
    EXPECT_FALSE(doc.deserialize(nullptr, index));  // no element form
}

TEST(DocumentModel, RoundTripKeepsEverything)
{
    TLDocument doc;
    frame(doc);
    TLProject* p = addProject(doc, "Alpha");
    p->setColor(TLColor(0.25f, 0.5f, 0.75f, 1));
    TLItem* a = addItem(p, kBase, kBase + 2 * kDay, "a");
    // Dates beyond signed 32 bits must survive both writing and reading.
    TLItem* b = addItem(p, 2524608000, 2524608000 + kDay, "after 2038");
    b->setNotes("notes");
    b->setComplete(true);
    doc.getItemsGraph()->connect(a, b);
    TLBacklogItem entry;
    entry.setProjectID(p->getID());
    entry.setTitle("later");
    entry.setPriority(3);
    // The entry names its project by identifier. Its own identifier is used further down to find
    // it in the document that was read.
    doc.getBacklogDB()->add(entry);

    FakeContext ctx;
    ASSERT_TRUE(doc.serialize(&ctx));
    // Every level of the tree that was entered while writing has been left again.
    EXPECT_EQ(ctx.depth(), 0u);
    EXPECT_EQ(ctx.root["FormatVersion"], 7);
    EXPECT_EQ(ctx.root["AppVersion"], "test");
    // The item ends past the 60 days of the frame, so the document grew to the item's finish while
    // it was built.
    EXPECT_EQ(ctx.root["FinishDate"], int64_t{2524608000 + kDay});

    // The same tree is read back, so the context has to return to its start first.
    ctx.rewind();
    TLDocument read;
    ASSERT_TRUE(read.deserialize(&ctx));
    EXPECT_EQ(ctx.depth(), 0u);
    EXPECT_EQ(snapshot(read), snapshot(doc));
    EXPECT_EQ(read.getStartDate(), doc.getStartDate());
    EXPECT_EQ(read.getFinishDate(), doc.getFinishDate());
    EXPECT_EQ(read.getProjects()[0]->getColor(), p->getColor());
    EXPECT_EQ(read.getProjects()[0]->getItems()[1]->getNotes(), "notes");
    EXPECT_TRUE(read.getProjects()[0]->getItems()[1]->isComplete());
    ASSERT_NE(read.getBacklogDB()->find(entry.getItemID()), nullptr);
    EXPECT_EQ(read.getBacklogDB()->find(entry.getItemID())->getProjectID(), p->getID());
    // Reading builds the document through many changes, none of which may be left to undo.
    EXPECT_EQ(read.getUndoManager()->getStepCount(), 0);
    EXPECT_FALSE(read.isLoading());
}

TEST(DocumentModel, ReadingVersionsAndWidening)
{
    // Stored range 2100-01-01 to 01-02; the item runs 2099-12-01 to 2100-06-01.
    const char* text = R"({"StartDate": 4102444800, "FinishDate": 4102531200,
        "ProjectsArray": [{"ID": "P", "ItemsArray": [
            {"ID": "I", "StartDate": 4099766400, "FinishDate": 4115577600}]}],
        "Style": {"ItemHeight": 20},
        "BacklogList": {"ProjectsArray": [{"ID": "P", "OwnerID": "P", "ItemsArray": [{"ID": "E"}]}]}})";
    struct
    {
        const char* version;  // JSON text of "FormatVersion", or empty for none
        // Only version 5 skips the backlog; a file without a version is read like the newer ones.
        bool backlog;
    } cases[] = {{"", true}, {"5", false}, {"6", true}, {"7", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        FakeContext ctx;
        ctx.root = nlohmann::json::parse(text);
        // For the empty text the member is left out altogether, which differs from storing an
        // empty value.
        if (*c.version)
            ctx.root["FormatVersion"] = nlohmann::json::parse(c.version);
        TLDocument doc;
        EXPECT_TRUE(doc.deserialize(&ctx));
        EXPECT_EQ(doc.getBacklogDB()->find("E") != nullptr, c.backlog);
        EXPECT_EQ(doc.getStyle()->itemHeight(), 20.0f);
        // Widened to cover the item; its finish setter adds the extra day.
        EXPECT_EQ(doc.getStartDate(), 4099766400);
        EXPECT_EQ(doc.getFinishDate(), 4115577600 + kDay);
        EXPECT_EQ(doc.getUndoManager()->getStepCount(), 0);
    }

    // A root that is not an object, and a failing item, fail the read.
    FakeContext bad;
    bad.root = nlohmann::json::parse(R"({"ProjectsArray": [{"ItemsArray": [{"Title": "no id"}]}]})");
    TLDocument doc;
    EXPECT_FALSE(doc.deserialize(&bad));
    // The project read before the failure stays in the document, so a false result does not mean
    // an empty document.
    EXPECT_EQ(doc.getProjects().size(), 1u);
    // The levels entered must be left on the failing path too.
    EXPECT_EQ(bad.depth(), 0u);
}

TEST(DocumentModel, ReadItemDatesWidenOnlyByWhatTheFileGives)
{
    // Stored range 2020-01-01 to 2020-03-01, long before the test runs.
    constexpr int64_t kJan1 = 1577836800;
    constexpr int64_t kMar1 = 1583020800;
    // Taken before any read, so an item made later, even past midnight, has a finish on this day
    // or a later one.
    const int64_t before = startOfDay(std::time(nullptr));
    struct
    {
        const char* item;  // members of the one item
        // In the rows below, a start of 4102444800 with no finish pulls the item's finish to the
        // same day, and the document's finish goes one day further.
        int64_t start;     // the document's dates after the read; 0: today or later
        int64_t finish;
    } cases[] = {
        // Inside the range: nothing moves, whenever the file is opened.
        {R"("StartDate": 1578614400, "FinishDate": 1579478400)", kJan1, kMar1},
        // Before the start and past the finish: the finish gets its extra day.
        {R"("StartDate": 1575158400, "FinishDate": 1585699200)", 1575158400, 1585699200 + kDay},
        // A finish before the start is kept as the file has it.
        {R"("StartDate": 1579478400, "FinishDate": 1578614400)", kJan1, kMar1},
        // Without a finish the item keeps the time it was made as its finish.
        {R"("StartDate": 1578614400)", kJan1, 0},
        // A start after that pulls the finish along, past the range.
        {R"("StartDate": 4102444800)", kJan1, 4102444800 + kDay},
        {R"("FinishDate": 1585699200)", kJan1, 1585699200 + kDay},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.item);
        FakeContext ctx;
        // The two numbers in the text are kJan1 and kMar1 written out; they must change together
        // with the constants.
        ctx.root = nlohmann::json::parse(std::string(R"({"StartDate": 1577836800, "FinishDate": 1583020800,
            "ProjectsArray": [{"ID": "P", "ItemsArray": [{"ID": "I", )") + c.item + "}]}]}");
        TLDocument doc;
        EXPECT_TRUE(doc.deserialize(&ctx));
        EXPECT_EQ(doc.getStartDate(), c.start);
        if (c.finish != 0)
            EXPECT_EQ(doc.getFinishDate(), c.finish);
        else
            EXPECT_GE(doc.getFinishDate(), before);
        // Holds for every row, also where the item lies inside the range and no date moves.
        EXPECT_TRUE(doc.isModified());
        EXPECT_EQ(doc.getUndoManager()->getStepCount(), 0);
    }
}

TEST(DocumentModel, ExtremeDatesFromAFileStayInRange)
{
    // Whatever 64-bit dates a file holds, no sum may overflow.
    FakeContext ctx;
    // The document's dates are stored the wrong way round, at opposite ends of the range, and the
    // item spans all of it. So the start has to come down to the smallest value and the finish go
    // up to the last day.
    ctx.root = nlohmann::json::parse(R"({"StartDate": 9223372036854775807,
        "FinishDate": -9223372036854775808,
        "ProjectsArray": [{"ID": "P", "ItemsArray": [
            {"ID": "I", "StartDate": -9223372036854775808, "FinishDate": 9223372036854775807}]}]})");
    TLDocument doc;
    EXPECT_TRUE(doc.deserialize(&ctx));
    const int64_t lastDay = startOfDay(INT64_MAX);
    EXPECT_EQ(doc.getStartDate(), INT64_MIN);  // the first day saturates
    // The usual extra day after an item's finish does not fit any more, so the finish stays on the
    // last full day.
    EXPECT_EQ(doc.getFinishDate(), lastDay);
    TLItem* item = doc.getProjects()[0]->getItems()[0];
    EXPECT_EQ(item->getStartDate(), INT64_MIN);
    EXPECT_EQ(item->getFinishDate(), lastDay);

    // The number of seconds in that many days fits 64 bits, but adding it to the last day would
    // not.
    doc.extendFinishByDays(INT32_MAX);
    EXPECT_EQ(doc.getFinishDate(), lastDay);
    doc.setStartDate(INT64_MAX);
    // The smallest finish is far before the start and would be raised to thirty days after it, a
    // sum that must stop at the last day.
    doc.setFinishDate(INT64_MIN);
    EXPECT_EQ(doc.getFinishDate(), lastDay);
}
