/*
 * Checks how the undo manager turns recorded commands into steps, when two steps merge, what a
 * commit does to undone steps and what the callbacks see. The tests change a small model through
 * its ordinary setters inside step(), whose guard opens a transaction and commits it on leaving
 * the scope. They then read the result from the step count, the steps themselves and the current
 * index, which points at the last applied step and is -1 when none is applied. The model is built
 * while loading, so each test starts with an empty history.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "KernelTestSupport.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLUndoCommand_Document_Remove.h"
#include "kernel/TLUndoCommand_Item.h"
#include "kernel/TLUndoManager.h"
#include "kernel/TLUndoTransactionProxy.h"

namespace
{
// A document with two projects of two items each, and a few connections.
struct Model
{
    Model()
    {
        doc.setLoading(true);
        doc.setStartDate(kBase);
        doc.setFinishDate(kBase + 60 * kDay);
        p = addProject(doc, "p");
        q = addProject(doc, "q");
        r = addProject(doc, "r");
        a = addItem(p, kBase, kBase + kDay, "a");
        b = addItem(p, kBase, kBase + kDay, "b");
        c = addItem(q, kBase, kBase + kDay, "c");
        d = addItem(q, kBase, kBase + kDay, "d");
        e = addItem(r, kBase, kBase + kDay, "e");
        // Each of these connections has c or d at one end, and both belong to q. Removing q
        // therefore has to take out all four, which the project removal test counts on.
        graph()->connect(a, c);
        graph()->connect(c, b);
        graph()->connect(d, e);
        graph()->connect(a, d);
        doc.setLoading(false);
    }

    TLItemsGraph* graph() { return doc.getItemsGraph(); }
    TLUndoManager* history() { return doc.getUndoManager(); }

    // Runs f as one transaction. The commit happens in the guard's destructor, after f has
    // returned, so the history must be inspected after step() and not inside f.
    void step(const std::function<void()>& f)
    {
        TLUndoTransactionProxy guard(history());
        f();
    }

    TLDocument doc;
    TLProject *p = nullptr, *q = nullptr, *r = nullptr;
    TLItem *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

// Inheriting the model lets the tests name its members directly, while Model can still be created
// alone where a test needs a new one for each case.
class UndoHistory : public ::testing::Test, public Model
{
};

// Sets the ID by hand, so that the table below can remove and edit entries by a known string.
TLBacklogItem backlogEntry(const std::string& id)
{
    TLBacklogItem entry;
    entry.m_sItemID = id;
    entry.setProjectID("P");
    return entry;
}
}  // namespace

// Two neighbouring steps become one when each holds a single command of a mergeable kind with the
// same target and property. In these rows that applies to item and project properties, document
// dates and the backlog commands, while additions and removals of items and projects and changes
// to connections stay apart. The last row shows that a second transaction with two commands is not
// merged either.
TEST_F(UndoHistory, MergingTable)
{
    struct Case
    {
        const char* what;
        std::function<void(Model&)> first, second;
        // Expected number of steps after both transactions: 1 if they merged, 2 if they stayed
        // apart.
        int steps;
    };
    const Case cases[] = {
        {"item title twice", [](auto& f) { f.a->setTitle("1"); },
         [](auto& f) { f.a->setTitle("2"); }, 1},
        {"titles of two items", [](auto& f) { f.a->setTitle("1"); },
         [](auto& f) { f.b->setTitle("2"); }, 2},
        {"title then notes", [](auto& f) { f.a->setTitle("1"); },
         [](auto& f) { f.a->setNotes("2"); }, 2},
        {"project colour twice (kind 1)", [](auto& f) { f.p->setColor(TLColor(1, 0, 0, 1)); },
         [](auto& f) { f.p->setColor(TLColor(0, 1, 0, 1)); }, 1},
        {"backlog add twice (kind 3)", [](auto& f) { f.doc.getBacklogDB()->add(backlogEntry("1")); },
         [](auto& f) { f.doc.getBacklogDB()->add(backlogEntry("2")); }, 1},
        {"backlog remove twice (kind 5)",
         [](auto& f) {
             // Loading is switched on inside the open transaction so that the two additions are
             // not recorded. The first step then holds just the removal of "1" and can merge with
             // the removal of "2".
             f.doc.setLoading(true);
             f.doc.getBacklogDB()->add(backlogEntry("1"));
             f.doc.getBacklogDB()->add(backlogEntry("2"));
             f.doc.setLoading(false);
             f.doc.getBacklogDB()->remove("1");
         },
         [](auto& f) { f.doc.getBacklogDB()->remove("2"); }, 1},
        {"backlog edit twice (kind 11)",
         [](auto& f) {
             // Again only the edit is recorded. It replaces entry "1" with "2", so the second
             // transaction asks for "2".
             f.doc.setLoading(true);
             f.doc.getBacklogDB()->add(backlogEntry("1"));
             f.doc.setLoading(false);
             f.doc.getBacklogDB()->edit("1", backlogEntry("2"));
         },
         [](auto& f) { f.doc.getBacklogDB()->edit("2", backlogEntry("3")); }, 1},
        {"document start twice (kind 6)", [](auto& f) { f.doc.setStartDate(kBase - kDay); },
         [](auto& f) { f.doc.setStartDate(kBase - 2 * kDay); }, 1},
        {"item added twice (kind 2)", [](auto& f) { f.p->addChild(new TLItem(f.p)); },
         [](auto& f) { f.p->addChild(new TLItem(f.p)); }, 2},
        {"item removed twice (kind 4)", [](auto& f) { f.p->removeChild(f.b); },
         [](auto& f) { f.q->removeChild(f.c); }, 2},
        // Unconnected bars of one project: one command each, same target.
        {"unconnected items of one project removed twice (kind 4)",
         [](auto& f) {
             // Adds u and v after e without recording them. The first transaction then removes v
             // from the back and the second removes u.
             f.doc.setLoading(true);
             addItem(f.r, kBase, kBase + kDay, "u");
             addItem(f.r, kBase, kBase + kDay, "v");
             f.doc.setLoading(false);
             f.r->removeChild(f.r->getItems().back());
         },
         [](auto& f) { f.r->removeChild(f.r->getItems().back()); }, 2},
        {"project added twice (kind 7)", [](auto& f) { f.doc.addChild(new TLProject(&f.doc)); },
         [](auto& f) { f.doc.addChild(new TLProject(&f.doc)); }, 2},
        {"project removed twice (kind 8)", [](auto& f) { f.doc.removeChild(f.r); },
         [](auto& f) { f.doc.removeChild(f.r); f.doc.addChild(f.r); f.doc.removeChild(f.r); }, 2},
        {"connected twice (kind 9)", [](auto& f) { f.graph()->connect(f.b, f.e); },
         [](auto& f) { f.graph()->connect(f.b, f.d); }, 2},
        {"disconnected twice (kind 10)", [](auto& f) { f.graph()->disconnect(f.a, f.c); },
         [](auto& f) { f.graph()->disconnect(f.a, f.d); }, 2},
        {"two commands in the second transaction",
         [](auto& f) { f.a->setTitle("1"); },
         [](auto& f) { f.a->setTitle("2"); f.a->setTitle("3"); }, 2},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // A new model for each row, since the rows remove items and projects that other rows use.
        Model f;
        f.step([&] { k.first(f); });
        f.step([&] { k.second(f); });
        EXPECT_EQ(f.history()->getStepCount(), k.steps);
        // The last step is the applied one in both outcomes: index 0 after a merge, index 1
        // otherwise.
        EXPECT_EQ(f.history()->getCurrentIndex(), k.steps - 1);
    }
}

// Merging keeps the old value of the first command and the new value of the second. The title goes
// from "unrecorded" to "x" to "y", so a single undo returns to "unrecorded" without stopping at
// "x", and a single redo goes straight to "y".
TEST_F(UndoHistory, MergedStepUndoesToTheFirstValue)
{
    a->setTitle("unrecorded");  // no transaction: dropped
    EXPECT_EQ(history()->getStepCount(), 0);
    step([&] { a->setTitle("x"); });
    step([&] { a->setTitle("y"); });
    history()->undo();
    EXPECT_EQ(a->getTitle(), "unrecorded");
    EXPECT_EQ(history()->getCurrentIndex(), -1);
    history()->redo();
    EXPECT_EQ(a->getTitle(), "y");
}

// Three steps put the index at 2 and two undos bring it to 0, which leaves B and C as the redo
// tail. The empty commit changes neither the count nor the index. Committing D then drops B and C
// and leaves A and D, so the count is 2 and the index 1.
TEST_F(UndoHistory, RedoTailDiscardedOnlyByNonEmptyCommit)
{
    step([&] { a->setTitle("A"); });
    step([&] { b->setTitle("B"); });
    step([&] { c->setTitle("C"); });
    history()->undo();
    history()->undo();
    EXPECT_EQ(history()->getCurrentIndex(), 0);

    step([] {});  // empty: keeps the redo tail
    EXPECT_EQ(history()->getStepCount(), 3);
    EXPECT_EQ(history()->getCurrentIndex(), 0);

    step([&] { d->setTitle("D"); });
    EXPECT_EQ(history()->getStepCount(), 2);
    EXPECT_EQ(history()->getCurrentIndex(), 1);
    // The item is converted to its ISerializable base before comparing, because getTarget()
    // returns that type and a base pointer need not have the same address as the object.
    EXPECT_EQ(history()->getSteps()[1][0]->getTarget(), static_cast<ISerializable*>(d));
    history()->undo();
    history()->undo();
    EXPECT_EQ(a->getTitle(), "a");
    EXPECT_EQ(d->getTitle(), "d");
    // The step for B is gone, but it had been undone before it was dropped, so b keeps its old
    // title.
    EXPECT_EQ(b->getTitle(), "b");

    // From nothing applied, a new step replaces the whole history.
    step([&] { e->setTitle("E"); });
    EXPECT_EQ(history()->getStepCount(), 1);
    EXPECT_EQ(history()->getCurrentIndex(), 0);
}

TEST_F(UndoHistory, EndsOfHistoryAndTransactions)
{
    // Undo on an empty history, and redo at its end below, must also leave the busy flag cleared,
    // because changes made while the history is busy are not recorded.
    history()->undo();
    EXPECT_EQ(history()->getCurrentIndex(), -1);
    EXPECT_FALSE(history()->isBusy());
    step([&] { a->setTitle("1"); });
    history()->redo();
    EXPECT_EQ(history()->getCurrentIndex(), 0);
    EXPECT_FALSE(history()->isBusy());

    // Opening a transaction while one is open abandons the open one.
    history()->beginTransaction();
    b->setTitle("lost");
    history()->beginTransaction();
    c->setTitle("kept");
    history()->commitTransaction();
    EXPECT_FALSE(history()->hasOpenTransaction());
    EXPECT_EQ(history()->getStepCount(), 2);
    // One command shows that the change to b did not slip into the transaction that replaced its
    // own.
    EXPECT_EQ(history()->getSteps()[1].size(), 1u);
    history()->commitTransaction();  // nothing open: nothing happens
    EXPECT_EQ(history()->getStepCount(), 2);

    // Cleared commands are released without being undone.
    history()->beginTransaction();
    d->setTitle("cleared");
    history()->clearOpenTransaction();
    // Clearing empties the transaction but leaves it open. The commit that follows finds no
    // commands and so adds no step.
    EXPECT_TRUE(history()->hasOpenTransaction());
    history()->commitTransaction();
    EXPECT_EQ(history()->getStepCount(), 2);
    EXPECT_EQ(d->getTitle(), "cleared");

    // A guard without a manager does nothing at either end.
    {
        // The inner scope makes both the constructor and the destructor run here with a null
        // manager.
        TLUndoTransactionProxy guard(nullptr);
    }
    int pushes = 0;
    history()->setOnPush([&](ITLUndoCommand*) { ++pushes; });
    // No transaction is open at this point, so the command is dropped and the push callback must
    // not be told about it.
    history()->push(new TLUndoCommand_Item(a, ISerializable::Title, std::string("x"),
                                           std::string("y")));
    EXPECT_EQ(pushes, 0);
}

// A push is reported as the change is recorded, before the commit and while the history is not
// busy. Undo runs through the commands of a step backwards and redo runs forwards, both with the
// busy flag set.
TEST_F(UndoHistory, CallbacksInOrderWhileBusy)
{
    std::vector<std::string> log;
    auto note = [&](const char* what) {
        // The text pointer is captured by value because the parameter what ends when note()
        // returns, while the returned callback lives on in the history. The log and the fixture
        // outlive the calls and are captured by reference.
        return [&, what](ITLUndoCommand* cmd) {
            auto* item = dynamic_cast<TLItem*>(cmd->getTarget());
            log.push_back(std::string(what) + (item ? item->getTitle() : "?") +
                          (history()->isBusy() ? "" : " (not busy)"));
        };
    };
    history()->setOnPush(note("push "));
    history()->setOnUndo(note("undo "));
    history()->setOnRedo(note("redo "));
    step([&] {
        // Changes the notes rather than the titles, because the log uses the titles to tell the
        // two items apart.
        a->setNotes("1");
        b->setNotes("2");
    });
    history()->undo();
    history()->redo();
    EXPECT_EQ(log, (std::vector<std::string>{"push a (not busy)", "push b (not busy)", "undo b",
                                             "undo a", "redo a", "redo b"}));
}

// Changes to an item that is not yet in its project are not recorded, even inside a transaction.
// The step therefore holds just the addition, and redo gets the title and dates back because it
// returns the same object with its values intact.
TEST_F(UndoHistory, AnItemSetUpBeforeItsAdditionIsOneCommand)
{
    TLItem* item = nullptr;
    step([&] {
        item = new TLItem(p);
        item->setTitle("new");
        item->setStartDate(kBase + 10 * kDay);
        item->setFinishDate(kBase + 11 * kDay);
        p->addChild(item);
    });
    ASSERT_EQ(history()->getStepCount(), 1);
    ASSERT_EQ(history()->getSteps()[0].size(), 1u);
    EXPECT_EQ(history()->getSteps()[0].front()->getKind(), TLUndoCommandKind_Project_Add_Item);
    history()->undo();
    EXPECT_EQ(p->getItems().size(), 2u);
    history()->redo();
    ASSERT_EQ(p->getItems().back(), item);
    EXPECT_EQ(item->getTitle(), "new");
    EXPECT_EQ(item->getStartDate(), kBase + 10 * kDay);
    EXPECT_EQ(item->getFinishDate(), kBase + 11 * kDay);
    // Once added, its changes are recorded again.
    step([&] { item->setTitle("renamed"); });
    EXPECT_EQ(history()->getStepCount(), 2);
}

// Removing a project also removes its items and their connections within one step. Undo must bring
// back the same objects, and repeated rounds must neither lose anything nor add steps.
TEST_F(UndoHistory, ProjectRemovalUndoRedoRestoresTheModel)
{
    // Items come back at the end of their lists and the project at the end of
    // the document, so compare by identity.
    auto normalised = [&] {
        // Works on its own copy of the snapshot. Items, projects and registered IDs are sorted,
        // but the connections are not, so their order still counts in the comparison.
        ModelSnapshot s = snapshot(doc);
        for (auto& project : s.projects)
            std::sort(project.items.begin(), project.items.end(),
                      [](const auto& x, const auto& y) { return x.id < y.id; });
        std::sort(s.projects.begin(), s.projects.end(),
                  [](const auto& x, const auto& y) { return x.id < y.id; });
        std::sort(s.registered.begin(), s.registered.end());
        return s;
    };
    const ModelSnapshot before = normalised();
    step([&] { doc.removeChild(q); });
    const ModelSnapshot removed = normalised();
    EXPECT_EQ(history()->getStepCount(), 1);
    // Of three projects two are left, the four connections all ended at c or d and are gone, and
    // the registered items are a, b and e.
    EXPECT_EQ(removed.projects.size(), 2u);
    EXPECT_EQ(removed.connections.size(), 0u);
    EXPECT_EQ(removed.registered.size(), 3u);
    // The project's own removal is the last command of the step. As undo runs backwards, the
    // project returns first, before the earlier commands of the step are undone.
    auto* removal = dynamic_cast<TLUndoCommand_Document_Remove*>(
        history()->getSteps()[0].back().get());
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->getProject(), q);
    EXPECT_EQ(removal->getIndex(), 1);

    // The first undo starts from a document in its original order, but the later ones follow a
    // round that left q at the end, so more than one round is needed to cover both.
    for (int round = 0; round < 3; ++round)
    {
        history()->undo();
        EXPECT_EQ(normalised(), before);
        EXPECT_EQ(doc.getProjects().back(), q);
        history()->redo();
        EXPECT_EQ(normalised(), removed);
    }
    EXPECT_EQ(history()->getStepCount(), 1);

    // The canvas moves an undone project back to its place; that move is
    // not recorded because the history is busy.
    history()->setOnUndo([&](ITLUndoCommand* cmd) {
        if (auto* rm = dynamic_cast<TLUndoCommand_Document_Remove*>(cmd))
            doc.moveProject(rm->getProject(), rm->getIndex());
    });
    history()->undo();
    EXPECT_EQ(doc.getProjects(), (std::vector<TLProject*>{p, q, r}));
    EXPECT_EQ(history()->getStepCount(), 1);
}

// A guard opens a transaction only if none is open, and only the guard that opened it commits it.
// Nested code has to use the guard for this reason: a direct beginTransaction() would abandon what
// the outer code had recorded so far.
TEST_F(UndoHistory, NestedGuardsJoinTheOpenTransaction)
{
    const int before = history()->getStepCount();
    {
        TLUndoTransactionProxy outer(history());
        EXPECT_TRUE(outer.ownsTransaction());
        a->setTitle("outer");
        {
            TLUndoTransactionProxy inner(history());
            EXPECT_FALSE(inner.ownsTransaction());
            b->setTitle("inner");
        }
        // The inner guard must not have committed what the outer one recorded.
        EXPECT_TRUE(history()->hasOpenTransaction());
        c->setTitle("after inner");
    }
    EXPECT_FALSE(history()->hasOpenTransaction());
    // Three titles were changed under two guards, yet they make one step, and the single undo
    // below has to restore all three.
    ASSERT_EQ(history()->getStepCount(), before + 1);
    history()->undo();
    EXPECT_EQ(a->getTitle(), "a");
    EXPECT_EQ(b->getTitle(), "b");
    EXPECT_EQ(c->getTitle(), "c");

    // A transaction opened by hand, as a gesture does, is joined the same way.
    history()->beginTransaction();
    d->setTitle("gesture");
    {
        TLUndoTransactionProxy guard(history());
        e->setTitle("panel");
    }
    // The guard did not open this transaction, so it left it open on its way out. The commit is
    // still up to the code that called beginTransaction().
    EXPECT_TRUE(history()->hasOpenTransaction());
    history()->commitTransaction();
    history()->undo();
    EXPECT_EQ(d->getTitle(), "d");
    EXPECT_EQ(e->getTitle(), "e");
}
