/*
 * Checks how a bar on the canvas turns an item's dates into a frame and a proposed frame back into
 * dates. Most tests build one item through the shared Fixture, set a zoom and read the bar's
 * frame, then write a frame and read the item's dates. Frames are in line coordinates, where a day
 * is 150 points wide at any zoom; the global frame is in view coordinates. The later tests cover
 * the hover controls, which depend on a highlight set by mouseMoved followed by drawServiceLayer,
 * and the cache entry of a bar that changes lines.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLResizeDot.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;

namespace {

struct OneBar {
    Fixture f;
    TLItem* item = nullptr;
    std::shared_ptr<UITLItemView> bar;

    // The view must exist before the zoom is set, and the bar is fetched last, so it is the one
    // that belongs to the final zoom.
    OneBar(int startDay, int finishDay, float zoom = 1.0f)
    {
        auto* project = f.addProject();
        item = f.addItem(project, startDay, finishDay);
        f.makeView();
        f.host.superview.width = 0;  // no refit while zooming
        f.view->setZoom(zoom);
        bar = f.bar(item);
    }
};

TEST(ItemGeometry, FrameFromDates)
{
    // A bar spans its days including the finish day, less 10 points: days 3 to 5 give x = 3 * 150
    // = 450 and width 3 * 150 - 10 = 440. At zoom 40 a one-day bar would show as 140 / 40 = 3.5
    // points, so it is widened to 5 * 40 = 200 line points around its middle at 70, which puts x
    // at 70 - 100 = -30.
    const struct {
        int start, finish;
        float zoom;
        TLRect frame;
    } cases[] = {
        {3, 5, 1.0f, {450, 0, 440, 44}},
        {0, 0, 1.0f, {0, 0, 140, 44}},
        {0, 0, 40.0f, {-30, 0, 200, 44}},  // widened to 5 points, centred
        {2, 2, 3.0f, {300, 0, 140, 44}},
    };
    for (const auto& c : cases) {
        OneBar b(c.start, c.finish, c.zoom);
        EXPECT_EQ(b.bar->frameRect(), c.frame) << c.start << "-" << c.finish << " @" << c.zoom;
    }
    OneBar b(3, 5);
    EXPECT_EQ(b.bar->offsetFromDocStartInDays(), 3);
    EXPECT_DOUBLE_EQ(b.bar->globalFrame().x, 618.0);
    EXPECT_DOUBLE_EQ(b.bar->globalFrame().width, 440.0);
}

TEST(ItemGeometry, FrameBackToDaysSnapsByTheStart)
{
    // The start rounds to the nearest day, with a half going up: 530 / 150 = 3.53 gives 4, and 520
    // / 150 = 3.47 gives 3. The length counts whole days from the width plus the 10-point gap: 575
    // + 10 is 3.9 days and stays 3, while 605 + 10 is 4.1 days and becomes 4. Rounding the right
    // end by itself would change a bar's length during a plain move.
    const struct {
        const char* name;
        TLRect frame;  // proposed, line coordinates
        int start, finish;
    } cases[] = {
        {"moved 80 points", {530, 0, 440, 44}, 4, 6},
        {"moved 70 points", {520, 0, 440, 44}, 3, 5},
        {"half a day in", {525, 0, 440, 44}, 4, 6},
        {"just less than half a day", {524.9, 0, 440, 44}, 3, 5},
        {"right end 0.9 day further", {450, 0, 440 + 135, 44}, 3, 5},
        {"right end 1.1 days further", {450, 0, 440 + 165, 44}, 3, 6},
        {"left end moved left", {300, 0, 590, 44}, 2, 5},
    };
    for (const auto& c : cases) {
        OneBar b(3, 5);
        b.bar->setFrameRect(c.frame);
        EXPECT_EQ(b.item->getStartDate(), day(c.start)) << c.name;
        EXPECT_EQ(b.item->getFinishDate(), day(c.finish)) << c.name;
    }
}

TEST(ItemGeometry, FinishBeforeStartChangesNothing)
{
    OneBar b(3, 5);
    // A negative width would put the finish before the start. The whole change is refused, so not
    // even a start date that is valid by itself is written.
    b.bar->setFrameRect({450, 0, -300, 44});
    EXPECT_EQ(b.item->getStartDate(), day(3));
    EXPECT_EQ(b.item->getFinishDate(), day(5));
}

TEST(ItemGeometry, OwnFrameRoundTripsAtEveryZoom)
{
    // From zoom 29 on, a one-day bar is below 5 points (140 / 29 = 4.8) and gets widened. At 365
    // its frame is 5 * 365 = 1825 line points, about 12 days, so reading the dates back has to
    // undo the widening or the item would grow each time its own frame is set.
    for (float zoom : {1.0f, 1.5f, 2.5f, 3.5f, 13.0f, 29.0f, 40.0f, 80.0f, 365.0f}) {
        for (int length : {0, 1, 4, 30}) {
            OneBar b(5, 5 + length, zoom);
            b.bar->setFrameRect(b.bar->frameRect());
            EXPECT_EQ(b.item->getStartDate(), day(5)) << zoom << " " << length;
            EXPECT_EQ(b.item->getFinishDate(), day(5 + length)) << zoom << " " << length;
            // A widened short bar moved by one day keeps its length.
            TLRect moved = b.bar->frameRect();
            // One day is 150 line points whatever the zoom, so the shift is not divided by it.
            moved.x += 150;
            b.bar->setFrameRect(moved);
            EXPECT_EQ(b.item->getStartDate(), day(6)) << zoom << " " << length;
            EXPECT_EQ(b.item->getFinishDate(), day(6 + length)) << zoom << " " << length;
        }
    }
}

TEST(ItemGeometry, DateWindow)
{
    // The window runs from 2000-01-01 to 2050-01-01, both ends allowed. The pair hi, lo passes
    // because the order of the two dates is not checked here; each one is just compared with the
    // window.
    constexpr int64_t lo = 946684800, hi = 2524608000;
    const struct {
        int64_t start, finish;
        bool ok;
    } cases[] = {
        {lo, hi, true},      {hi, lo, true},          {lo - 1, hi, false},
        {lo, hi + 1, false}, {lo, lo - 1, false},     {hi + 1, hi, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UITLItemView::validateStart(&c.start, &c.finish), c.ok) << c.start << " " << c.finish;
    // A missing start date counts as invalid even when the finish is within the window.
    EXPECT_FALSE(UITLItemView::validateStart(nullptr, &hi));

    OneBar b(3, 5);
    // Both setters drop a date outside the window and leave the item's old one in place.
    b.bar->setFinishDate(2524694400);  // 2050-01-02
    b.bar->setStartDate(946598400);    // 1999-12-31
    EXPECT_EQ(b.item->getStartDate(), day(3));
    EXPECT_EQ(b.item->getFinishDate(), day(5));
}

TEST(ItemGeometry, MoveBeforeTheWindowOnlyChangesTheFinish)
{
    Fixture f(946684800, 946684800 + 60 * kDay);  // the document starts on 2000-01-01
    f.clock.set(946684800 + 10 * kDay);
    auto* project = f.addProject();
    auto* item = new TLItem(project);
    item->setFinishDate(946684800 + 8 * kDay);
    item->setStartDate(946684800 + 3 * kDay);
    project->addChild(item);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    auto bar = f.bar(item);
    // The frame now starts at -150 / 150 = day -1, which lies before the window, so the start
    // stays at day 3. The unchanged width still means six days, so the finish becomes day -1 + 5 =
    // 4. The two dates are thus accepted or refused separately.
    bar->setFrameRect({-150, 0, bar->frameRect().width, 44});  // four days earlier
    EXPECT_EQ(item->getStartDate(), 946684800 + 3 * kDay);
    EXPECT_EQ(item->getFinishDate(), 946684800 + 4 * kDay);
}

TEST(ItemGeometry, DocumentEndGrowsByTheDaysOfOneScreenDay)
{
    // A screen day is 150 points and holds as many days as the zoom, rounded up: 3.2 gives 4.
    const struct {
        float zoom;
        int64_t days;  // kept after the item's finish
    } cases[] = {{1.0f, 1}, {3.2f, 4}, {10.0f, 10}};
    for (const auto& c : cases) {
        OneBar b(40, 41, c.zoom);
        const int64_t last = b.f.document.getFinishDate();
        const int64_t lastDay = (last - kD0) / kDay;
        // Move the bar so that it finishes on the document's last day.
        TLRect frame = b.bar->frameRect();
        // The bar lasts two days, so it has to start one day before the last. The bracket carries
        // over the offset between the frame and its start day, which is not zero for a widened
        // bar.
        frame.x = (lastDay - 1) * 150.0 + (frame.x - 40 * 150.0);
        b.bar->setFrameRect(frame);
        // The growth below means something only if the finish really landed on the old last day,
        // so the test stops here otherwise.
        ASSERT_EQ(b.item->getFinishDate(), last) << c.zoom;
        EXPECT_EQ(b.f.document.getFinishDate(), last + c.days * kDay) << c.zoom;
    }
}

TEST(ItemGeometry, IntersectionsAreClosedRangesOfDifferentItems)
{
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 1, 3);
    auto* b = f.addItem(project, 3, 4);
    auto* c = f.addItem(project, 4, 5);
    f.makeView();
    // Days 1-3 and 3-4 share day 3 and intersect; 1-3 and 4-5 merely touch. A bar never intersects
    // itself, although its range is the same.
    EXPECT_TRUE(f.bar(a)->isIntersectedWith(f.bar(b).get()));
    EXPECT_FALSE(f.bar(a)->isIntersectedWith(f.bar(c).get()));
    EXPECT_FALSE(f.bar(a)->isIntersectedWith(f.bar(a).get()));
}

TEST(ItemGeometry, FootnoteAndServiceControlThresholds)
{
    const struct {
        float zoom;
        bool footnote;
        bool handles;
        bool buttons;  // drawn
    } cases[] = {
        {1.0f, false, true, true},
        {2.3f, false, true, true},   // 60.9 points: just over the footnote width
        {2.4f, true, true, false},   // 58.3 points: just under
        {3.0f, true, true, false},   // 46.7 points
        {3.5f, true, false, false},  // exactly 40 points
        {4.0f, true, false, false},  // 35 points
    };
    // The width on screen is 140 / zoom. Handles need more than 40 points, so exactly 40 gives
    // none. The button objects exist whenever the handles do, but a footnote bar does not draw
    // them: 4 images are two handles and two buttons, 2 images the handles alone.
    for (const auto& c : cases) {
        OneBar b(5, 5, c.zoom);
        EXPECT_EQ(b.bar->isFootnote(), c.footnote) << c.zoom;
        const TLRect r = b.bar->globalFrame();
        EXPECT_TRUE(b.bar->mouseMoved({r.x + 1, r.y + 20})) << c.zoom;
        TLRecordingSurface surface;
        b.bar->drawServiceLayer(surface);
        EXPECT_EQ(b.bar->resizeDot_left() != nullptr, c.handles) << c.zoom;
        EXPECT_EQ(b.bar->plusButton() != nullptr, c.handles) << c.zoom;
        const auto images = surface.callsOf(TLRecordingSurface::Kind::DrawImage);
        EXPECT_EQ(images.size(), c.handles ? (c.buttons ? 4u : 2u) : 0u) << c.zoom;
        // The pointer leaves: the controls go at the next drawing.
        EXPECT_FALSE(b.bar->mouseMoved({r.x - 50, r.y - 50}));
        b.bar->drawServiceLayer(surface);
        EXPECT_EQ(b.bar->resizeDot_left(), nullptr);
    }
}

TEST(ItemGeometry, HoverAndServiceHitAreas)
{
    OneBar b(3, 5);
    const TLRect r = b.bar->globalFrame();  // (618, 80, 440, 44)
    // The bar is not highlighted yet, so its plain frame counts and 2 points past the right edge
    // miss. The order of these moves matters, since each one sets or clears the highlight that the
    // next one is tested against.
    EXPECT_FALSE(b.bar->mouseMoved({r.maxX() + 2, r.y + 10}));
    EXPECT_TRUE(b.bar->mouseMoved({r.x, r.y}));
    // Highlighted, the area reaches 4 points further up and down and 5 right.
    EXPECT_TRUE(b.bar->mouseMoved({r.maxX() + 2, r.y - 3}));
    EXPECT_FALSE(b.bar->mouseMoved({r.maxX() + 6, r.y}));
    EXPECT_EQ(b.bar->findTouchableAtPoint({r.x, r.y}), b.bar.get());
    EXPECT_EQ(b.bar->findTouchableAtPoint({r.maxX(), r.y}), nullptr);

    // The move past the edge cleared the highlight. It has to be set again before drawing, or no
    // controls would be made.
    EXPECT_TRUE(b.bar->mouseMoved({r.x + 100, r.y + 10}));
    TLRecordingSurface surface;
    b.bar->drawServiceLayer(surface);
    auto* plus = b.bar->plusButton();
    ASSERT_TRUE(plus);
    // 18-point images at the bar's right end, 5 points out above and below.
    EXPECT_EQ(plus->frameRect(), TLRect(r.maxX() - 18, r.y - 5, 18, 18));
    EXPECT_EQ(b.bar->connectButton()->frameRect(), TLRect(r.maxX() - 18, r.maxY() - 18 + 5, 18, 18));
    const TLRect left = b.bar->resizeDot_left()->prepareFrame();
    const TLRect right = b.bar->resizeDot_right()->prepareFrame();
    EXPECT_EQ(left.y, r.y + 22 - 8);
    EXPECT_EQ(right.x - left.x, r.width - 6 - 7 - 5);
    // Both button points lie 4 points outside the bar's own frame, so the service lookup has to go
    // by the controls' frames. Over the bar but off the controls it finds nothing.
    EXPECT_EQ(b.bar->findTouchableServiceAtPoint({r.maxX() - 9, r.y - 4}), plus);
    EXPECT_EQ(b.bar->findTouchableServiceAtPoint({r.maxX() - 9, r.maxY() + 4})->type(), TLTouchableType::ConnectButton);
    EXPECT_EQ(b.bar->findTouchableServiceAtPoint({left.x + 1, left.y + 1})->type(), TLTouchableType::ResizeHandle);
    EXPECT_EQ(b.bar->findTouchableServiceAtPoint({left.x - 1, left.y + 1}), nullptr);
    EXPECT_EQ(b.bar->findTouchableServiceAtPoint({r.x + 200, r.y + 20}), nullptr);
}

TEST(ItemGeometry, ControlPlacesFromAGivenBarFrame)
{
    // A bar whose view frame is (100, 50, 200, 44), buttons 16 points square.
    Fixture f;
    // Buttons take their size from their image, so 16-point images move the left edge to 16 points
    // before the bar's right end. The buttons are built directly here, without a hover or a
    // drawing.
    f.images.add("floating_plus", {16, 16});
    f.images.add("connector_icon", {16, 16});
    auto* project = f.addProject();
    auto* item = f.addItem(project, 0, 1);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    auto bar = f.bar(item);
    UITLActionButton plus(bar.get(), TLTouchableType::AddItemButton);
    UITLActionButton connect(bar.get(), TLTouchableType::ConnectButton);
    const TLRect b = bar->globalFrame();
    EXPECT_EQ(plus.frameRect(), TLRect(b.maxX() - 16, b.y - 5, 16, 16));
    EXPECT_EQ(connect.frameRect(), TLRect(b.maxX() - 16, b.maxY() - 16 + 5, 16, 16));
    EXPECT_EQ(plus.findTouchableAtPoint({b.maxX() - 16, b.y - 5}), &plus);
    // The left and top edges belong to the button, the right edge does not.
    EXPECT_EQ(plus.findTouchableAtPoint({b.maxX(), b.y - 5}), nullptr);
    EXPECT_EQ(plus.findTouchableAtPoint({b.maxX() - 16, b.y - 5.5}), nullptr);
}

TEST(ItemGeometry, ReparentingMovesTheCacheEntry)
{
    Fixture f;
    auto* project = f.addProject();
    auto* item = f.addItem(project, 2, 4);
    f.makeView();
    auto bar = f.bar(item);
    ASSERT_TRUE(bar);
    f.view->_itemsCache().addFootnote(item->getID());
    auto* second = f.row().addLine();
    // The local shared pointer keeps the bar alive between leaving the first line and joining the
    // second.
    f.row().lines()[0]->removeItem(bar.get());
    second->addItem(bar);
    EXPECT_EQ(f.bar(item), bar);
    // A footnote is lost with the move and comes back when the bar draws again.
    EXPECT_EQ(f.view->_itemsCache().footnoteIndex(item->getID()), -1);
}

}  // namespace
