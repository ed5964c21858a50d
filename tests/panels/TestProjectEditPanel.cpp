/*
 * Exercises the project page through its buttons, title field, colour panel and backlog list, then
 * compares the document and the undo history with what the page shows. The ProjectPage fixture
 * supplies the projects Launch, Marketing and Support in rows 0 to 2, and show(row) hands one of
 * them to the page. Edits made on the page go to the document as undoable commands. Changes made
 * directly in the model reach the page through notifications, so those tests write first, post
 * second and read the page last.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "BacklogTestSupport.h"

using namespace canvastest;
using namespace panelstest;

namespace {

// Returns copies of the titles in document order, so a list taken before a move can still be
// compared after the move and its undo.
std::vector<std::string> projectTitles(TLDocument& document)
{
    std::vector<std::string> titles;
    for (const TLProject* p : document.getProjects())
        titles.push_back(p->getTitle());
    return titles;
}

}  // namespace

TEST(ProjectEditPanel, MoveButtonsFollowThePlaceOfTheShownProject)
{
    // Row is the place of the shown project among three. Both up buttons share one expectation and
    // both down buttons the other: the first row cannot go up, the last cannot go down, and the
    // middle one can do both.
    struct Case {
        std::size_t row;
        bool up, down;
    };
    ProjectPage f;
    for (const Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.row);
        f.show(c.row);
        EXPECT_EQ(f.page->upBtn()->isEnabled(), c.up);
        EXPECT_EQ(f.page->up1StepBtn()->isEnabled(), c.up);
        EXPECT_EQ(f.page->downBtn()->isEnabled(), c.down);
        EXPECT_EQ(f.page->down1StepBtn()->isEnabled(), c.down);
    }
    // One project alone: nowhere to go.
    PanelFixture single;
    UITLProjectEditPanel page(single.view.get());
    page.applyProjectValues(&single.row());
    // A lone project is first and last at once, so all four buttons are off.
    for (QPushButton* b : {page.upBtn(), page.up1StepBtn(), page.downBtn(), page.down1StepBtn()})
        EXPECT_FALSE(b->isEnabled());
}

TEST(ProjectEditPanel, EachMoveIsOneUndoStep)
{
    // Each case names a page method and the order it should leave. Going to the top or bottom
    // keeps the other two in their order, while a single step swaps the project with its
    // neighbour: Support moved up one from row 2 changes places with Marketing.
    struct Case {
        const char* name;
        std::size_t shown;
        void (UITLProjectEditPanel::*move)();
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"to the top", 2, &UITLProjectEditPanel::onMoveUp, {"Support", "Launch", "Marketing"}},
        {"up one", 2, &UITLProjectEditPanel::onMoveUp1Step, {"Launch", "Support", "Marketing"}},
        {"down one", 0, &UITLProjectEditPanel::onMoveDown1Step, {"Marketing", "Launch", "Support"}},
        {"to the bottom", 0, &UITLProjectEditPanel::onMoveDown, {"Marketing", "Support", "Launch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each move starts from a new document, since the expected orders all assume Launch,
        // Marketing, Support.
        ProjectPage f;
        const auto before = projectTitles(f.document);
        f.show(c.shown);
        const int32_t steps = f.steps();
        (f.page->*c.move)();
        EXPECT_EQ(projectTitles(f.document), c.after);
        EXPECT_EQ(f.steps(), steps + 1);
        // The canvas must follow the document: its first row view has to show the project that is
        // now first.
        EXPECT_EQ(f.view->projectViews().at(0)->kernelProject()->getTitle(), c.after.at(0));
        f.history().undo();
        EXPECT_EQ(projectTitles(f.document), before);
    }
}

TEST(ProjectEditPanel, TitleIsWrittenPerKeystrokeAndEndingTheEditWritesNothing)
{
    ProjectPage f;
    f.show(1);
    EXPECT_EQ(f.page->titleField()->text(), QStringLiteral("Marketing"));
    const int32_t steps = f.steps();
    f.page->titleField()->setFocus();
    // Puts the cursor behind the text without selecting it, so the typed characters are appended
    // to \"Marketing\" and do not land elsewhere in it.
    f.page->titleField()->end(false);
    QTest::keyClicks(f.page->titleField(), QStringLiteral("!?"));
    EXPECT_EQ(f.second->getTitle(), "Marketing!?");
    // Two keystrokes, two commands; the history joins them into one step.
    ASSERT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(f.history().getSteps().back().size(), 2u);
    // The line edit sends this signal on Return or on losing focus. It is emitted by hand here to
    // show that the title, already written key by key, does not add a second command.
    emit f.page->titleField()->editingFinished();
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(f.history().getSteps().back().size(), 2u);
    // One undo takes back both characters, because both commands sit in the same step.
    f.history().undo();
    EXPECT_EQ(f.second->getTitle(), "Marketing");
}

TEST(ProjectEditPanel, ReloadsOnlyForATitleEditOfTheShownProject)
{
    ProjectPage f;
    f.show(1);
    // Changes the model alone; the field still shows the old title until a notification names the
    // shown project's row.
    f.second->setTitle("Renamed");
    // The sender is null, so the page can tell the rows apart only by the object in the user info.
    // Row 0 is not the one shown and must leave the field alone.
    f.notifications.post(UITLProjectEditPanel::kProjectPropertiesModified, nullptr,
                         TLUserInfo{{UITLProjectEditPanel::kProjectObject, &f.row(0)}});
    EXPECT_EQ(f.page->titleField()->text(), QStringLiteral("Marketing"));
    f.notifications.post(UITLProjectEditPanel::kProjectPropertiesModified, nullptr,
                         TLUserInfo{{UITLProjectEditPanel::kProjectObject, &f.row(1)}});
    EXPECT_EQ(f.page->titleField()->text(), QStringLiteral("Renamed"));
}

TEST(ProjectEditPanel, ColourReportsOfThePanelMergeIntoOneStep)
{
    ProjectPage f;
    f.show(0);
    const TLColor before = f.project->getColor();
    const int32_t steps = f.steps();
    // The panel has to be opened before colorPanel() is used below.
    f.page->showColorPanel();
    ASSERT_NE(f.page->colorPanel(), nullptr);
    // Each call stands for one report while the user drags through colours. The three share one
    // undo step, and the last one wins: blue 200, with alpha 128 read as opacity 128 / 255.
    for (const QColor c : {QColor(200, 10, 10), QColor(10, 200, 10), QColor(10, 10, 200, 128)})
        f.page->colorPanel()->setCurrentColor(c);
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_FLOAT_EQ(f.project->getColor().blue, static_cast<float>(QColor(10, 10, 200).blueF()));
    EXPECT_NEAR(f.project->getColor().opacity, 128 / 255.0, 1e-6);
    // Undo goes back to the colour from before the first report, not to the second of the three.
    f.history().undo();
    EXPECT_EQ(f.project->getColor(), before);
    // Hiding the page closes the panel.
    f.page->hide();
    EXPECT_FALSE(f.page->colorPanel()->isVisible());
}

TEST(ProjectEditPanel, DeletingTheProjectPostsItsRemovalAndUndoBringsItBack)
{
    ProjectPage f;
    f.show(1);
    UITLProjectView* posted = nullptr;
    auto token = f.notifications.addObserver(
        UITLProjectEditPanel::kProjectRemoved, f.canvasObject(), [&](const TLNotification& n) {
            posted = n.userInfoValue<UITLProjectView*>(UITLProjectEditPanel::kProjectObject);
        });
    // Taken before the click, because the removal changes which project stands in row 1.
    // Afterwards the pointer is only compared, not followed.
    UITLProjectView* shown = &f.row(1);
    f.page->deleteButton()->click();
    EXPECT_EQ(posted, shown);
    EXPECT_EQ(projectTitles(f.document), (std::vector<std::string>{"Launch", "Support"}));
    f.history().undo();
    EXPECT_EQ(projectTitles(f.document), (std::vector<std::string>{"Launch", "Marketing", "Support"}));
}

TEST(ProjectEditPanel, ListsTheBacklogByPriorityAndStacksTheCards)
{
    ProjectPage f;
    // Entries are added out of order, with priorities 1, 5 and 3, and must be listed from the
    // highest down. The one in the second project must not appear at all.
    f.addEntry(f.project, "low", 1);
    f.addEntry(f.project, "high", 5, "");
    f.addEntry(f.project, "middle", 3);
    f.addEntry(f.second, "elsewhere", 4);
    f.show(0);
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"high", "middle", "low"}));
    // Running top edge of the next card. \"high\" has empty notes and is 75 tall, so the card
    // after it has to start at y = 75; a card with notes is 90 tall.
    int y = 0;
    for (std::size_t i = 0; i < f.page->records().size(); ++i) {
        UITLBacklogRecord* card = f.page->records()[i];
        EXPECT_EQ(card->index(), static_cast<int>(i));
        EXPECT_EQ(card->geometry().top(), y);
        EXPECT_EQ(card->height(), card->backlogItem().getNotes().empty() ? 75 : 90);
        EXPECT_EQ(card->width(), f.page->backlogScroll()->viewport()->width());
        y += card->height();
    }
    EXPECT_TRUE(f.page->backlogEditButton()->isEnabled());

    // No entries: the list is still as high as what shows of it.
    f.show(2);
    EXPECT_TRUE(f.page->records().empty());
    EXPECT_FALSE(f.page->backlogEditButton()->isEnabled());
    EXPECT_EQ(f.page->backlogScroll()->documentView()->height(), f.page->backlogScroll()->viewport()->height());
}

TEST(ProjectEditPanel, ASheetSaveRebuildsTheList)
{
    ProjectPage f;
    f.show(0);
    f.addEntry(f.project, "later", 2);
    EXPECT_TRUE(f.page->records().empty());
    // Adding an entry to the store leaves the shown list as it was, as the check above proves;
    // this notification is what makes the page build its cards anew.
    f.notifications.post(UITLProjectEditPanel::kBacklogModified, f.canvasObject());
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"later"}));
}

TEST(ProjectEditPanel, EditModeGivesCardsDeleteButtonsAndEndsWithTheLastEntry)
{
    ProjectPage f;
    f.addEntry(f.project, "one", 1);
    f.addEntry(f.project, "two", 2);
    f.show(0);
    for (UITLBacklogRecord* card : f.page->records())
        EXPECT_EQ(card->deleteButton(), nullptr);
    f.page->backlogEditButton()->click();
    ASSERT_TRUE(f.page->isEditMode());
    for (UITLBacklogRecord* card : f.page->records())
        ASSERT_NE(card->deleteButton(), nullptr);

    // Counted after the entries were added, so the differences below come from the removals alone.
    const int32_t steps = f.steps();
    // A QPointer turns null when its widget is destroyed, which lets the test see when the card
    // really goes.
    QPointer<UITLBacklogRecord> first = f.page->records().front();
    first->deleteButton()->click();
    // The card lives until its button's handler is over.
    EXPECT_FALSE(first.isNull());
    // Deferred deletions wait for the event loop, which does not run here, so they are carried out
    // explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(f.steps(), steps + 1);
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"one"}));
    // New cards are made in edit mode with their buttons.
    ASSERT_NE(f.page->records().front()->deleteButton(), nullptr);

    // Removing the last entry leaves nothing to edit: edit mode ends by itself and its button is
    // switched off.
    f.page->records().front()->deleteButton()->click();
    EXPECT_FALSE(f.page->isEditMode());
    EXPECT_FALSE(f.page->backlogEditButton()->isEnabled());
    // Successive removals from the store join one step: the history's rule.
    EXPECT_EQ(f.steps(), steps + 1);
    // One undo restores both entries, since the two removals share a step. The page is then told
    // to rebuild, and lists \"two\" (priority 2) before \"one\" (priority 1).
    f.history().undo();
    f.notifications.post(UITLProjectEditPanel::kBacklogModified, f.canvasObject());
    EXPECT_EQ(f.listedTitles(), (std::vector<std::string>{"two", "one"}));
}

TEST(ProjectEditPanel, EditModeDropsTheMouse)
{
    ProjectPage f;
    f.addEntry(f.project, "one", 1);
    f.show(0);
    f.page->onEditBacklog();
    // The point is in the page's coordinates, because the events are sent to the page and not to
    // the card.
    const QPoint at = f.onCard(0).toPoint();
    QTest::mouseMove(f.page, at);
    QTest::mouseClick(f.page, Qt::LeftButton, {}, at);
    // Neither hovering nor clicking has an effect in edit mode: the card is not highlighted and no
    // sheet opens.
    EXPECT_FALSE(f.page->records().front()->highlighted());
    EXPECT_TRUE(ProjectPage::sheets().empty());
}
