/*
 * Replays undo commands and checks what they do to a document. The first test builds commands by
 * hand with property codes they do not handle, calls undo and redo on each and compares snapshots
 * taken before and after. The second lets the document record its own commands inside transactions
 * and replays them through the undo manager. Both fill the document while it is in its loading
 * state, which keeps the setup out of the history.
 */
#include <gtest/gtest.h>

#include <memory>

#include "KernelTestSupport.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLUndoCommand_Connection_Add.h"
#include "kernel/TLUndoCommand_Document.h"
#include "kernel/TLUndoCommand_Document_Add.h"
#include "kernel/TLUndoCommand_Document_Remove.h"
#include "kernel/TLUndoCommand_Item.h"
#include "kernel/TLUndoCommand_Project.h"
#include "kernel/TLUndoCommand_Project_Add_Backlog.h"
#include "kernel/TLUndoCommand_Project_Add_Item.h"
#include "kernel/TLUndoCommand_Project_Edit_Backlog.h"
#include "kernel/TLUndoCommand_Project_Remove_Backlog.h"
#include "kernel/TLUndoCommand_Project_Remove_Item.h"

TEST(UndoCommands, KindsAndForeignPropertyCodesDoNothing)
{
    TLDocument doc;
    doc.setLoading(true);
    TLProject* project = addProject(doc, "title");
    TLItem* item = addItem(project, kBase, kBase + kDay, "item");
    TLBacklogItem entry;
    doc.getBacklogDB()->add(entry);
    doc.setLoading(false);
    // Cleared after the setup, so the isModified() check at the end speaks only for the replayed
    // commands.
    doc.setModified(false);
    const int64_t start = doc.getStartDate();
    const ModelSnapshot before = snapshot(doc);
    TLBacklogItem other;

    // Every kind built with a property code that is not its own.
    const uint32_t wrong = ISerializable::Notes + 100;
    // The connection command takes no property code; it joins the item to itself instead, and
    // replaying it must leave the snapshot unchanged too. The entry named other is never put in
    // the store, so a command that acted on it would show up in the record count or the lookup
    // below.
    std::unique_ptr<ITLUndoCommand> commands[] = {
        std::make_unique<TLUndoCommand_Item>(item, wrong, std::string("a"), std::string("b")),
        std::make_unique<TLUndoCommand_Project>(project, ISerializable::Notes, std::string("a"),
                                                std::string("b")),
        std::make_unique<TLUndoCommand_Project_Add_Item>(project, ISerializable::Title, item),
        std::make_unique<TLUndoCommand_Project_Add_Backlog>(doc.getBacklogDB(),
                                                            ISerializable::Title, entry),
        std::make_unique<TLUndoCommand_Project_Remove_Item>(project, ISerializable::Title, item),
        std::make_unique<TLUndoCommand_Project_Remove_Backlog>(doc.getBacklogDB(),
                                                               ISerializable::Title, entry),
        std::make_unique<TLUndoCommand_Document>(&doc, ISerializable::Title, int64_t{0},
                                                 int64_t{0}),
        std::make_unique<TLUndoCommand_Document_Add>(&doc, ISerializable::Item, project, 0),
        std::make_unique<TLUndoCommand_Document_Remove>(&doc, ISerializable::Item, project, 0),
        std::make_unique<TLUndoCommand_Connection_Add>(doc.getItemsGraph(), item, item),
        std::make_unique<TLUndoCommand_Project_Add_Backlog>(doc.getBacklogDB(),
                                                            ISerializable::Title, other),
        std::make_unique<TLUndoCommand_Project_Edit_Backlog>(doc.getBacklogDB(),
                                                             ISerializable::Title, entry, other),
    };
    // Runs parallel to the array above. Slot 10 holds a second backlog addition, so it repeats
    // kind 3, and slot 11 is the backlog edit with kind 11.
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 11};
    for (size_t i = 0; i < std::size(commands); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i]->getKind(), kinds[i]);
        EXPECT_FALSE(commands[i]->isInteractive());
        // Undo comes first although the commands were never applied. The item and the entry are
        // already in the document, so an addition that did react to the wrong code would take them
        // out here.
        commands[i]->undo();
        commands[i]->redo();
    }
    EXPECT_EQ(snapshot(doc), before);
    EXPECT_EQ(project->getTitle(), "title");
    EXPECT_EQ(doc.getStartDate(), start);
    // The count and the lookup belong together: one record could also mean that entry had been
    // replaced by other.
    EXPECT_EQ(doc.getBacklogDB()->records().size(), 1u);
    EXPECT_NE(doc.getBacklogDB()->find(entry.getItemID()), nullptr);
    EXPECT_FALSE(doc.isModified());
    commands[0]->setInteractive(true);
    EXPECT_TRUE(commands[0]->isInteractive());
}

TEST(UndoCommands, UndoingThroughTheHistoryKeepsItsShape)
{
    TLDocument doc;
    doc.setLoading(true);
    TLProject* project = addProject(doc);
    TLItem* first = addItem(project, kBase, kBase, "first");
    TLItem* second = addItem(project, kBase, kBase, "second");
    doc.setLoading(false);
    TLUndoManager* history = doc.getUndoManager();

    history->beginTransaction();
    first->setTitle("renamed");
    history->commitTransaction();
    history->undo();
    EXPECT_EQ(first->getTitle(), "first");
    // Undoing moves the current position but keeps the step, so the count stays at 1 and a redo
    // remains possible.
    EXPECT_EQ(history->getStepCount(), 1);
    EXPECT_EQ(history->getSteps()[0].size(), 1u);

    // A removed item comes back at the end of the list.
    history->beginTransaction();
    // The rename has been undone, so nothing is applied when this removal is committed. It takes
    // the rename's place, which is why the count is still 1 further down.
    project->removeChild(first);
    history->commitTransaction();
    history->undo();
    EXPECT_EQ(project->getItems(), (std::vector<TLItem*>{second, first}));
    history->redo();
    EXPECT_EQ(project->getItems(), (std::vector<TLItem*>{second}));
    history->undo();
    EXPECT_EQ(history->getStepCount(), 1);

    // An added item undone and redone ends up last as well; from nothing
    // applied, its step replaces the history.
    auto* third = new TLItem(project);
    history->beginTransaction();
    project->addChild(third);
    history->commitTransaction();
    // The pointer is borrowed from the history's own step. The assertion has to stop the test on a
    // null cast, because the next line dereferences it.
    auto* add = dynamic_cast<TLUndoCommand_Project_Add_Item*>(history->getSteps()[0][0].get());
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->getItem(), third);
    history->undo();
    EXPECT_EQ(project->getItems(), (std::vector<TLItem*>{second, first}));
    history->redo();
    EXPECT_EQ(project->getItems(), (std::vector<TLItem*>{second, first, third}));
    // Redo must register the same object under its old ID, not a copy, since third is compared by
    // address.
    EXPECT_EQ(doc.getItemsGraph()->findItem(third->getID()), third);
}
