#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include "SidePanelTestSupport.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "panels/UITLEditPanelSegment.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtTextMeasurer.h"

using namespace canvastest;
using namespace panelstest;

namespace {

// A window's content: a plain canvas pane and the side panel, with a
// project page that records what it is handed.
struct Panel : PanelFixture {
    // Has to be declared before split, whose initialiser uses it; members are built in the order
    // they are declared.
    QWidget* pane = new QWidget;
    UITLDocumentSplitView split{view.get(), pane};
    // Rows handed to the project page, oldest first. Its length tells whether the page was told
    // again or merely shown again.
    std::vector<UITLProjectView*> projectsShown;
    QWidget* projectPage = new QWidget;

    Panel()
    {
        projectPage->setObjectName("projectPage");
        panel()->setProjectEditPanel(projectPage, [this](UITLProjectView* row) { projectsShown.push_back(row); });
        split.resize(1000, 600);
        split.show();
        // Lets the layout settle, so that the tests read final sizes and positions.
        QApplication::processEvents();
    }
    UITLEditPanel* panel() const { return split.editPanel(); }
    UITLEditPanelSegment* segments() const { return panel()->segments(); }
    UITLItemEditPanel* itemPage() const { return panel()->itemEditPanel(); }
    // A null object stands for a cleared selection, which is posted without any user info.
    // Otherwise the object travels as an ITouchable pointer, whatever it really is.
    void select(ITouchable* object)
    {
        if (object)
            post(kShowItemEditPanel, "ITEM_EDIT_OBJECT", object);
        else
            notifications.post(kShowItemEditPanel, canvasObject());
    }
    // Empty means more than the placeholder being shown: both segments must be disabled too, so
    // that a click cannot bring a page back.
    bool empty() const
    {
        return panel()->shownPage() == panel()->noItemsField() && !segments()->isSegmentEnabled(0) &&
               !segments()->isSegmentEnabled(1);
    }
    void clickSegment(int s)
    {
        // Asks the control for the segment's own rectangle and clicks its centre, so the helper
        // keeps working when the panel's width changes.
        const QRectF r = UITLEditPanelSegment::fillRect(s, 2, segments()->width(), segments()->height());
        QTest::mouseClick(segments(), Qt::LeftButton, {}, r.center().toPoint());
    }
};

TEST(SidePanel, SelectionPicksThePageAndTheSegments)
{
    Panel f;
    EXPECT_TRUE(f.split.floatingPanelVisible());
    EXPECT_TRUE(f.empty());

    UITLItemView* bar = f.barOf(f.first);
    // Selecting a bar enables both segments, because an item also has a project to show. Selecting
    // a row, further down, enables only the project segment.
    f.select(bar);
    EXPECT_EQ(f.panel()->shownPage(), f.itemPage());
    EXPECT_EQ(f.segments()->selectedSegment(), 0);
    EXPECT_TRUE(f.segments()->isSegmentEnabled(0));
    EXPECT_TRUE(f.segments()->isSegmentEnabled(1));
    EXPECT_EQ(f.itemPage()->activeItem(), bar);
    // The project page is told the item's project, for the other segment.
    ASSERT_EQ(f.projectsShown.size(), 1u);
    EXPECT_EQ(f.projectsShown.back(), &f.row());
    EXPECT_EQ(f.panel()->shownPage()->geometry(), f.panel()->editPanelFrame());
    EXPECT_EQ(f.panel()->editPanelFrame().top(), UITLEditPanel::kSegmentHeight);

    f.select(&f.row());
    EXPECT_EQ(f.panel()->shownPage(), f.projectPage);
    EXPECT_EQ(f.segments()->selectedSegment(), 1);
    EXPECT_FALSE(f.segments()->isSegmentEnabled(0));
    EXPECT_TRUE(f.segments()->isSegmentEnabled(1));
    // The item page keeps what it showed last.
    EXPECT_EQ(f.itemPage()->activeItem(), bar);
    // Segment 0 is disabled while a project is selected, so this click must change nothing.
    f.clickSegment(0);
    EXPECT_EQ(f.panel()->shownPage(), f.projectPage);

    // A new bar brings the panel back to the item segment, although the project segment was
    // selected before.
    f.select(f.barOf(f.second));
    EXPECT_TRUE(f.segments()->isSegmentEnabled(0));
    EXPECT_EQ(f.segments()->selectedSegment(), 0);

    // A cleared selection keeps the selected segment and tells no page.
    f.select(nullptr);
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(f.segments()->selectedSegment(), 0);
    EXPECT_EQ(f.itemPage()->activeItem(), f.barOf(f.second));
    // Both segments are disabled now, so the click cannot replace the placeholder with the project
    // page.
    f.clickSegment(1);
    EXPECT_TRUE(f.empty());
}

TEST(SidePanel, SegmentsSwitchPagesWithoutReloadingTheItemPage)
{
    Panel f;
    f.select(f.barOf(f.first));
    f.clickSegment(1);
    EXPECT_EQ(f.panel()->shownPage(), f.projectPage);
    EXPECT_EQ(f.segments()->selectedSegment(), 1);
    {
        // The braces end the transaction object before the segment is clicked.
        TLUndoTransactionProxy step(f.document.getUndoManager());
        f.first->setTitle("Changed meanwhile");
    }
    f.clickSegment(0);
    EXPECT_EQ(f.panel()->shownPage(), f.itemPage());
    // The title was changed while the item page was hidden, yet the field keeps the old text:
    // switching segments only swaps the visible page. The project page is not handed its row a
    // second time either.
    EXPECT_EQ(f.itemPage()->titleField()->text(), "Design");
    EXPECT_EQ(f.projectsShown.size(), 1u);
}

TEST(SidePanel, HiddenPanelOpensForASelectionButNotForAClearedOne)
{
    Panel f;
    // The panel starts out visible, so the first toggle hides it.
    f.split.toggle();
    EXPECT_FALSE(f.split.floatingPanelVisible());
    // The hidden panel still takes in the cleared selection and empties itself; it just does not
    // open for it.
    f.select(nullptr);
    EXPECT_FALSE(f.split.floatingPanelVisible());
    EXPECT_TRUE(f.empty());
    f.select(f.barOf(f.first));
    EXPECT_TRUE(f.split.floatingPanelVisible());
    EXPECT_EQ(f.panel()->shownPage(), f.itemPage());
    EXPECT_EQ(f.segments()->selectedSegment(), 0);
    // Shown, a cleared selection leaves it shown.
    f.select(nullptr);
    EXPECT_TRUE(f.split.floatingPanelVisible());
}

TEST(SidePanel, PanelKeepsItsWidthAndTheCanvasTakesTheRest)
{
    Panel f;
    // Goes both narrower and wider, to show that the panel takes no share of the change: the
    // pane's width is always the window's less kPanelWidth.
    for (const int width : {1000, 700, 1400}) {
        f.split.resize(width, 600);
        QApplication::processEvents();
        EXPECT_EQ(f.panel()->parentWidget()->width(), UITLDocumentSplitView::kPanelWidth);
        EXPECT_EQ(f.split.panelLeft(), width - UITLDocumentSplitView::kPanelWidth);
        EXPECT_EQ(f.pane->width(), width - UITLDocumentSplitView::kPanelWidth);
    }
    // Hiding the panel gives its whole width to the pane, 1400 in all, and showing it again takes
    // the same amount back.
    f.split.toggle();
    QApplication::processEvents();
    EXPECT_EQ(f.pane->width(), 1400);
    f.split.toggle();
    QApplication::processEvents();
    EXPECT_EQ(f.pane->width(), 1400 - UITLDocumentSplitView::kPanelWidth);
}

TEST(SidePanel, RemovalEmptiesThePanel)
{
    // Each notification is tried with the item page and with the project page showing, so either
    // one empties the panel whichever page is up.
    for (const char* name : {kItemRemoved, kProjectRemoved}) {
        SCOPED_TRACE(name);
        Panel f;
        f.select(f.barOf(f.first));
        f.post(name, "ITEM_OBJECT", f.barOf(f.first));
        EXPECT_TRUE(f.empty());
        f.select(&f.row());
        f.post(name, "PROJECT_OBJECT", &f.row());
        EXPECT_TRUE(f.empty());
    }
    // Deleting from the item page goes through the same notification.
    Panel f;
    f.select(f.barOf(f.first));
    // The page's own delete action empties the panel and takes one of the project's two items
    // away; a single undo restores it.
    f.itemPage()->onDeleteItem();
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(f.project->getItems().size(), 1u);
    f.history().undo();
    EXPECT_EQ(f.project->getItems().size(), 2u);
}

TEST(SidePanel, AnotherWindowsNotificationsChangeNothing)
{
    Panel f;
    // The second window shares the notification centre with the first but has a canvas object of
    // its own, and the sender is what tells them apart.
    OtherWindow other(f);
    f.split.toggle();
    const void* elsewhere = other.canvasObject();
    // The panel was hidden just before, so a selection meant for the other window would show up
    // here as the panel opening.
    f.notifications.post(kShowItemEditPanel, elsewhere, TLUserInfo{{"ITEM_EDIT_OBJECT", other.bar()}});
    EXPECT_FALSE(f.split.floatingPanelVisible());
    EXPECT_TRUE(f.empty());

    f.split.toggle();
    f.select(f.barOf(f.first));
    f.notifications.post(kShowItemEditPanel, elsewhere);
    // Carries this window's own selected bar but the other window's sender. The panel must go by
    // the sender and keep the bar on show.
    f.notifications.post(kItemRemoved, elsewhere, TLUserInfo{{"ITEM_OBJECT", f.barOf(f.first)}});
    f.notifications.post(kProjectRemoved, elsewhere);
    EXPECT_EQ(f.panel()->shownPage(), f.itemPage());
    EXPECT_EQ(f.itemPage()->activeItem(), f.barOf(f.first));
}

TEST(SidePanel, SelectionArrivesAsATouchableOrAsTheBarOrRowItself)
{
    Panel f;
    // Posts directly instead of using select(), which would turn every object into an ITouchable
    // pointer and hide the difference being tested.
    f.post(kShowItemEditPanel, "ITEM_EDIT_OBJECT", static_cast<ITouchable*>(f.barOf(f.first)));
    EXPECT_EQ(f.panel()->shownPage(), f.itemPage());
    f.post(kShowItemEditPanel, "ITEM_EDIT_OBJECT", &f.row());
    EXPECT_EQ(f.panel()->shownPage(), f.projectPage);
    // The document view is touchable but is neither a bar nor a row, so the panel treats it like a
    // cleared selection.
    f.post(kShowItemEditPanel, "ITEM_EDIT_OBJECT", static_cast<ITouchable*>(f.view.get()));
    EXPECT_TRUE(f.empty());
}

TEST(SidePanel, SegmentGeometry)
{
    // Two segments on a width of 240 get 120 each. The first outline is one wider than its fill,
    // 121, and so reaches over the border to its neighbour; the last has no neighbour and stays at
    // 120.
    struct Case {
        int segment;
        double fillLeft, fillWidth, strokeWidth;
    };
    for (const Case c : {Case{0, 0, 120, 121}, Case{1, 120, 120, 120}}) {
        SCOPED_TRACE(c.segment);
        const QRectF fill = UITLEditPanelSegment::fillRect(c.segment, 2, 240, 23);
        const QRectF stroke = UITLEditPanelSegment::strokeRect(c.segment, 2, 240, 23);
        EXPECT_DOUBLE_EQ(fill.left(), c.fillLeft);
        EXPECT_DOUBLE_EQ(fill.width(), c.fillWidth);
        EXPECT_DOUBLE_EQ(fill.height(), 23);
        EXPECT_DOUBLE_EQ(stroke.left(), c.fillLeft);
        EXPECT_DOUBLE_EQ(stroke.width(), c.strokeWidth);
    }
    // An odd width is split in single precision.
    EXPECT_DOUBLE_EQ(UITLEditPanelSegment::fillRect(1, 3, 100, 23).left(), static_cast<double>(100.0f / 3.0f));

    // The checks above use static functions and need no application; the widget below does.
    ensureApplication();
    UITLEditPanelSegment control;
    control.resize(240, 23);
    control.setSelectedSegment(1);
    const QImage picture = control.grab().toImage();
    // Samples the middle of each half, x = 60 and x = 180, near the top: the unselected one is
    // light and the selected one blue. The two samples after that are the outer border columns,
    // whose colour also depends on which segment is selected.
    EXPECT_EQ(QColor(picture.pixel(60, 4)), QColor(251, 251, 251));
    EXPECT_EQ(QColor(picture.pixel(180, 4)), QColor(67, 153, 250));
    EXPECT_EQ(QColor(picture.pixel(239, 12)), QColor(23, 159, 226));
    EXPECT_EQ(QColor(picture.pixel(0, 12)), QColor(191, 196, 201));
}

// The panel beside a real canvas in its three states, left in the build
// folder to be looked at.
TEST(SidePanel, PicturesOfTheThreeStates)
{
    PanelFixture f;
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    f.first->setNotes("Sketch the screens, then review them with the team.");
    TLPlatformServices services = f.services();
    // The view gets real text measuring and real images in place of the fixture's services, so the
    // pictures look as they would on screen. Both objects are locals, which matters at the end of
    // the test.
    services.textMeasurer = &measurer;
    services.images = &images;
    f.view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, 1000, 640));
    f.view->setLocalizer([](const std::string& key) -> std::string {
        static const std::map<std::string, std::string> texts{
            {"S_ITEM", "Item"}, {"S_PROJECT", "Project"}, {"S_NO_ITEMS_SELECTED", "Nothing selected"},
            {"S_ITEM_TITLE", "Title"}, {"S_ITEM_NOTES", "Notes"}, {"S_ITEM_START", "Start"},
            {"S_ITEM_FINISH", "Finish"}, {"S_DELETE_ITEM", "Delete Item"}};
        const auto it = texts.find(key);
        // A key missing from the table gives an empty text instead of the key itself.
        return it == texts.end() ? std::string() : it->second;
    });
    f.view->setKernelDocument(&f.document);
    auto* canvasPane = new UITLDrawableFoundationWidget(f.view.get(), &images);
    {
        UITLDocumentSplitView split(f.view.get(), canvasPane);
        split.resize(1100, 640);
        split.show();
        f.view->prepareUI();
        f.view->fitDocument();
        QApplication::processEvents();

        const QString folder = QDir::currentPath();
        // Handles waiting events before grabbing, so the picture shows the state just posted. It
        // returns the image as well, for the colour checks below.
        const auto shoot = [&](const char* name) {
            QApplication::processEvents();
            const QImage picture = split.grab().toImage();
            EXPECT_TRUE(picture.save(folder + "/side-panel-" + name + ".png"));
            return picture;
        };
        const QImage empty = shoot("empty");
        const auto show = [&](ITouchable* object) {
            f.notifications.post(kShowItemEditPanel, f.canvasObject(), TLUserInfo{{"ITEM_EDIT_OBJECT", object}});
        };
        show(f.barOf(f.first));
        const QImage item = shoot("item");
        show(&f.row());
        const QImage project = shoot("project");

        // The selected segment's blue sits over the item half, then the project half.
        const QPoint itemSegment(1100 - 250 + 30, 4);
        const QPoint projectSegment(1100 - 30, 4);
        EXPECT_EQ(QColor(item.pixel(itemSegment)), QColor(67, 153, 250));
        EXPECT_EQ(QColor(item.pixel(projectSegment)), QColor(251, 251, 251));
        EXPECT_EQ(QColor(project.pixel(projectSegment)), QColor(67, 153, 250));
        EXPECT_EQ(QColor(project.pixel(itemSegment)), QColor(251, 251, 251));
        // The start calendar, opened from the item page.
        show(f.barOf(f.first));
        UITLItemEditPanel* page = split.editPanel()->itemEditPanel();
        page->onShowStartCalendar(page->startCalendarButton());
        QApplication::processEvents();
        ASSERT_TRUE(page->calendarPopover()->isVisible());
        EXPECT_TRUE(page->calendarPopover()->grab().save(folder + "/side-panel-calendar.png"));
        page->calendarPopover()->hide();

        // Whatever the state, the canvas keeps the same width.
        EXPECT_EQ(canvasPane->width(), 1100 - 250);
    }
    // The fixture outlives measurer and images, which were declared after it, but its view points
    // to both. Dropping the view here ends that use before they are destroyed; the split view on
    // top of it went with the inner braces.
    f.view.reset();
}

}  // namespace
