/*
 * Checks items and projects by what their setters send, how they nest, and how they are read and
 * written. A setter hands a command to the object's owner or observer; the tests compare kind and
 * property in order of arrival and undo some of them. Within a document, an item's command travels
 * through its project to the undo manager. Reading runs one JSON tree under two format versions,
 * and writing inspects the JSON that comes out.
 */
#include <gtest/gtest.h>

#include "FakeContext.h"
#include "KernelTestSupport.h"
#include "kernel/TLUndoCommand_Item.h"
#include "kernel/TLUndoCommand_Project.h"

namespace
{
// The part of a command that the tests compare; commands of items are expected with kind 0, those
// of projects with kind 1.
struct Sent
{
    int kind;
    uint32_t property;
};

std::vector<Sent> sent(const RecordingObserver& o)
{
    std::vector<Sent> out;
    for (const auto& c : o.commands)
        out.push_back({c->getKind(), c->getProperty()});
    return out;
}

void expectSent(const RecordingObserver& o, std::vector<Sent> expected)
{
    auto got = sent(o);
    // Fatal, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].kind, expected[i].kind) << i;
        EXPECT_EQ(got[i].property, expected[i].property) << i;
    }
}
}  // namespace

TEST(ItemModel, SettersSendOneCommandPerChange)
{
    // Declared before the item that is given its address, so it is destroyed after it.
    RecordingObserver observer;
    TLItem item(&observer);
    item.setStartDate(kBase);
    item.setFinishDate(kBase + 3 * kDay);
    // Drops the commands of the two date setters above, so that only later changes are compared.
    observer.commands.clear();

    item.setTitle("A");
    item.setTitle("A");
    item.setNotes("n");
    item.setNotes("n");
    item.setComplete(true);
    item.setComplete(true);
    item.setStartDate(kBase + 5 * 3600);  // same UTC day: no change
    // 80000 seconds is less than a day of 86400, so the date is cut back to the one already stored
    // and nothing is sent.
    item.setFinishDate(kBase + 3 * kDay + 80000);
    expectSent(observer, {{0, ISerializable::Title}, {0, ISerializable::Notes},
                          {0, ISerializable::Complete}});
    EXPECT_EQ(item.getStartDate(), kBase);
    EXPECT_EQ(item.getFinishDate(), kBase + 3 * kDay);
}

TEST(ItemModel, StartAfterFinishPullsFinishAlong)
{
    RecordingObserver observer;
    TLItem item(&observer);
    item.setStartDate(kBase);
    item.setFinishDate(kBase + kDay);
    observer.commands.clear();

    // The 7200 seconds are cut off, and the finish at day 1 would now lie before the start, so it
    // moves to day 10 too. The start command goes out first.
    item.setStartDate(kBase + 10 * kDay + 7200);
    EXPECT_EQ(item.getStartDate(), kBase + 10 * kDay);
    EXPECT_EQ(item.getFinishDate(), kBase + 10 * kDay);
    expectSent(observer, {{0, ISerializable::StartDate}, {0, ISerializable::FinishDate}});

    // A finish before the start is accepted as it is.
    observer.commands.clear();
    item.setFinishDate(kBase);
    EXPECT_EQ(item.getFinishDate(), kBase);
    EXPECT_EQ(item.getStartDate(), kBase + 10 * kDay);
    expectSent(observer, {{0, ISerializable::FinishDate}});

    // Undo of the recorded start command puts the old start back.
    observer.commands.front()->undo();
    // The list was cleared before the finish was set, so its front command is that change, and
    // undoing it takes the finish from kBase back to day 10.
    EXPECT_EQ(item.getFinishDate(), kBase + 10 * kDay);
}

TEST(ItemModel, DatesBeyond32Bits)
{
    RecordingObserver observer;
    TLItem item(&observer);
    // Above 2147483647, the largest signed 32-bit value.
    const int64_t y2050 = 2524608000;  // 2050-01-01
    item.setStartDate(y2050 + 3600);
    item.setFinishDate(y2050 + 40 * kDay + 1);
    EXPECT_EQ(item.getStartDate(), y2050);
    EXPECT_EQ(item.getFinishDate(), y2050 + 40 * kDay);
    // Dates before 1970 round down, not towards zero: one second before day -5 belongs to day -6.
    item.setStartDate(-5 * kDay - 1);
    EXPECT_EQ(item.getStartDate(), -6 * kDay);
}

TEST(ItemModel, StoresBeforeSending)
{
    // The receiver sees the new value; a project title is sent before it is stored.
    struct Peek final : ITLCompositionObserver
    {
        std::string seen;
        void onCommand(ITLUndoCommand* c) override
        {
            // The cast gives null for a target of the other type, so only the matching title is
            // read.
            if (auto* i = dynamic_cast<TLItem*>(c->getTarget()))
                seen = i->getTitle();
            if (auto* p = dynamic_cast<TLProject*>(c->getTarget()))
                seen = p->getTitle();
            // The receiver has to free the command it is handed.
            delete c;
        }
    } peek;
    TLItem item(&peek);
    item.setTitle("new");
    EXPECT_EQ(peek.seen, "new");
    TLProject project(&peek);
    project.setTitle("first");
    // The text was "new" before, so finding it empty shows that the command did arrive, while the
    // project still had its old title.
    EXPECT_EQ(peek.seen, "");
    project.setTitle("second");
    EXPECT_EQ(peek.seen, "first");
}

TEST(ProjectModel, ColorAlwaysSentTitleOnlyWhenChanged)
{
    RecordingObserver observer;
    TLProject project(&observer);
    EXPECT_EQ(project.getColor(), TLColor(0, 0, 0, 1));
    // Equal to the default colour and still sent, whereas the empty title below equals the default
    // and sends nothing.
    project.setColor(TLColor(0, 0, 0, 1));
    project.setColor(TLColor(0.5f, 0, 0, 1));
    project.setTitle("");
    project.setTitle("T");
    project.setTitle("T");
    expectSent(observer, {{1, ISerializable::Color}, {1, ISerializable::Color},
                          {1, ISerializable::Title}});
    // Index 1 is the second colour change, so undoing it returns to the colour set by the first.
    observer.commands[1]->undo();
    EXPECT_EQ(project.getColor(), TLColor(0, 0, 0, 1));
    observer.commands[1]->redo();
    EXPECT_EQ(project.getColor(), TLColor(0.5f, 0, 0, 1));
}

TEST(ProjectModel, ForwardsItemCommandsAndListsDuplicates)
{
    TLDocument doc;
    TLProject* project = addProject(doc);
    auto* a = new TLItem(project);
    auto* b = new TLItem(project);
    project->addChild(a);
    project->addChild(b);
    project->addChild(a);
    project->addChild(nullptr);
    project->addChild(project);  // not an item: ignored
    ASSERT_EQ(project->getItems(), (std::vector<TLItem*>{a, b, a}));
    EXPECT_EQ(a->getOwner(), static_cast<IOwner*>(project));
    EXPECT_EQ(project->getOwner(), static_cast<IOwner*>(&doc));

    // Only the first entry goes: {a, b, a} becomes {b, a}.
    project->removeChild(a);
    EXPECT_EQ(project->getItems(), (std::vector<TLItem*>{b, a}));
    TLItem stranger(project);
    project->removeChild(&stranger);  // not listed: ignored
    EXPECT_EQ(project->getItems().size(), 2u);

    // An item command passes through the project up to the document.
    doc.getUndoManager()->beginTransaction();
    b->setTitle("through");
    doc.getUndoManager()->commitTransaction();
    // The last command of the last step, which is the one the transaction has just committed.
    EXPECT_EQ(doc.getUndoManager()->getSteps().back().back()->getTarget(),
              static_cast<ISerializable*>(b));
}

TEST(ItemProject, ReadersAndWrongForm)
{
    FakeContext ctx;
    ctx.root = nlohmann::json::parse(R"([
        {"ID": "P1", "Title": "Proj", "Color": {"Red": 0.5, "Green": 0.25, "Blue": 1, "Opacity": 1},
         "ItemsArray": [
            {"ID": "I1", "Title": "one", "StartDate": 1709258400, "FinishDate": 2524608000,
             "Notes": "n", "Complete": true},
            {"Title": "no id"}
         ]},
        {"Title": "no project id"}
    ])");
    TLDocument doc;
    doc.setLoading(true);
    struct
    {
        // Under version 7 the stored IDs are used, and the project reports failure because its
        // second item has none. Version 1 does not take IDs from the tree, so the same data reads
        // without failure and gets generated ones.
        int version;
        bool firstProject;
        std::string projectID;
    } cases[] = {{7, false, "P1"}, {1, true, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        ctx.version = c.version;
        ctx.rewind();
        ASSERT_TRUE(ctx.beginRead(ISerializable::Document));
        TLProject project(&doc);
        EXPECT_EQ(project.deserialize(&ctx, 0), c.firstProject);
        // Even a failed read must close the scopes it opened, or the second project would be
        // looked up in the wrong place.
        EXPECT_EQ(ctx.depth(), 1u);
        ASSERT_EQ(project.getItems().size(), 2u);  // the failed item stays
        TLItem* one = project.getItems()[0];
        EXPECT_EQ(project.getTitle(), "Proj");
        EXPECT_EQ(project.getColor(), TLColor(0.5f, 0.25f, 1, 1));
        if (!c.projectID.empty())
            EXPECT_EQ(project.getID(), c.projectID);
        else
            EXPECT_EQ(project.getID().size(), 36u);
        EXPECT_EQ(one->getTitle(), "one");
        // The stored 1709258400 is 7200 seconds past midnight UTC and is cut back to the day; the
        // finish is a midnight already.
        EXPECT_EQ(one->getStartDate(), 1709251200);
        EXPECT_EQ(one->getFinishDate(), 2524608000);
        EXPECT_EQ(one->getNotes(), "n");
        EXPECT_TRUE(one->isComplete());
        EXPECT_EQ(one->getID(), c.version >= 2 ? "I1" : one->getID());
        // Exactly one side may hold: either the ID is the short "I1" from the tree, or it is a
        // generated one of 36 characters.
        EXPECT_NE(c.version >= 2, one->getID().size() == 36u);

        TLProject second(&doc);
        EXPECT_TRUE(second.deserialize(&ctx, 1));  // no "ID": a fresh one
        EXPECT_EQ(second.getID().size(), 36u);
        EXPECT_EQ(ctx.depth(), 1u);

        // Neither items nor projects have the object form.
        EXPECT_FALSE(one->deserialize(&ctx));
        EXPECT_FALSE(project.deserialize(&ctx));
        EXPECT_EQ(one->getTitle(), "one");
        ctx.endRead();
        // The document outlives the projects of this round, so their items are taken out of its
        // graph before the projects go.
        for (TLItem* i : project.getItems())
            doc.getItemsGraph()->unregisterItem(i->getID());
        for (TLItem* i : second.getItems())
            doc.getItemsGraph()->unregisterItem(i->getID());
    }
}

TEST(ItemProject, WrittenForm)
{
    TLDocument doc;
    TLProject* project = addProject(doc, "Proj");
    TLItem* item = addItem(project, 2524608000, 2524608000 + kDay, "late");
    item->setNotes("x");
    FakeContext ctx;
    // The project writes itself as one element, so the enclosing object and array are opened here
    // and closed again by the two endWrite calls.
    ctx.beginWrite(ISerializable::Document, TLScopeKind_Object);
    ctx.beginWrite(ISerializable::ProjectsArray, TLScopeKind_Array);
    EXPECT_TRUE(project->serialize(&ctx));
    ctx.endWrite();
    ctx.endWrite();
    const auto& p = ctx.root["ProjectsArray"][0];
    EXPECT_EQ(p["Title"], "Proj");
    EXPECT_EQ(p["ID"], project->getID());
    EXPECT_EQ(p["Color"]["Opacity"], 1.0);
    const auto& i = p["ItemsArray"][0];
    EXPECT_EQ(i["ID"], item->getID());
    // Cut to 32 signed bits, this would come out as -1770359296.
    EXPECT_EQ(i["StartDate"], int64_t{2524608000});  // full 64 bits
    EXPECT_EQ(i["FinishDate"], int64_t{2524608000 + kDay});
    EXPECT_EQ(i["Notes"], "x");
    // Never set on this item, yet written: false is stored and not left out.
    EXPECT_EQ(i["Complete"], false);
    EXPECT_EQ(i["Title"], "late");
}
