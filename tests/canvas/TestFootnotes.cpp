#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/ITLFoundationHost.h"
#include "canvas/UITLDrawableFoundation.h"
#include "canvas/UITLFootenotesView.h"
#include "canvas/UITLItemsLine.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;
using Kind = TLRecordingSurface::Kind;

namespace {

TEST(ItemsCache, FootnoteNumbersArePositions)
{
    Fixture f;
    f.makeView();
    auto& cache = f.view->_itemsCache();
    int updates = 0;
    auto token = f.notifications.addObserver(kNotificationFootnoteUpdate, &cache,
                                             [&](const TLNotification&) { ++updates; });
    EXPECT_EQ(cache.footnoteIndex("A"), -1);
    EXPECT_EQ(cache.addFootnote("A"), 0);
    EXPECT_EQ(cache.addFootnote("B"), 1);
    EXPECT_EQ(cache.addFootnote("C"), 2);
    EXPECT_EQ(updates, 0);  // handed to the main queue
    f.scheduler.runMainQueue();
    EXPECT_EQ(updates, 3);  // one posting per change
    EXPECT_EQ(cache.addFootnote("B"), 1);  // present: nothing posted
    f.scheduler.runMainQueue();
    EXPECT_EQ(updates, 3);
    cache.removeFootnote("A");
    EXPECT_EQ(cache.footnoteIndex("B"), 0);
    EXPECT_EQ(cache.footnoteIndex("C"), 1);
    cache.removeFootnote("nothing");  // posts also for an absent ID
    f.scheduler.runMainQueue();
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(cache.footnotes(), (std::vector<std::string>{"B", "C"}));
}

TEST(ItemsCache, RemovingAnItemDropsItsFootnoteAndSaysSoAtOnce)
{
    Fixture f;
    auto* project = f.addProject();
    auto* item = f.addItem(project, 1, 2);
    f.makeView();
    auto& cache = f.view->_itemsCache();
    int modified = 0;
    auto token = f.notifications.addObserver(kNotificationFootnotesCacheModified, &cache,
                                             [&](const TLNotification&) { ++modified; });
    cache.addFootnote(item->getID());
    cache.cacheItemRemove(item->getID());
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(cache.cacheItemFind(item->getID()), nullptr);
    EXPECT_TRUE(cache.footnotes().empty());
}

// Identifiers as long as the ones items get, so that they live outside
// the entry.
std::string longID(int n)
{
    return "2C6F3A1E-9B4D-4E27-A1C8-" + std::to_string(100000000000 + n);
}

TEST(ItemsCache, EntriesKeptThroughAMassRemovalOutliveTheOldList)
{
    Fixture f;
    f.makeView();
    auto& cache = f.view->_itemsCache();
    std::vector<std::string> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(longID(i));
    std::vector<uint64_t> sequences;
    cache.applyFootnoteChanges({}, std::vector<std::string_view>(ids.begin(), ids.end()), sequences);
    ASSERT_EQ(sequences.size(), ids.size());

    // Seven of ten go in one batch, which makes the list afresh; the old
    // one is freed once the queue runs.
    std::vector<uint64_t> removed;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 3 == 1)
            expected.push_back(ids[i]);
        else
            removed.push_back(sequences[i]);
    }
    const std::string fresh = longID(50);
    std::vector<uint64_t> added;
    cache.applyFootnoteChanges(removed, {fresh}, added);
    expected.push_back(longID(50));
    f.scheduler.runMainQueue();
    ASSERT_EQ(cache.footnotes(), expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(cache.footnoteIndex(expected[i]), static_cast<int32_t>(i));
    EXPECT_EQ(cache.footnoteIndex(ids[0]), -1);
    EXPECT_EQ(cache.footnoteSequence(longID(50)), static_cast<int64_t>(added.at(0)));
    EXPECT_EQ(cache.addFootnote(ids[4]), 1);  // present
    cache.removeFootnote(ids[4]);
    EXPECT_EQ(cache.footnoteIndex(ids[7]), 1);

    // Emptied at once, then filled again.
    cache.removeAllFootnotes();
    EXPECT_EQ(cache.footnoteCount(), 0u);
    f.scheduler.runMainQueue();
    EXPECT_TRUE(cache.footnotes().empty());
    EXPECT_FALSE(cache.hasFootnoteSequence(added.at(0)));
    EXPECT_EQ(cache.addFootnote(ids[7]), 0);
    EXPECT_EQ(cache.addFootnote(ids[1]), 1);
    EXPECT_EQ(cache.footnotes(), (std::vector<std::string>{ids[7], ids[1]}));
}

class FakeFoundationHost : public ITLFoundationHost {
public:
    TLRect container{0, 0, 1400, 900};
    TLRect scroll{0, 0, 1400, 900};
    bool hidden = false;
    int stripRedraws = 0;

    TLRect containerBounds() const override { return container; }
    TLRect scrollViewFrame() const override { return scroll; }
    void setScrollViewFrame(const TLRect& frame) override { scroll = frame; }
    void setFootnotesHidden(bool h) override { hidden = h; }
    void footnotesNeedDisplay() override { ++stripRedraws; }
};

TEST(FootnotesStrip, ComesWithTheFirstFootnoteAndGoesWithTheLast)
{
    Fixture f;
    auto* project = f.addProject();
    f.addItem(project, 1, 1, "Short");
    f.makeView({0, 0, 1400, 900});
    f.host.superview.width = 0;
    f.view->setZoom(1.0f);
    FakeFoundationHost host;
    UITLDrawableFoundation foundation(f.view.get(), &host);
    EXPECT_TRUE(host.hidden);
    foundation.viewDidMoveToSuperview();
    EXPECT_EQ(host.scroll.height, 900.0);

    // Narrow at zoom 3: drawing registers the footnote, the strip follows
    // on the main queue.
    f.view->setZoom(3.0f);
    TLRecordingSurface surface;
    f.view->drawRect(surface, f.view->boundsRect());
    EXPECT_TRUE(host.hidden);
    f.scheduler.runMainQueue();
    EXPECT_FALSE(host.hidden);
    EXPECT_EQ(host.scroll.height, 840.0);
    EXPECT_EQ(f.view->frame().height, 840.0);

    f.view->setZoom(1.0f);
    f.view->drawRect(surface, f.view->boundsRect());
    f.scheduler.runMainQueue();
    EXPECT_TRUE(host.hidden);
    EXPECT_EQ(host.scroll.height, 900.0);
    EXPECT_EQ(f.view->frame().height, 900.0);
}

TEST(FootnotesStrip, ContainerHandsItsNewSizeToTheCanvas)
{
    Fixture f;
    f.addItem(f.addProject(), 1, 1, "Short");
    f.makeView({0, 0, 1400, 900});
    f.host.superview.width = 0;
    FakeFoundationHost host;
    host.scroll.height = 840;
    UITLDrawableFoundation foundation(f.view.get(), &host);
    f.view->setFrameSize({1400, 840});
    // A taller container gives the canvas that height, whatever the
    // scroll view's frame is at this moment.
    foundation.setFrameSize({1400, 1000});
    EXPECT_EQ(f.view->frame().height, 1000.0);
}

TEST(FootnotesStrip, ContainerLowerThanTheStripLeavesNoNegativeHeight)
{
    Fixture f;
    f.makeView({0, 0, 400, 40});
    FakeFoundationHost host;
    host.container = {0, 0, 400, 40};
    host.scroll = {0, 0, 400, 40};
    UITLDrawableFoundation foundation(f.view.get(), &host);
    f.view->_itemsCache().addFootnote("X");
    foundation.updateFootnotes();
    EXPECT_EQ(host.scroll.height, 0.0);
    EXPECT_GE(f.view->frame().height, 0.0);
}

TEST(FootnotesStrip, DrawsBadgesAndTitlesAndWraps)
{
    Fixture f;
    auto* project = f.addProject("P", TLColor(0.0f, 0.5f, 0.0f, 1.0f));
    // The fake measurer makes 11-point text 5.5 points per character.
    auto* a = f.addItem(project, 1, 1, std::string(100, 'a'));  // 550 points: capped at 300
    auto* b = f.addItem(project, 3, 3, std::string(20, 'b'));   // 110 points
    auto* c = f.addItem(project, 5, 5, std::string(20, 'c'));
    f.makeView();
    const std::vector<std::string> notes{a->getID(), "gone", b->getID(), c->getID()};
    TLRecordingSurface surface;
    // 10 + 20 + 3 + 300 + 10 = 343, then 343 + 23 + 110 = 476 fits in 500,
    // and the third, reaching 619, wraps.
    UITLFootenotesView::drawNotes(surface, notes, TLRect(0, 0, 500, 60), f.view.get());
    const auto texts = surface.callsOf(Kind::DrawText);
    ASSERT_EQ(texts.size(), 6u);  // the missing bar is skipped
    EXPECT_EQ(texts[0].text, u"#1");
    EXPECT_EQ(texts[0].rect, TLRect(10, 8, 20, 16));
    EXPECT_EQ(texts[1].rect, TLRect(33, 8, 300, 16));
    EXPECT_EQ(texts[1].textStyle.color, TLDrawColor::grey(112.0 / 255.0));
    EXPECT_EQ(texts[2].text, u"#3");  // numbers are positions in the list
    EXPECT_EQ(texts[2].rect.x, 343.0);
    EXPECT_EQ(texts[4].text, u"#4");
    EXPECT_EQ(texts[4].rect, TLRect(10, 30, 20, 16));
    const auto badges = surface.callsOf(Kind::FillPath);
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(badges[0].path, TLPath::roundedRect(TLRect(10, 10, 20, 12), 4, 4));
    EXPECT_EQ(badges[0].state.fillColor, TLDrawColor::rgb(0, 0.5, 0, 1));

    UITLFootenotesView strip(TLRect(0, 840, 1400, 60), f.view.get());
    TLRecordingSurface stripSurface;
    strip.drawRect(stripSurface, strip.bounds());
    const auto fills = stripSurface.callsOf(Kind::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].state.fillColor, TLDrawColor::grey(241.0 / 255.0));
}

TEST(FootnotesStrip, RedrawsWhenTheCacheChanges)
{
    Fixture f;
    f.makeView();
    UITLFootenotesView strip(TLRect(0, 840, 1400, 60), f.view.get());
    int redraws = 0;
    strip.setNeedsDisplayHandler([&] { ++redraws; });
    f.view->_itemsCache().cacheItemRemove("X");
    EXPECT_EQ(redraws, 1);
}

}  // namespace

namespace {
// What drawing every bar in order would make of the list: each bar adds
// itself when it is a footnote and withdraws otherwise.
void drawEveryBar(UITLDrawableDocumentView& view, std::vector<std::string>& list)
{
    for (const auto& row : view.projectViews())
        for (const auto& line : row->lines())
            for (const auto& bar : line->itemViews()) {
                const std::string& id = bar->kernelItem()->getID();
                const auto at = std::find(list.begin(), list.end(), id);
                if (bar->isFootnote() && at == list.end())
                    list.push_back(id);
                else if (!bar->isFootnote() && at != list.end())
                    list.erase(at);
            }
}

void fillPlan(Fixture& f)
{
    // Lengths from 0 to 11 days, so every zoom step moves some bars over
    // the footnote width; several lines per row.
    for (int p = 0; p < 3; ++p) {
        auto* project = f.addProject("P" + std::to_string(p));
        for (int i = 0; i < 40; ++i) {
            const int start = (i * 7 + p * 3) % 70;
            f.addItem(project, start, start + (i * 5 + p) % 12, "I" + std::to_string(p) + "-" + std::to_string(i));
        }
    }
}
}  // namespace

TEST(FootnoteNumbers, FollowDrawingOrderThroughZoomsWhateverIsDrawn)
{
    Fixture f;
    fillPlan(f);
    f.makeView();
    f.host.superview.width = 0;
    std::vector<std::string> expected;
    // Only a corner is drawn each time: bars far from it keep their
    // footnotes right all the same.
    const TLRect corner(0, 0, 200, 150);
    // 0.1 leaves no footnote at all, so the whole list goes at once, and
    // comes back in drawing order.
    bool emptied = false;
    for (float zoom : {1.0f, 2.5f, 6.0f, 3.0f, 1.5f, 9.0f, 2.4f, 1.0f, 12.0f, 0.1f, 9.0f, 0.1f, 2.4f}) {
        const bool had = !expected.empty();
        f.view->setZoom(zoom);
        TLRecordingSurface surface;
        f.view->drawRect(surface, corner);
        drawEveryBar(*f.view, expected);
        emptied = emptied || (had && expected.empty());
        ASSERT_EQ(f.view->_itemsCache().footnotes(), expected) << "zoom " << zoom;
        for (const std::string& id : expected)
            EXPECT_EQ(f.view->_itemsCache().footnoteIndex(id),
                      std::find(expected.begin(), expected.end(), id) - expected.begin());
    }

    EXPECT_TRUE(emptied);

    // Out and back in again: the numbering is that of a fresh layout.
    auto titles = [](Fixture& x) {
        std::vector<std::string> out;
        for (const std::string& id : x.view->_itemsCache().footnotes())
            out.push_back(x.document.getItemsGraph()->findItem(id)->getTitle());
        return out;
    };
    TLRecordingSurface surface;
    Fixture fresh;
    fillPlan(fresh);
    fresh.makeView();
    fresh.host.superview.width = 0;
    fresh.view->setZoom(3.0f);
    fresh.view->drawRect(surface, corner);
    Fixture zoomed;
    fillPlan(zoomed);
    zoomed.makeView();
    zoomed.host.superview.width = 0;
    for (float zoom : {3.0f, 8.0f, 3.0f}) {
        zoomed.view->setZoom(zoom);
        zoomed.view->drawRect(surface, corner);
    }
    EXPECT_FALSE(titles(fresh).empty());
    EXPECT_EQ(titles(zoomed), titles(fresh));

    // Each change of the list is announced once per drawing, not per bar.
    int updates = 0;
    auto token = f.notifications.addObserver(kNotificationFootnoteUpdate, &f.view->_itemsCache(),
                                             [&](const TLNotification&) { ++updates; });
    f.scheduler.runMainQueue();
    updates = 0;
    f.view->setZoom(1.0f);
    f.view->drawRect(surface, corner);
    f.view->drawRect(surface, corner);
    f.scheduler.runMainQueue();
    EXPECT_EQ(updates, 1);
}

TEST(FootnoteNumbers, FollowLengthChangesAndLineHopsWhateverIsDrawn)
{
    // The canvas keeps its list of bars by length between drawings and
    // mends it: bars changing length from the middle of a run of equal
    // lengths, several at once, and bars moving to other lines.
    Fixture f;
    fillPlan(f);
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(3.0f);
    const TLRect corner(0, 0, 200, 150);
    TLRecordingSurface surface;
    f.view->drawRect(surface, corner);
    std::vector<std::string> expected;
    drawEveryBar(*f.view, expected);
    ASSERT_EQ(f.view->_itemsCache().footnotes(), expected);

    std::vector<std::shared_ptr<UITLItemView>> bars;
    for (std::size_t r = 0; r < 3; ++r)
        for (const auto& bar : f.row(r).itemViews())
            bars.push_back(bar);
    ASSERT_GE(bars.size(), 100u);
    auto setLength = [&](std::size_t index, int64_t days) {
        UITLItemView& bar = *bars[index];
        bar.setFinishDate(bar.startDate() + days * kDay);
        bar.updateGeometry();
    };
    struct Change {
        std::vector<std::pair<std::size_t, int64_t>> lengths;
        float zoom;
    };
    const Change changes[] = {
        {{{17, 0}}, 3.0f},
        {{{5, 11}}, 3.0f},
        {{{33, 0}, {34, 0}, {60, 1}}, 3.0f},
        {{{90, 6}, {17, 2}}, 2.0f},
        {{{5, 0}, {61, 0}, {62, 0}, {63, 9}}, 3.0f},
    };
    int step = 0;
    for (const Change& change : changes) {
        for (const auto& [index, days] : change.lengths)
            setLength(index, days);
        f.view->setZoom(change.zoom);
        f.view->drawRect(surface, corner);
        drawEveryBar(*f.view, expected);
        ASSERT_EQ(f.view->_itemsCache().footnotes(), expected) << "change " << step;
        ++step;
    }
    // A bar moving to another line of its row changes the drawing order of
    // what joins the list next.
    UITLProjectView& row = f.row(1);
    const auto moved = row.lines().front()->itemViews().front();
    row.applyLine(row.addLine(), moved);
    f.view->setZoom(1.0f);
    f.view->drawRect(surface, corner);
    drawEveryBar(*f.view, expected);
    f.view->setZoom(4.0f);
    f.view->drawRect(surface, corner);
    drawEveryBar(*f.view, expected);
    EXPECT_EQ(f.view->_itemsCache().footnotes(), expected);
}

TEST(FootnoteNumbers, BarTakenOffItsLineIsForgotten)
{
    // The canvas's own list of bars must not keep one that is gone: the
    // next zoom change would reach it (AddressSanitizer shows it).
    Fixture f;
    auto* project = f.addProject();
    auto* a = f.addItem(project, 1, 1, "A");
    auto* b = f.addItem(project, 3, 3, "B");
    f.makeView();
    f.host.superview.width = 0;
    f.view->setZoom(3.0f);
    TLRecordingSurface surface;
    f.view->drawRect(surface, f.view->boundsRect());
    ASSERT_EQ(f.view->_itemsCache().footnotes().size(), 2u);
    {
        auto bar = f.bar(a);
        dynamic_cast<UITLItemsLine*>(bar->parent())->removeItem(bar.get());
    }
    f.view->setZoom(1.0f);
    f.view->drawRect(surface, f.view->boundsRect());
    f.view->setZoom(3.0f);
    f.view->drawRect(surface, f.view->boundsRect());
    // Its entry is the cache's to drop (cacheItemRemove); the bars left
    // keep theirs.
    EXPECT_GE(f.view->_itemsCache().footnoteIndex(b->getID()), 0);
}
