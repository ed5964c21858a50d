/*
 * Tests the side page that edits one canvas item. A test hands the page the item's bar through
 * applyItemValues, works its fields, calendar or delete button, and then compares the model and
 * the number of undo steps. Dates are written as day numbers, with day 0 being 1 January 2030, so
 * day 10 appears in a field as 11 January. Several tests also check that filling the controls,
 * repeating a value or getting a foreign notification writes or reloads nothing.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "SidePanelTestSupport.h"
#include "panels/KWCalendarCell.h"
#include "panels/KWCalendarView.h"
#include "platform/testing/TLFakeTextField.h"
#include "platform/testing/TLFakeTextFieldHost.h"

using namespace canvastest;
using namespace panelstest;

namespace {

struct ItemPage : PanelFixture {
    // Built from the view of the base fixture, which is constructed earlier and destroyed later
    // than this member.
    UITLItemEditPanel page{view.get()};

    ItemPage()
    {
        page.resize(250, 500);
        page.show();
    }
    int32_t steps() { return history().getStepCount(); }
    // Delivers the event straight to the field, so the handler runs at once and does not depend on
    // the window being active.
    void focus(QWidget* field, QEvent::Type type)
    {
        QFocusEvent event(type, Qt::OtherFocusReason);
        QApplication::sendEvent(field, &event);
    }
    // Picks a day in the open calendar as a user does: steps to its month
    // and clicks its button.
    void clickDay(int64_t date)
    {
        KWCalendarView* calendar = page.calendarView();
        // A failed assertion leaves just this helper; the calling test carries on with its next
        // line.
        ASSERT_NE(calendar, nullptr);
        const QDate wanted = KWCalendarView::utcDay(date);
        // Bounds the search to 24 steps, two years either way, so a calendar that fails to move
        // cannot hang the test.
        for (int guard = 0; guard < 24; ++guard) {
            const QDate shown = KWCalendarView::utcDay(calendar->date());
            // Signed distance in months: from March to January of one year it is 0 * 12 + 1 - 3 =
            // -2, so the calendar steps back twice.
            const int months = (wanted.year() - shown.year()) * 12 + wanted.month() - shown.month();
            if (months == 0)
                break;
            calendar->stepMonth(months > 0 ? 1 : -1);
        }
        for (const auto& row : calendar->dayCells())
            for (KWCalendarCell* cell : row)
                if (cell->representedDate() == date) {
                    QTest::mouseClick(cell, Qt::LeftButton);
                    // Returns straight after the click, because picking a day closes the calendar
                    // and the remaining cells are of no interest.
                    return;
                }
        FAIL() << "no button for the day";
    }
};

TEST(ItemEditPanel, ShowsTheItemAndEmptiesAndDisablesWithoutOne)
{
    ItemPage f;
    f.first->setNotes("Sketches first");
    // Taken after the notes are set, so that the preparation is not counted as a step of the page.
    const int32_t before = f.steps();
    f.page.applyItemValues(f.barOf(f.first));
    EXPECT_EQ(f.page.titleField()->text(), "Design");
    EXPECT_EQ(f.page.notesField()->toPlainText(), "Sketches first");
    EXPECT_EQ(f.page.startPicker()->date(), QDate(2030, 1, 11));
    EXPECT_EQ(f.page.finishPicker()->date(), QDate(2030, 1, 15));
    for (QWidget* control : std::initializer_list<QWidget*>{f.page.titleField(), f.page.notesField(),
                                                            f.page.startPicker(), f.page.finishPicker(),
                                                            f.page.deleteButton(), f.page.startCalendarButton()})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    // Filling the controls goes through their change signals but writes nothing.
    EXPECT_EQ(f.steps(), before);
    EXPECT_EQ(f.first->getTitle(), "Design");

    f.page.applyItemValues(nullptr);
    EXPECT_TRUE(f.page.titleField()->text().isEmpty());
    EXPECT_TRUE(f.page.notesField()->toPlainText().isEmpty());
    // A QDateEdit holds a date at all times, so being empty can be seen only in its displayed
    // text, which may be blanks.
    EXPECT_EQ(f.page.startPicker()->text().trimmed(), "");
    for (QWidget* control : std::initializer_list<QWidget*>{f.page.titleField(), f.page.notesField(),
                                                            f.page.startPicker(), f.page.finishPicker(),
                                                            f.page.deleteButton(), f.page.finishCalendarButton()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(f.steps(), before);
    EXPECT_EQ(f.first->getTitle(), "Design");
}

TEST(ItemEditPanel, TwoKeystrokesAreTwoCommandsInOneUndoStep)
{
    ItemPage f;
    f.page.applyItemValues(f.barOf(f.first));
    const int32_t before = f.steps();
    f.page.titleField()->setFocus();
    // Puts the cursor behind the existing text without a selection, so the typed keys are appended
    // and do not replace it.
    f.page.titleField()->end(false);
    QTest::keyClicks(f.page.titleField(), "X2");
    EXPECT_EQ(f.first->getTitle(), "DesignX2");
    ASSERT_EQ(f.steps(), before + 1);
    // Each keystroke writes its own command, but both join the step that the first one opened.
    EXPECT_EQ(f.history().getSteps().back().size(), 2u);
    // Leaving the field writes nothing more: the text is already stored.
    f.focus(f.page.titleField(), QEvent::FocusOut);
    EXPECT_EQ(f.steps(), before + 1);
    EXPECT_EQ(f.history().getSteps().back().size(), 2u);

    QTest::keyClicks(f.page.notesField(), "ab");
    EXPECT_EQ(f.first->getNotes(), "ab");
    // Moving to another field begins a new step, and its two keystrokes share that one, hence two
    // more than at the start and not four.
    EXPECT_EQ(f.steps(), before + 2);

    // Steps are undone newest first: the notes go back before the title.
    f.history().undo();
    EXPECT_EQ(f.first->getNotes(), "");
    f.history().undo();
    EXPECT_EQ(f.first->getTitle(), "Design");
}

TEST(ItemEditPanel, TitleTextIsStoredAsUtf8)
{
    ItemPage f;
    f.page.applyItemValues(f.barOf(f.first));
    // The text holds characters of more than one byte in UTF-8, so a conversion through a
    // single-byte encoding would fail the comparison.
    f.page.titleField()->setText(QString::fromUtf8("Entwürfe ✓"));
    EXPECT_EQ(f.first->getTitle(), "Entwürfe ✓");
}

TEST(ItemEditPanel, FocusInAPanelFieldFirstCommitsTheCanvasTitleFieldAsItsOwnStep)
{
    for (const bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "notes" : "title");
        ItemPage f;
        TLFakeTextFieldHost fields;
        f.view->editController()->setFieldHost(&fields);
        f.page.applyItemValues(f.barOf(f.second));
        // The canvas edits the first item while the page shows the second, so the test can tell
        // that the typed text goes to the item being edited and not to the one shown.
        f.view->editController()->editItemTitle(f.barOf(f.first));
        ASSERT_TRUE(f.view->editController()->isEditing());
        fields.field()->type(u"Retyped on the canvas");
        // Counted after typing on the canvas, so the one new step is the commit that the focus
        // event sets off.
        const int32_t before = f.steps();
        f.focus(notes ? static_cast<QWidget*>(f.page.notesField()) : f.page.titleField(), QEvent::FocusIn);
        EXPECT_FALSE(f.view->editController()->isEditing());
        EXPECT_EQ(f.first->getTitle(), "Retyped on the canvas");
        EXPECT_EQ(f.steps(), before + 1);
        f.history().undo();
        EXPECT_EQ(f.first->getTitle(), "Design");
        // Nothing open: focus writes nothing.
        f.focus(f.page.titleField(), QEvent::FocusIn);
        EXPECT_EQ(f.steps(), before + 1);
    }
}

// The start and finish rules, through the date field and through the
// calendar. The first item runs days 10 to 14, the second 30 to 35 and
// depends on the first.
struct DateCase {
    const char* name;
    // True picks the day by clicking in the calendar popover, false sets it in the date field;
    // both ways must follow the same rules.
    bool calendar;
    bool second;  // which item is shown
    int32_t selector;
    int64_t pickedDay;
    int64_t start, finish;           // of the shown item afterwards
    int64_t otherStart, otherFinish;  // of the other item afterwards
    // One when something changes, even if the other item moves along with it, and none when the
    // picked day is already stored.
    int32_t newSteps;
};

TEST(ItemEditPanel, DateRules)
{
    constexpr int32_t S = UITLItemEditPanel::kStartDate;
    constexpr int32_t F = UITLItemEditPanel::kFinishDate;
    // A picked finish is at least the day after the start: 5 with a start of 10 becomes 11. A
    // picked start may pull the finish onto its own day: 16 gives 16 to 16. A start that does not
    // lie after the predecessor's finish moves to the day after it: 12 against 14 becomes 15. A
    // finish of 32 passes the dependant's start of 30, which moves to 33 and keeps its length of
    // five days, ending on 38.
    const DateCase cases[] = {
        {"finish later", false, false, F, 20, 10, 20, 30, 35, 1},
        {"finish on the start day becomes the day after", false, false, F, 10, 10, 11, 30, 35, 1},
        {"finish before the start becomes the day after", true, false, F, 5, 10, 11, 30, 35, 1},
        {"finish past a dependant's start pushes it along", true, false, F, 32, 10, 32, 33, 38, 1},
        {"start without a conflict", false, false, S, 12, 12, 14, 30, 35, 1},
        {"start after the finish drags the finish along", true, false, S, 16, 16, 16, 30, 35, 1},
        {"start on the predecessor's finish becomes the day after", false, true, S, 14, 15, 35, 10, 14, 1},
        {"start before the predecessor's finish becomes the day after", true, true, S, 12, 15, 35, 10, 14, 1},
        {"start later than the predecessor stays", true, true, S, 25, 25, 35, 10, 14, 1},
        {"same finish again writes nothing", true, false, F, 14, 10, 14, 30, 35, 0},
        {"same start again writes nothing", true, true, S, 30, 30, 35, 10, 14, 0},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemPage f;
        // The link is made before the steps are counted, so it does not add to newSteps.
        ASSERT_TRUE(f.connect(f.first, f.second));
        TLItem* shown = c.second ? f.second : f.first;
        TLItem* other = c.second ? f.first : f.second;
        f.page.applyItemValues(f.barOf(shown));
        const int32_t before = f.steps();
        if (c.calendar) {
            QToolButton* button = c.selector == S ? f.page.startCalendarButton() : f.page.finishCalendarButton();
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(f.page.calendarPopover() && f.page.calendarPopover()->isVisible());
            f.clickDay(day(c.pickedDay));
            EXPECT_FALSE(f.page.calendarPopover()->isVisible());
        } else {
            QDateEdit* picker = c.selector == S ? f.page.startPicker() : f.page.finishPicker();
            // Changing the date in code emits the same change signal as an edit by the user, so
            // the page's rules run from here.
            picker->setDate(UITLItemEditPanel::pickerDate(day(c.pickedDay)));
        }
        // The page remembers which of the two dates was edited last, and both ways of picking must
        // set it.
        EXPECT_EQ(f.page.dateSelector(), c.selector);
        EXPECT_EQ(f.startDay(shown), c.start);
        EXPECT_EQ(f.finishDay(shown), c.finish);
        EXPECT_EQ(f.startDay(other), c.otherStart);
        EXPECT_EQ(f.finishDay(other), c.otherFinish);
        EXPECT_EQ(f.steps(), before + c.newSteps);
        // The field of the date written shows what is stored.
        QDateEdit* picker = c.selector == S ? f.page.startPicker() : f.page.finishPicker();
        // The rules may have moved the picked day, so the field is compared with the model and not
        // with pickedDay: a picked finish of 5 must read as day 11.
        EXPECT_EQ(picker->date(), UITLItemEditPanel::pickerDate(c.selector == S ? shown->getStartDate()
                                                                                : shown->getFinishDate()));
        // The page refills its field after a correction; the loading state must have ended by
        // then.
        EXPECT_FALSE(f.page.isLoading());
        if (c.newSteps == 1) {
            // A single undo must bring back all four dates, including those of a dependant that
            // was pushed along.
            f.history().undo();
            EXPECT_EQ(f.startDay(f.first), 10);
            EXPECT_EQ(f.finishDay(f.first), 14);
            EXPECT_EQ(f.startDay(f.second), 30);
            EXPECT_EQ(f.finishDay(f.second), 35);
        }
    }
}

TEST(ItemEditPanel, DateOutsideTheAcceptedRangeIsDroppedAndTheFieldShowsTheStoredDate)
{
    ItemPage f;
    f.page.applyItemValues(f.barOf(f.first));
    const int32_t before = f.steps();
    // The page refuses the year 1999 here and 2051 below. The field first takes the new date and
    // then has to return to the stored one.
    f.page.startPicker()->setDate(QDate(1999, 6, 1));
    EXPECT_EQ(f.startDay(f.first), 10);
    EXPECT_EQ(f.page.startPicker()->date(), QDate(2030, 1, 11));
    f.page.finishPicker()->setDate(QDate(2051, 1, 1));
    EXPECT_EQ(f.finishDay(f.first), 14);
    EXPECT_EQ(f.page.finishPicker()->date(), QDate(2030, 1, 15));
    EXPECT_EQ(f.steps(), before);
}

// The calendar reduces a date to its local day; the page hands it local
// midnight of the model's UTC day, so every zone marks the stored day.
TEST(ItemEditPanel, CalendarShowsTheStoredDayInEveryTimeZone)
{
    for (const char* zone : {"America/New_York", "Asia/Tokyo", "UTC"}) {
        SCOPED_TRACE(zone);
        // Declared before the page, so the zone is in force for all of its work and is restored
        // after the page is gone.
        TimeZone tz(zone);
        ItemPage f;
        // 2030-03-01 to 2030-03-31: the first and last day of a month.
        TLItem* march = f.first;
        // The finish moves first: the item ends on day 14, so moving the start to day 59 first
        // would put it behind its finish for a moment.
        march->setFinishDate(day(89));
        march->setStartDate(day(59));
        UITLItemView* bar = f.barOf(march);
        ASSERT_NE(bar, nullptr);
        f.page.applyItemValues(bar);

        for (const int32_t selector : {UITLItemEditPanel::kStartDate, UITLItemEditPanel::kFinishDate}) {
            const int64_t stored = selector == UITLItemEditPanel::kStartDate ? day(59) : day(89);
            if (selector == UITLItemEditPanel::kStartDate)
                f.page.onShowStartCalendar(f.page.startCalendarButton());
            else
                f.page.onShowFinishCalendar(f.page.finishCalendarButton());
            KWCalendarView* calendar = f.page.calendarView();
            // The two dates are the edges of March, so an error of one day would show February for
            // the start or April for the finish.
            EXPECT_EQ(KWCalendarView::utcDay(calendar->date()).month(), 3);
            EXPECT_EQ(calendar->selectedDate(), stored);
            int marked = 0;
            for (const auto& row : calendar->dayCells())
                for (KWCalendarCell* cell : row)
                    if (cell->selected()) {
                        ++marked;
                        EXPECT_EQ(cell->representedDate(), stored);
                    }
            // Exactly one button may be marked; the count also catches the case in which none is.
            EXPECT_EQ(marked, 1);
            // Closes the popover so that the next selector opens it afresh.
            f.page.calendarPopover()->hide();
        }

        // A click hands back the clicked UTC day, whatever the zone.
        f.page.onShowStartCalendar(f.page.startCalendarButton());
        // Day 63 is 5 March and lies before the finish on day 89, so no date rule alters it and
        // the stored day equals the clicked one.
        f.clickDay(day(63));
        EXPECT_EQ(march->getStartDate(), day(63));
    }
}

TEST(ItemEditPanel, ReloadsOnlyForTheShownItemOfItsOwnCanvas)
{
    ItemPage f;
    // A second window on the same fixture supplies another canvas as the sender of a notification.
    OtherWindow other(f);
    f.page.applyItemValues(f.barOf(f.first));
    {
        // The title changes in the model while the page still shows the old one, so a reload can
        // be told from no reload.
        TLUndoTransactionProxy step(f.document.getUndoManager());
        f.first->setTitle("Renamed by a drag");
    }
    f.post(kItemPropertiesModified, "ITEM_OBJECT", f.barOf(f.second));
    EXPECT_EQ(f.page.titleField()->text(), "Design");
    // Carries the right bar but comes from the other canvas, so the page has to check the sender
    // as well as the item.
    f.notifications.post(kItemPropertiesModified, other.canvasObject(),
                         TLUserInfo{{"ITEM_OBJECT", f.barOf(f.first)}});
    EXPECT_EQ(f.page.titleField()->text(), "Design");
    f.post(kItemPropertiesModified, "ITEM_OBJECT", f.barOf(f.first));
    EXPECT_EQ(f.page.titleField()->text(), "Renamed by a drag");
}

TEST(ItemEditPanel, DeleteRemovesTheItemInOneStepAndTellsThePanel)
{
    ItemPage f;
    // Holds bare addresses for comparison, so nothing reads through a bar that the deletion may
    // have destroyed.
    std::vector<const void*> removed;
    // The token is declared after the vector the callback fills, so it is destroyed before the
    // vector.
    TLObserverToken token = f.notifications.addObserver(
        kItemRemoved, f.canvasObject(),
        [&](const TLNotification& n) { removed.push_back(n.userInfoValue<UITLItemView*>("ITEM_OBJECT")); });

    // Without an item the button is off, and a click that gets through does nothing.
    f.page.applyItemValues(nullptr);
    EXPECT_FALSE(f.page.deleteButton()->isEnabled());
    const int32_t before = f.steps();
    // Calls the handler directly, since a disabled button would swallow a real click and leave its
    // own check for an item untested.
    f.page.onDeleteItem();
    EXPECT_EQ(f.steps(), before);
    EXPECT_TRUE(removed.empty());

    // Fetched before the click, because afterwards the item is gone from the project and its bar
    // could no longer be looked up.
    UITLItemView* bar = f.barOf(f.first);
    f.page.applyItemValues(bar);
    QTest::mouseClick(f.page.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(f.project->getItems().size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed.front(), bar);
    // The removal is a single step, so the one undo below brings the project back to two items.
    EXPECT_EQ(f.steps(), before + 1);
    f.history().undo();
    EXPECT_EQ(f.project->getItems().size(), 2u);
}

}  // namespace
