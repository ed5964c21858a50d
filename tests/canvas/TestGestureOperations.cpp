// The operations the gesture controller performs: moving with the
// predecessor clamp and the line hop, resizing by either handle, the delete
// dot, adding items and projects, and the item menu.

#include <gtest/gtest.h>

#include "GestureTestSupport.h"
#include "canvas/UITLProjectTitleView.h"

using namespace canvastest;

namespace {

// One day is 150 points wide at zoom 1, which show() sets. Tests turn days into pointer distances
// with this value, so at another zoom the same drag would cover a different number of days.
constexpr double kDayWidth = 150.0;

struct Canvas : GestureFixture {
    std::unique_ptr<GestureDriver> mouse;

    // The tests fill the document first and then call show(). mouse is null until then, because
    // the driver works on the live view that makeLiveView() builds.
    UITLDocumentView& show()
    {
        makeLiveView();
        view->setZoom(1.0f);
        mouse = std::make_unique<GestureDriver>(*view);
        return *view;
    }
    // Dereferences the lookup directly, so the item must already have a bar. Tests fetch the bar
    // again after a drag, because its handles and centre have moved with it.
    UITLItemView& barOf(const TLItem* item) { return *bar(item); }
    TLPoint empty() const { return TLPoint(1200, 850); }
    // The index of the line of the first row that holds the bar, -1 when none.
    int lineOf(const TLItem* item)
    {
        // Searches row 0 alone, so an item shown in another row gives -1 as well.
        const auto& lines = row(0).lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const auto& b : lines[i]->itemViews())
                if (b->kernelItem() == item)
                    return static_cast<int>(i);
        return -1;
    }
};

TEST(GestureOperations, ResizeHandlesSnapToTheNearestDay)
{
    struct Case {
        bool right;
        double days;  // the pointer's way in days, on screen
        int64_t start;
        int64_t finish;
    };
    // The bar covers days 3 and 4. The right edge goes to the nearest day
    // boundary; the left edge proposes the pressed frame half a day to the
    // right and rounds from there.
    const Case cases[] = {
        {true, 0.3, 3, 4},   {true, 0.6, 3, 5},   {true, 1.0, 3, 5},  {true, 1.4, 3, 5},   {true, 1.6, 3, 6},
        {true, -0.3, 3, 4},  {true, -0.5, 3, 4},  {true, -0.6, 3, 3}, {true, -1.0, 3, 3},  {false, 0.0, 3, 4},
        {false, 0.5, 3, 4},  {false, 0.6, 3, 4},  {false, 1.0, 4, 4}, {false, -0.4, 2, 4}, {false, -1.0, 2, 4},
    };
    // The finish follows the nearest day: 1.4 days right gives 4 + 1 = 5 and 1.6 gives 6, while
    // exactly half a day left stays at 4. For the start, the listed cases come out as 3 plus the
    // way rounded down: 0.6 gives 3, 1.0 gives 4 and -0.4 gives 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.right ? "right " : "left ") << c.days);
        // A new canvas for each case puts the bar back on days 3 and 4, so one drag cannot
        // influence the next.
        Canvas f;
        TLItem* item = f.addItem(f.addProject(), 3, 4);
        f.show();
        UITLItemView& bar = f.barOf(item);
        const TLPoint from = c.right ? f.mouse->rightHandle(bar) : f.mouse->leftHandle(bar);
        // The way is measured from the pressed handle, in x alone: 0.3 days are 45 points. The
        // last argument splits the drag into four steps.
        f.mouse->drag(from, TLPoint(from.x + c.days * kDayWidth, from.y), 4);
        EXPECT_EQ(f.startDay(item), c.start);
        EXPECT_EQ(f.finishDay(item), c.finish);
    }
}

TEST(GestureOperations, AResizeNarrowerThanTenPointsIsIgnoredForThatEventOnly)
{
    Canvas f;
    TLItem* item = f.addItem(f.addProject(), 3, 4);
    f.show();
    const TLPoint from = f.mouse->leftHandle(f.barOf(item));
    // The events are sent one by one here, so that the item's days can be read between two moves
    // of the same press.
    f.mouse->press(from);
    // 5 points wide: ignored, although the bar's days could take it.
    f.mouse->dragTo(TLPoint(from.x + 2.4 * kDayWidth, from.y));
    EXPECT_EQ(f.startDay(item), 3);
    EXPECT_EQ(f.finishDay(item), 4);
    // The next event is computed from the press again.
    f.mouse->dragTo(TLPoint(from.x + 1.0 * kDayWidth, from.y));
    // The release repeats the last drag position and adds no movement of its own. One day from the
    // press takes the start from 3 to 4 and leaves a bar of one day.
    f.mouse->release(TLPoint(from.x + 1.0 * kDayWidth, from.y));
    EXPECT_EQ(f.startDay(item), 4);
    EXPECT_EQ(f.finishDay(item), 4);
}

TEST(GestureOperations, AResizeThePredecessorRefusesMovesTheBarWithItsWidth)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    TLItem* b = f.addItem(p, 4, 6, "B");
    f.show();
    // The connection is what limits B: A finishes on day 2, so day 3 is the earliest start.
    // Without it neither drag would run into a limit.
    ASSERT_TRUE(f.connect(a, b));
    const TLPoint from = f.mouse->leftHandle(f.barOf(b));
    // In one step: moved to the earliest day allowed, not resized.
    f.mouse->drag(from, TLPoint(from.x - 3 * kDayWidth, from.y), 1);
    // The left edge asks for day 1, which is refused. B starts on day 3 instead and keeps its
    // three days, 3 to 5.
    EXPECT_EQ(f.startDay(b), 3);
    EXPECT_EQ(f.finishDay(b), 5);
    // Puts B back on days 4 to 6, so that both drags start from the same bar.
    f.history().undo();
    // Step by step the edge first reaches that day, then the bar keeps
    // the width it has by then.
    const TLPoint again = f.mouse->leftHandle(f.barOf(b));
    // Twelve steps over three days are a quarter of a day each. The edge is first resized to day
    // 3, which makes the bar 3 to 6. The later steps ask for an earlier start and can no longer
    // resize, so these four days stay where they are.
    f.mouse->drag(again, TLPoint(again.x - 3 * kDayWidth, again.y), 12);
    EXPECT_EQ(f.startDay(b), 3);
    EXPECT_EQ(f.finishDay(b), 6);
}

TEST(GestureOperations, MovingStopsAtThePredecessorAndPushesDependants)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 3, "A");
    TLItem* b = f.addItem(p, 5, 6, "B");
    TLItem* c = f.addItem(p, 8, 9, "C");
    f.show();
    ASSERT_TRUE(f.connect(a, b));
    ASSERT_TRUE(f.connect(b, c));
    // Made after both connections, so that the log holds what the drags post and nothing from
    // connecting.
    NotificationLog log(f.notifications, {kNotificationItemPropertiesModified});

    const TLPoint onB = GestureDriver::centreOf(f.barOf(b));
    // Four days to the left would put B on day 1. A finishes on day 3, so B stops at day 4 and
    // keeps its two days.
    f.mouse->drag(onB, TLPoint(onB.x - 4 * kDayWidth, onB.y));
    EXPECT_EQ(f.startDay(b), 4);
    EXPECT_EQ(f.finishDay(b), 5);
    // Ends the test here if the log is empty, before the result of last() is dereferenced.
    ASSERT_GT(log.count(kNotificationItemPropertiesModified), 0u);
    // The sender is the view, and the bar that changed travels in the user info. Both are compared
    // by address.
    EXPECT_EQ(log.last(kNotificationItemPropertiesModified)->object, static_cast<const void*>(f.view.get()));
    EXPECT_EQ(log.last(kNotificationItemPropertiesModified)->userInfoValue<UITLItemView*>(kUserInfoItemObject),
              f.bar(b).get());

    const TLPoint again = GestureDriver::centreOf(f.barOf(b));
    // From day 4, four days to the right bring B to days 8 and 9. C started on day 8 and has to
    // come after B, so it is pushed to day 10 and keeps its length of two days.
    f.mouse->drag(again, TLPoint(again.x + 4 * kDayWidth, again.y));
    EXPECT_EQ(f.startDay(b), 8);
    EXPECT_EQ(f.startDay(c), 10);
    EXPECT_EQ(f.finishDay(c), 11);
}

TEST(GestureOperations, ABarHopsBetweenTheLinesOfItsOwnRowOnly)
{
    Canvas f;
    TLProject* p = f.addProject("One");
    f.addItem(p, 1, 3, "A");
    TLItem* x = f.addItem(p, 2, 4, "X");
    TLItem* c = f.addItem(p, 6, 7, "C");
    TLProject* other = f.addProject("Two");
    f.addItem(other, 1, 2, "O");
    f.show();
    // A and X share days 2 and 3, so X needs a second line, while C is clear of A and stays on the
    // first. The hop below depends on this layout.
    ASSERT_EQ(f.lineOf(x), 1);
    ASSERT_EQ(f.lineOf(c), 0);

    // Down onto the second line, where it fits.
    const TLPoint onC = GestureDriver::centreOf(f.barOf(c));
    const double secondLine = GestureDriver::centreOf(f.barOf(x)).y;
    // Moves in y only. C on days 6 and 7 does not meet X on days 2 to 4, so the second line has
    // room and the start stays as it was.
    f.mouse->drag(onC, TLPoint(onC.x, secondLine));
    EXPECT_EQ(f.lineOf(c), 1);
    EXPECT_EQ(f.startDay(c), 6);

    // Over the other row: it stays in its own.
    const TLPoint now = GestureDriver::centreOf(f.barOf(c));
    const TLRect otherRow = f.row(1).globalFrame();
    f.mouse->drag(now, TLPoint(now.x, otherRow.midY()));
    EXPECT_EQ(f.lineOf(c), 1);
    // The bar's parent is its line, and the line's parent is the row. The cast brings the row to
    // the adapter base type, so that the two addresses can be compared.
    EXPECT_EQ(f.bar(c)->parent()->parent(), static_cast<TLCoordinatesAdapter*>(&f.row(0)));
}

TEST(GestureOperations, TheDeleteDotDeletesOnlyOnAReleaseWithinTwoPoints)
{
    struct Case {
        double dx, dy;
        bool deletes;
    };
    // The limit holds for x and y separately and leaves out 2 itself: (1.9, 1.9) is about 2.7
    // points away in a straight line and still deletes, while (2.0, 0.0) does not.
    for (const Case& c : {Case{1.9, 1.9, true}, Case{-1.9, -1.9, true}, Case{2.0, 0.0, false}, Case{0.0, 2.0, false},
                          Case{-2.0, 0.0, false}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        Canvas f;
        TLProject* p = f.addProject();
        TLItem* a = f.addItem(p, 1, 2, "A");
        TLItem* b = f.addItem(p, 6, 7, "B");
        f.show();
        ASSERT_TRUE(f.connect(a, b));
        // Counted after connect(), so that a step made by connecting is not taken for the
        // deletion's.
        const int32_t steps = f.history().getStepCount();
        const TLPoint dot = f.mouse->deleteDot(*f.builder().connectors().front());
        f.mouse->press(dot);
        ASSERT_EQ(f.dnd().handlingOperation(), TLDnDOperation::DestroyDotPressed);
        // A drag on the dot does nothing by itself.
        f.mouse->dragTo(TLPoint(dot.x + 40, dot.y));
        // The release point is measured from the dot and not from the drag position 40 points
        // away, so a pointer that left the dot and came back still deletes.
        f.mouse->release(TLPoint(dot.x + c.dx, dot.y + c.dy));
        // The document's connection and the connector drawn for it are checked side by side, since
        // the deletion and its undo have to change both.
        EXPECT_EQ(f.connectionCount(), c.deletes ? 0u : 1u);
        EXPECT_EQ(f.builder().connectors().size(), c.deletes ? 0u : 1u);
        if (c.deletes) {
            EXPECT_EQ(f.history().getStepCount(), steps + 1);
            f.history().undo();
            EXPECT_EQ(f.connectionCount(), 1u);
            EXPECT_EQ(f.builder().connectors().size(), 1u);
        }
    }
}

TEST(GestureOperations, ADoubleClickOnALineAddsThereOpensTheEditorAndThePanel)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    f.show();
    NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
    const int32_t steps = f.history().getStepCount();
    // A's bar begins with day 1, so 5.5 days further on is the middle of day 6, clear of the bar.
    // The centre of the bar gives a y on the same line.
    const TLPoint at(GestureDriver::frameOf(f.barOf(a)).x + 5.5 * kDayWidth, GestureDriver::centreOf(f.barOf(a)).y);
    // Confirms that the click meets the line and not a bar or the canvas, since the object under
    // the pointer decides what a double click does.
    ASSERT_EQ(f.view->findTouchableAtPoint(at)->type(), TLTouchableType::ItemsLine);

    f.mouse->doubleClick(at);
    ASSERT_EQ(p->getItems().size(), 2u);
    TLItem* added = p->getItems().back();
    EXPECT_EQ(f.startDay(added), 6);
    EXPECT_EQ(added->getTitle(), "<S_NEW_ITEM>");
    // Adding the item is one step, and opening the editor adds none.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    ASSERT_TRUE(f.editor().isEditing());
    EXPECT_EQ(f.editor().operatingObject(), f.bar(added).get());
    EXPECT_EQ(log.last(kNotificationShowItemEditPanel)->userInfoValue<ITouchable*>(kUserInfoItemEditObject),
              f.bar(added).get());
    // The new bar is in the editor, yet the controller has let go of it. This differs from the add
    // button, after which the new bar is still the operating object.
    EXPECT_EQ(f.dnd().handlingOperation(), TLDnDOperation::None);
    EXPECT_EQ(f.dnd().operatingObject(), nullptr);

    // Typed and committed by the next press, in that press's step.
    f.fields.field()->type(u"Typed");
    // The press on the empty canvas ends the editing and stores the title. One step for adding and
    // one for the title make steps + 2.
    f.mouse->click(f.empty());
    EXPECT_EQ(added->getTitle(), "Typed");
    EXPECT_EQ(f.history().getStepCount(), steps + 2);
}

TEST(GestureOperations, TheAddButtonAddsAnItemAndEditsIt)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    f.show();
    f.mouse->click(f.mouse->addButton(f.barOf(a)));
    ASSERT_EQ(p->getItems().size(), 2u);
    TLItem* added = p->getItems().back();
    // The new item comes after A's last day, day 2. The exact day is left open.
    EXPECT_GT(f.startDay(added), f.finishDay(a));
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(added).get());
    EXPECT_EQ(f.editor().operatingObject(), f.bar(added).get());
}

TEST(GestureOperations, ADoubleClickOnTheCanvasAddsAProjectOnlyAboveTheLastRow)
{
    struct Case {
        const char* name;
        int rows;
        bool belowLastRow;
        bool adds;
    };
    // Without rows there is no last row to be below, so the low point that is refused with two
    // rows adds a project in the last case.
    for (const Case& c : {Case{"over the time scale", 2, false, true}, Case{"between two rows", 2, false, true},
                          Case{"below the last row", 2, true, false}, Case{"no rows", 0, true, true}}) {
        SCOPED_TRACE(c.name);
        Canvas f;
        for (int i = 0; i < c.rows; ++i)
            f.addItem(f.addProject("P" + std::to_string(i)), 1, 2);
        f.show();
        TLPoint at(1200, 5);
        // The point is picked by the case's name, so a renamed case has to be renamed here too, or
        // its click stays at y 5. Between two rows it lies halfway from the bottom of the first to
        // the top of the second.
        if (std::string(c.name) == "between two rows")
            at.y = (f.row(0).globalFrame().maxY() + f.row(1).globalFrame().y) / 2.0;
        else if (c.belowLastRow)
            at.y = 850;
        // Makes sure that the canvas itself is hit, and no row or line that would answer the
        // double click differently.
        ASSERT_EQ(f.view->findTouchableAtPoint(at), static_cast<ITouchable*>(f.view.get()));
        NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
        const int32_t steps = f.history().getStepCount();

        f.mouse->doubleClick(at);
        EXPECT_EQ(f.window.projectsMade, c.adds ? 1 : 0);
        EXPECT_EQ(f.document.getProjects().size(), static_cast<std::size_t>(c.rows + (c.adds ? 1 : 0)));
        EXPECT_EQ(f.history().getStepCount(), steps + (c.adds ? 1 : 0));
        EXPECT_EQ(f.dnd().operatingObject(), nullptr);
        if (c.adds) {
            // The panel is given the view of the new project, which is the last one in
            // projectViews().
            EXPECT_EQ(log.last(kNotificationShowItemEditPanel)->userInfoValue<ITouchable*>(kUserInfoItemEditObject),
                      static_cast<ITouchable*>(f.view->projectViews().back().get()));
        }
    }
    // The toolbar's command always adds.
    Canvas f;
    f.addItem(f.addProject(), 1, 2);
    f.show();
    f.dnd().tryAddNewProject(nullptr);
    EXPECT_EQ(f.window.projectsMade, 1);
}

TEST(GestureOperations, TheItemMenuOpensOnARightClickOnABarOnly)
{
    Canvas f;
    TLItem* a = f.addItem(f.addProject(), 1, 2, "A");
    f.show();
    NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
    // The resize handle sits on the bar's edge but counts as an object of its own, so it opens no
    // menu, and neither does the empty canvas.
    f.mouse->rightClick(f.mouse->rightHandle(f.barOf(a)));
    f.mouse->rightClick(f.empty());
    EXPECT_TRUE(f.menus.shown.empty());

    const TLPoint onA = GestureDriver::centreOf(f.barOf(a));
    f.mouse->rightClick(onA);
    ASSERT_EQ(f.menus.shown.size(), 1u);
    EXPECT_EQ(f.menus.locations.back(), onA);
    // The right click selects the bar but does not open the edit panel, which takes the first menu
    // entry.
    EXPECT_EQ(f.dnd().operatingObject(), f.bar(a).get());
    EXPECT_EQ(log.count(kNotificationShowItemEditPanel), 0u);
    const TLMenu& menu = f.menus.shown.back();
    EXPECT_EQ(menu.title, u"<S_ITEM_ACTIONS>");
    std::vector<std::u16string> titles;
    // Separators are written as a dash, so that the whole order can be compared at once. The tests
    // below choose entries by their index and depend on this order.
    for (const TLMenuItem& item : menu.items)
        titles.push_back(item.isSeparator ? u"-" : item.title);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"<S_SHOW_PROPERTIES>", u"<S_ADD_ITEM>", u"-", u"<S_COPY>",
                                                   u"<S_PASTE>", u"<S_DELETE>"}));
    for (const TLMenuItem& item : menu.items)
        EXPECT_TRUE(item.keyEquivalent.empty());

    // A second right click of a double click opens none.
    f.mouse->rightClick(onA, 2);
    EXPECT_EQ(f.menus.shown.size(), 1u);
}

TEST(GestureOperations, TheItemMenuEntriesActOnTheBar)
{
    // Positions in the menu's item list with the separator counted: it takes index 2, so copy is 3
    // and paste is 4.
    enum Entry { kShow = 0, kAdd = 1, kCopy = 3, kPaste = 4 };
    for (const Entry entry : {kShow, kAdd, kCopy, kPaste}) {
        SCOPED_TRACE(static_cast<int>(entry));
        Canvas f;
        TLProject* p = f.addProject();
        TLItem* a = f.addItem(p, 1, 2, "A");
        f.show();
        NotificationLog log(f.notifications, {kNotificationShowItemEditPanel});
        const int32_t steps = f.history().getStepCount();
        // Has to be set before the right click, because the chosen entry has taken effect by the
        // time the click returns.
        f.menus.choose = static_cast<std::size_t>(entry);
        f.mouse->rightClick(GestureDriver::centreOf(f.barOf(a)));

        // All effects are checked for each entry, so an entry that also did another one's work
        // would fail. Adding is the one entry of the four that makes a history step.
        EXPECT_EQ(log.count(kNotificationShowItemEditPanel), entry == kShow ? 1u : 0u);
        EXPECT_EQ(p->getItems().size(), entry == kAdd ? 2u : 1u);
        EXPECT_EQ(f.history().getStepCount(), steps + (entry == kAdd ? 1 : 0));
        EXPECT_EQ(f.window.copies, entry == kCopy ? 1 : 0);
        EXPECT_EQ(f.window.pastes, entry == kPaste ? 1 : 0);
        // A bar added from the menu is neither selected nor edited.
        EXPECT_FALSE(f.editor().isEditing());
        EXPECT_EQ(f.dnd().operatingObject(), f.bar(a).get());
    }
}

TEST(GestureOperations, DeleteFromTheMenuPostsFirstAndLeavesNothingSelected)
{
    Canvas f;
    TLProject* p = f.addProject();
    TLItem* a = f.addItem(p, 1, 2, "A");
    TLItem* b = f.addItem(p, 4, 5, "B");
    f.show();
    ASSERT_TRUE(f.connect(a, b));
    // Taken before the deletion, so that the posted bar can be compared with it afterwards.
    const auto barA = f.bar(a);
    bool stillThere = false;
    UITLItemView* posted = nullptr;
    const auto token = f.notifications.addObserver(kNotificationItemRemoved, f.view.get(), [&](const TLNotification& n) {
        posted = n.userInfoValue<UITLItemView*>(kUserInfoItemObject);
        // Looks at the project while the notification is being delivered. Two items at that moment
        // mean that the removal is announced before it happens.
        stillThere = p->getItems().size() == 2;
    });
    const int32_t steps = f.history().getStepCount();
    // Index 5 is the delete entry, with the separator counted.
    f.menus.choose = 5;
    f.mouse->rightClick(GestureDriver::centreOf(*barA));

    EXPECT_EQ(posted, barA.get());
    EXPECT_TRUE(stillThere);
    EXPECT_EQ(p->getItems().size(), 1u);
    EXPECT_EQ(f.connectionCount(), 0u);
    // The item and its connection to B go in one step, so a single undo brings both back.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    EXPECT_EQ(f.dnd().operatingObject(), nullptr);
    f.history().undo();
    EXPECT_EQ(p->getItems().size(), 2u);
    EXPECT_EQ(f.connectionCount(), 1u);
}

TEST(GestureOperations, ARightPressJoinsATransactionAlreadyOpen)
{
    Canvas f;
    TLItem* a = f.addItem(f.addProject(), 1, 2, "A");
    f.show();
    const int32_t steps = f.history().getStepCount();
    {
        // The block sets the lifetime of the outer transaction. The right click inside it has to
        // leave it open, or the title change would be closed off before the block ends.
        TLUndoTransactionProxy outer(f.document.getUndoManager());
        a->setTitle("Changed");
        f.mouse->rightClick(GestureDriver::centreOf(f.barOf(a)));
        EXPECT_TRUE(f.history().hasOpenTransaction());
    }
    // The step appears once outer has gone out of scope, and it is a single one, since the press
    // adds none of its own. One undo therefore restores the title.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    f.history().undo();
    EXPECT_EQ(a->getTitle(), "A");
}

}  // namespace
