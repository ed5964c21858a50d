/*
 * Drives the sheet that creates and edits backlog entries through its own widgets, then compares
 * the store, the undo step count and the selection with what the input should have caused. The
 * sheet opens without blocking, so a test goes on working with it while it is visible. The star
 * view is also tested alone for its mapping from pointer position to priority, and the last test
 * leaves a picture of a filled sheet.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "BacklogTestSupport.h"
#include "panels/TLBacklogAdapter.h"
#include "panels/UITLPriorityView.h"

using namespace canvastest;
using namespace panelstest;

namespace {

// Events are processed once after opening so that pending show and layout work is done before a
// test looks at the sheet.
UITLBacklogWindow* openSheet(ProjectPage& f)
{
    UITLBacklogWindow* sheet = UITLBacklogWindow::showBacklogSheet(f.view.get(), &f.window);
    QApplication::processEvents();
    return sheet;
}

}  // namespace

TEST(BacklogWindow, OpensWindowModalWithoutALoopAndPreselectsTheSelection)
{
    struct Case {
        const char* name;
        int selected;  // -1 none, 0.. a row, 10 the first item's bar
        int chosen;
    };
    // Popup entry 0 is the placeholder, so project row n sits at index n + 1: row 1 gives 2. An
    // item's bar stands for the project that holds it, here the first, at index 1.
    for (const Case c : {Case{"nothing", -1, 0}, Case{"second row", 1, 2}, Case{"an item", 10, 1}}) {
        SCOPED_TRACE(c.name);
        ProjectPage f;
        // The selection has to be in place before the sheet opens, because the preselected index
        // is checked right after opening.
        if (c.selected == 10)
            f.dnd->operating = f.barOf(f.first);
        else if (c.selected >= 0)
            f.dnd->operating = &f.row(static_cast<std::size_t>(c.selected));
        UITLBacklogWindow* sheet = openSheet(f);
        // Reached at all: no loop of its own ran.
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget(), &f.window);
        EXPECT_EQ(sheet->projectsPopup()->count(), 4);
        EXPECT_EQ(sheet->projectsPopup()->itemText(0), QStringLiteral("Not selected"));
        EXPECT_EQ(sheet->projectsPopup()->currentIndex(), c.chosen);
        EXPECT_EQ(sheet->createButton()->text(), QStringLiteral("Create"));
    }
}

TEST(BacklogWindow, InvalidSavesBeepEachTimeShakeOnceAndRefocus)
{
    struct Case {
        const char* name;
        const char* title;
        int project;
        // Object name of the widget that must get the focus, looked up below with findChild.
        const char* focused;
    };
    for (const Case c : {Case{"no title", "", 1, "titleField"}, Case{"no project", "Entry", 0, "projectsPopup"}}) {
        SCOPED_TRACE(c.name);
        ProjectPage f;
        UITLBacklogWindow* sheet = openSheet(f);
        // QApplication::focusWidget reports a widget only while its window is active, so the focus
        // check below depends on this call.
        sheet->activateWindow();
        sheet->titleField()->setText(QString::fromLatin1(c.title));
        sheet->projectsPopup()->setCurrentIndex(c.project);
        const int32_t steps = f.steps();
        const QPoint before = sheet->pos();
        sheet->createButton()->click();
        // The second click arrives while the first shake still runs: it beeps again but must not
        // start another shake, which would take a displaced position as its resting place.
        sheet->createButton()->click();
        EXPECT_EQ(sheet->beepCount(), 2);
        EXPECT_EQ(sheet->shakeCount(), 1);
        EXPECT_TRUE(sheet->shakeInProgress());
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(f.steps(), steps);
        EXPECT_TRUE(f.store().records().empty());
        QWidget* target = sheet->findChild<QWidget*>(QString::fromLatin1(c.focused));
        // Focus may arrive through the event loop, so the test waits for it rather than reading it
        // at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }, 1000));
        // The shake ends where the sheet was, and may run again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->shakeInProgress(); }, 2000));
        EXPECT_EQ(sheet->pos(), before);
        // The input is still invalid, so this third click shows that a finished shake does not
        // block the next one.
        sheet->createButton()->click();
        EXPECT_EQ(sheet->shakeCount(), 2);
    }
}

TEST(BacklogWindow, SavingANewEntryIsOneStepSelectsItsRowAndListsIt)
{
    ProjectPage f;
    // Row 1 is the second project, which explains popup index 2 here and the check on row 1 after
    // the save.
    f.show(1);
    UITLBacklogWindow* sheet = f.page->onAddBacklog();
    QApplication::processEvents();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->projectsPopup()->currentIndex(), 2);
    sheet->titleField()->setText(QStringLiteral("Write the brief"));
    sheet->notesField()->setPlainText(QStringLiteral("two pages"));
    sheet->priorityView()->setPriority(3);
    const int32_t steps = f.steps();
    // The guarded pointer turns null when the sheet is destroyed, so it can be tested after the
    // raw pointer has gone stale.
    QPointer<UITLBacklogWindow> alive(sheet);
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(f.steps(), steps + 1);
    ASSERT_EQ(f.store().records().size(), 1u);
    const TLBacklogItem& saved = *f.store().records().begin();
    EXPECT_EQ(saved.getTitle(), "Write the brief");
    EXPECT_EQ(saved.getNotes(), "two pages");
    EXPECT_EQ(saved.getProjectID(), f.second->getID());
    EXPECT_EQ(saved.getPriority(), 3);
    EXPECT_FALSE(saved.getItemID().empty());
    EXPECT_EQ(f.dnd->operating, &f.row(1));
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"Write the brief"}));
    // Qt runs deferred deletes on return to the event loop, which this test never does, so they
    // are sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    f.history().undo();
    EXPECT_TRUE(f.store().records().empty());
}

TEST(BacklogWindow, EditingReplacesTheEntryAndAVanishedOneIsAddedAgain)
{
    // In the second pass the entry is removed while the sheet is still editing it; the save must
    // then add it again, so the store holds one record in both passes.
    for (const bool vanished : {false, true}) {
        SCOPED_TRACE(vanished ? "vanished" : "present");
        ProjectPage f;
        // Held by value, so its ID can still be read after the store has dropped the record.
        const TLBacklogItem entry = f.addEntry(f.project, "Draft", 2, "first notes");
        UITLBacklogWindow* sheet = openSheet(f);
        sheet->setBacklogItem(entry.getItemID());
        EXPECT_EQ(sheet->createButton()->text(), QStringLiteral("Update"));
        EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("Draft"));
        EXPECT_EQ(sheet->notesField()->toPlainText(), QStringLiteral("first notes"));
        EXPECT_EQ(sheet->priorityView()->priority(), 2);
        EXPECT_EQ(sheet->projectsPopup()->currentIndex(), 1);
        if (vanished) {
            // The proxy lives for this block alone, so it is destroyed before the save runs.
            TLUndoTransactionProxy transaction(f.document.getUndoManager());
            f.store().remove(entry.getItemID());
        }
        sheet->titleField()->setText(QStringLiteral("Final"));
        sheet->projectsPopup()->setCurrentIndex(3);
        sheet->saveBacklogItem();
        ASSERT_EQ(f.store().records().size(), 1u);
        const TLBacklogItem& saved = *f.store().records().begin();
        EXPECT_EQ(saved.getTitle(), "Final");
        EXPECT_EQ(saved.getProjectID(), f.third->getID());
        // The priority was not touched in the sheet, so this shows that loaded values survive a
        // save of other fields.
        EXPECT_EQ(saved.getPriority(), 2);
    }
}

TEST(BacklogWindow, EscapeClosesWithoutAStep)
{
    ProjectPage f;
    UITLBacklogWindow* sheet = openSheet(f);
    sheet->titleField()->setText(QStringLiteral("Not kept"));
    // Title and project are both valid, so a save would succeed; an empty store therefore proves
    // that Escape did not save.
    sheet->projectsPopup()->setCurrentIndex(1);
    const int32_t steps = f.steps();
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(f.steps(), steps);
    EXPECT_TRUE(f.store().records().empty());
}

TEST(PriorityView, PriorityFromThePointerAndBeforeTheFirstPaint)
{
    ensureApplication();
    UITLPriorityView stars;
    const double w = stars.starRect().width();
    ASSERT_GT(w, 0.0);  // known before any painting
    struct Case {
        double x;
        int32_t priority;
    };
    // The cases fit x / (1.5 * w) rounded up: 1.5 * w gives 1, a little more gives 2, and 7.6 * w
    // gives 5.07, so 6. Rounding up also turns -0.1 into 0 and keeps -1.5 * w - 0.1 at -1. The
    // result is not clamped to the five stars.
    for (const Case c : {Case{-1.5 * w - 0.1, -1}, Case{-1.5 * w, -1}, Case{-0.1, 0}, Case{0, 0}, Case{0.1, 1},
                         Case{1.5 * w, 1}, Case{1.5 * w + 0.1, 2}, Case{7.5 * w, 5}, Case{7.6 * w, 6}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(stars.priorityAt(c.x), c.priority);
    }
    stars.resize(stars.sizeHint());
    // 4 * w / (1.5 * w) is 2.67, which rounds up to 3. The widget was resized first so that the
    // point lies inside it.
    QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(static_cast<int>(4 * w), 5));
    EXPECT_EQ(stars.priority(), 3);
}

TEST(BacklogWindow, Picture)
{
    ProjectPage f;
    UITLBacklogWindow* sheet = openSheet(f);
    sheet->titleField()->setText(QStringLiteral("Write the press release"));
    sheet->notesField()->setPlainText(QStringLiteral("Check the dates with the team first."));
    sheet->projectsPopup()->setCurrentIndex(2);
    sheet->priorityView()->setPriority(4);
    // Lets pending layout and paint work finish before the sheet is grabbed.
    QApplication::processEvents();
    const QImage picture = sheet->grab().toImage();
    EXPECT_TRUE(picture.save(QDir::currentPath() + QStringLiteral("/backlog_sheet.png")));
}
