/*
 * Exercises in-place editing of bar and project titles, from opening a text field over the canvas
 * to committing or dropping what was typed. The editor asks a field host for the field, places it
 * over the title, and on Return writes the text to the model in an undo transaction and posts a
 * notification. The tests play the user through a fake host and field, then look at the model, the
 * undo history and the recorded notifications. Opening a second title or preparing for undo
 * commits the open one first, while destroying the editor drops it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLFootenotesView.h"
#include "canvas/UITLProjectTitleView.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "platform/TLTextHelpers.h"
#include "platform/testing/TLFakeTextField.h"
#include "platform/testing/TLFakeTextFieldHost.h"
#include "platform/testing/TLRecordingSurface.h"

using namespace canvastest;

namespace {

const TLFont kBold14("HelveticaNeue-Bold", 14.0);

// A canvas with three bars in one row and the editor over a fake field host.
struct EditFixture : Fixture {
    TLProject* project;
    TLItem* a;
    TLItem* b;
    TLItem* c;
    TLFakeTextFieldHost fields;
    // Declared after the field host so that it is destroyed first: the editor takes its open field
    // out of the host when it goes. The view belongs to the base fixture and outlives both.
    std::unique_ptr<TLEditController> editor;
    std::vector<TLNotification> posted;
    // Declared after posted, so the tokens are destroyed before the vector their callbacks append
    // to.
    std::vector<TLObserverToken> tokens;

    // The day ranges 1-3, 5-6 and 10 do not overlap, so the bars can share one line. Zoom is set
    // explicitly because bar widths, and with them the title rectangles, depend on it.
    EditFixture()
    {
        project = addProject("Design");
        a = addItem(project, 1, 3, "Sketches");
        b = addItem(project, 5, 6, "Review");
        c = addItem(project, 10, 10, "Go");
        makeView();
        view->setZoom(1.0f);
        editor = std::make_unique<TLEditController>(view.get());
        editor->setFieldHost(&fields);
        // No sender is given, so notifications from different objects are recorded. They share one
        // vector in order of arrival, which gives front() and back() their meaning in the tests.
        for (const char* name : {kNotificationItemPropertiesModified, kNotificationProjectPropertiesModified,
                                 kNotificationFootnotesCacheModified})
            tokens.push_back(
                notifications.addObserver(name, nullptr, [this](const TLNotification& n) { posted.push_back(n); }));
    }

    TLUndoManager& history() { return *document.getUndoManager(); }
    UITLProjectTitleView* cell() { return row().titleView(); }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& p : posted)
            n += p.name == name;
        return n;
    }
};

TEST(EditController, ItemFieldLiesOverTheBarsTitleInItsLook)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    f.editor->editItemTitle(bar.get());
    ASSERT_TRUE(f.editor->isEditing());
    TLFakeTextField* field = f.fields.field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(f.editor->operatingObject(), bar.get());
    // The field's frame is compared directly with the title rectangle, so rectForTitle has to
    // answer in canvas coordinates, not in those of the row or line.
    EXPECT_EQ(field->frame(), bar->rectForTitle(u"Sketches", bar->titleFont()));
    EXPECT_EQ(field->stringValue(), u"Sketches");
    EXPECT_EQ(field->font(), bar->titleFont());
    EXPECT_TRUE(field->drawsBackground());
    EXPECT_EQ(field->backgroundColor(), bar->color());
    EXPECT_EQ(field->textColor(), TLDrawColor::white());
    EXPECT_EQ(field->alignment(), TLTextAlignment::Center);
    EXPECT_FALSE(field->bordered());
    EXPECT_TRUE(field->hasFocus());

    // The 10-point font a two-line title was last drawn in is kept.
    f.editor->closeEditField();
    bar->setTitleFont(TLFont("HelveticaNeue-Bold", 10.0));
    f.editor->editItemTitle(bar.get());
    EXPECT_EQ(f.fields.field()->font(), TLFont("HelveticaNeue-Bold", 10.0));
}

TEST(EditController, ItemFieldKeepsToWhatTheCanvasShows)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    const TLRect title = bar->rectForTitle(u"Sketches", bar->titleFont());
    // The bar's frame is relative to its parent, so it is converted before being compared with the
    // title and the shown area.
    const TLRect frame = bar->Parent2Global(bar->frameRect());
    struct Case {
        const char* name;
        double left, right;  // of the shown area
        double fieldLeft, fieldRight;
    };
    const Case cases[] = {
        {"all shown", 0, 1400, title.x, title.maxX()},
        {"right edge through the title", 0, title.midX(), title.x, title.midX()},
        {"left edge through the title", title.midX(), title.midX() + 1400, title.midX(), title.maxX()},
        {"only the bar's end shown", title.maxX() + 5, title.maxX() + 1405, title.maxX() + 5, frame.maxX()},
        {"bar out of sight", frame.maxX() + 10, frame.maxX() + 1410, title.x, title.maxX()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shown area has to be set before the field opens, since the frame is worked out then.
        // Closing at the end of each round makes the next case start with a new field.
        f.host.visible = TLRect(c.left, 0, c.right - c.left, 900);
        f.editor->editItemTitle(bar.get());
        const TLRect field = f.fields.field()->frame();
        EXPECT_DOUBLE_EQ(field.x, c.fieldLeft);
        EXPECT_DOUBLE_EQ(field.maxX(), c.fieldRight);
        // Only the horizontal extent is cut; the top and height stay those of the title.
        EXPECT_EQ(field.y, title.y);
        EXPECT_EQ(field.height, title.height);
        f.editor->closeEditField();
    }
}

TEST(EditController, ProjectFieldLiesOverTheTitleCell)
{
    EditFixture f;
    UITLProjectTitleView* cell = f.cell();
    f.editor->editProjectTitle(cell);
    TLFakeTextField* field = f.fields.field();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(f.editor->operatingObject(), cell);
    // The cell is told that it is being edited, and committing has to clear that mode again.
    // Unlike a bar's field, this one draws no background of its own.
    EXPECT_TRUE(cell->editingMode());
    EXPECT_EQ(field->frame(), cell->drawingRectForTitle(u"Design"));
    EXPECT_EQ(field->stringValue(), u"Design");
    EXPECT_EQ(field->font(), kBold14);
    EXPECT_FALSE(field->drawsBackground());
    EXPECT_EQ(field->textColor(), TLDrawColor::white());
    EXPECT_FALSE(field->bordered());
    EXPECT_TRUE(field->hasFocus());

    field->type(u"Research");
    field->pressReturn();
    EXPECT_FALSE(cell->editingMode());
    EXPECT_EQ(f.project->getTitle(), "Research");
    ASSERT_EQ(f.count(kNotificationProjectPropertiesModified), 1);
    const TLNotification& n = f.posted.back();
    // A project change is posted without a sender and carries its row in the user info. An item
    // change names the view as sender and carries the bar.
    EXPECT_EQ(n.object, nullptr);
    EXPECT_EQ(n.userInfoValue<UITLProjectView*>(kUserInfoProjectObject), &f.row());
    EXPECT_EQ(f.count(kNotificationItemPropertiesModified), 0);
}

TEST(EditController, ReturnCommitsInOneUndoStep)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    // The count is taken after the fixture has built its document, so the test measures only what
    // the edit adds.
    const int steps = f.history().getStepCount();
    f.editor->editItemTitle(bar.get());
    f.fields.field()->type(u"Final sketches");
    f.fields.field()->pressReturn();

    EXPECT_EQ(f.a->getTitle(), "Final sketches");
    EXPECT_FALSE(f.editor->isEditing());
    EXPECT_EQ(f.fields.fields().size(), 0u);
    EXPECT_EQ(f.editor->operatingObject(), bar.get());  // a commit keeps it
    EXPECT_FALSE(f.history().hasOpenTransaction());
    EXPECT_EQ(f.history().getStepCount(), steps + 1);

    ASSERT_EQ(f.count(kNotificationItemPropertiesModified), 1);
    const TLNotification& n = f.posted.front();
    EXPECT_EQ(n.object, f.view.get());
    EXPECT_EQ(n.userInfoValue<UITLItemView*>(kUserInfoItemObject), bar.get());
    // At zoom 1 this bar shows its own title and is no footnote, so the footnotes strip is not
    // told.
    EXPECT_EQ(f.count(kNotificationFootnotesCacheModified), 0);

    f.history().undo();
    EXPECT_EQ(f.a->getTitle(), "Sketches");
}

// Opening the second bar first commits the text typed for the first. A gesture transaction is
// already open at that point, so the rename joins it rather than making a step of its own.
TEST(EditController, OpeningAnotherBarCommitsTheFirstInTheGesturesTransaction)
{
    EditFixture f;
    auto barA = f.bar(f.a);
    auto barB = f.bar(f.b);
    f.editor->editItemTitle(barA.get());
    f.fields.field()->type(u"A renamed");

    const int steps = f.history().getStepCount();
    {
        // The double click's gesture: the press and the opening share it.
        TLUndoTransactionProxy gesture(&f.history());
        // Gives the gesture a change of its own, so the single undo below has to take back both
        // this and the rename.
        f.b->setNotes("touched by the gesture");
        f.editor->editItemTitle(barB.get());
    }
    EXPECT_EQ(f.a->getTitle(), "A renamed");
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    ASSERT_EQ(f.fields.fields().size(), 1u);
    // Two fields were added in all but only one is left: each opening gets a new field, and the
    // first was removed on commit.
    EXPECT_EQ(f.fields.added(), 2);
    EXPECT_EQ(f.fields.field()->stringValue(), u"Review");
    EXPECT_EQ(f.editor->operatingObject(), barB.get());

    f.history().undo();  // one step takes back the rename and the gesture
    EXPECT_EQ(f.a->getTitle(), "Sketches");
    EXPECT_EQ(f.b->getNotes(), "");
}

// Return on an unchanged title leaves the history alone. An empty title is a valid value, not a
// cancel, so it is stored and makes one step.
TEST(EditController, EmptyAndUnchangedTitles)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    const int steps = f.history().getStepCount();
    f.editor->editItemTitle(bar.get());
    f.fields.field()->pressReturn();  // unchanged: no step
    EXPECT_EQ(f.history().getStepCount(), steps);

    f.editor->editItemTitle(bar.get());
    f.fields.field()->type(u"");
    f.fields.field()->pressReturn();
    EXPECT_EQ(f.a->getTitle(), "");
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
}

TEST(EditController, FootnoteBarAlsoTellsTheFootnotesStrip)
{
    EditFixture f;
    // Zoom divides widths: a day of 150 points becomes 37.5 at zoom 4. That leaves the one-day bar
    // too narrow for its title, which moves to the footnotes.
    f.view->setZoom(4.0f);
    auto bar = f.bar(f.b);  // two days: 72.5 points wide at zoom 4
    auto narrow = f.bar(f.c);  // one day: 35 points
    ASSERT_FALSE(bar->isFootnote());
    ASSERT_TRUE(narrow->isFootnote());

    TLRecordingSurface canvas;
    f.view->drawRect(canvas, f.view->boundsRect());  // registers the footnote
    // The strip has to exist before the edit to hear of the change, and its handler has to be set
    // by then for the redraw to be counted.
    UITLFootenotesView strip(TLRect(0, 840, 1400, 60), f.view.get());
    int stripRedraws = 0;
    strip.setNeedsDisplayHandler([&] { ++stripRedraws; });

    f.editor->editItemTitle(narrow.get());
    f.fields.field()->type(u"Go live");
    f.fields.field()->pressReturn();
    EXPECT_EQ(f.count(kNotificationItemPropertiesModified), 1);
    ASSERT_EQ(f.count(kNotificationFootnotesCacheModified), 1);
    // The footnotes notification comes after the item's, so it is the last one recorded. Its
    // sender is the view's items cache, not the view.
    EXPECT_EQ(f.posted.back().object, &f.view->_itemsCache());
    EXPECT_EQ(stripRedraws, 1);
    // Drawing the strip afresh shows that it picks up the new title and does not merely ask for a
    // redraw.
    TLRecordingSurface surface;
    strip.drawRect(surface, strip.bounds());
    bool shown = false;
    for (const auto& call : surface.callsOf(TLRecordingSurface::Kind::DrawText))
        shown = shown || call.text == u"Go live";
    EXPECT_TRUE(shown);
}

TEST(EditController, UndoWhileEditingKeepsTheRename)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    {
        // Puts a known step beneath the edit. If the open text were dropped instead of committed,
        // undo would take back this step and the project title would show it.
        TLUndoTransactionProxy earlier(&f.history());
        f.project->setTitle("Earlier step");
    }
    const int steps = f.history().getStepCount();
    f.editor->editItemTitle(bar.get());
    f.fields.field()->type(u"Half typed");

    f.editor->commitBeforeUndoRedo();
    f.history().undo();
    EXPECT_FALSE(f.editor->isEditing());
    // The count still includes the undone step, because undoing keeps it for redo. One step was
    // added by the commit and none was lost.
    EXPECT_EQ(f.history().getStepCount(), steps + 1);
    EXPECT_EQ(f.a->getTitle(), "Sketches");
    EXPECT_EQ(f.project->getTitle(), "Earlier step");
    f.history().redo();
    EXPECT_EQ(f.a->getTitle(), "Half typed");

    // With nothing open it only steps.
    f.editor->commitBeforeUndoRedo();
    f.history().undo();
    EXPECT_EQ(f.a->getTitle(), "Sketches");
}

// The editor does not keep its bar alive. Once the line and the test have let go of it,
// operatingObject() is null, and closing can only remove the field: nothing is written, recorded
// or posted.
TEST(EditController, FieldGoesEvenWhenItsTargetIsGone)
{
    EditFixture f;
    auto bar = f.bar(f.a);
    f.editor->editItemTitle(bar.get());
    f.fields.field()->type(u"Lost");
    UITLItemsLine* line = f.row().lines().front().get();
    line->removeItem(bar.get());
    bar.reset();
    ASSERT_EQ(f.editor->operatingObject(), nullptr);

    const int steps = f.history().getStepCount();
    f.editor->closeEditField();
    EXPECT_FALSE(f.editor->isEditing());
    EXPECT_EQ(f.fields.removed(), 1);
    EXPECT_EQ(f.a->getTitle(), "Sketches");
    EXPECT_EQ(f.history().getStepCount(), steps);
    EXPECT_TRUE(f.posted.empty());

    // Reopening after that opens one field only.
    f.editor->editProjectTitle(f.cell());
    EXPECT_EQ(f.fields.fields().size(), 1u);
}

TEST(EditController, NothingOpensForNoneOrACellWithoutARow)
{
    EditFixture f;
    f.editor->editItemTitle(nullptr);
    f.editor->editProjectTitle(nullptr);
    // A cell built without a row has no project to rename, so the editor must neither open a field
    // nor switch the cell to editing mode.
    UITLProjectTitleView loose(nullptr);
    f.editor->editProjectTitle(&loose);
    EXPECT_FALSE(f.editor->isEditing());
    EXPECT_FALSE(loose.editingMode());
    EXPECT_EQ(f.fields.added(), 0);
    f.editor->closeEditField();  // nothing open: nothing happens
    EXPECT_TRUE(f.posted.empty());

    // Without a platform view there is nothing to type into.
    f.editor->setFieldHost(nullptr);
    f.editor->editProjectTitle(f.cell());
    EXPECT_FALSE(f.editor->isEditing());
    // The cell enters editing mode only if a field could be opened; otherwise no commit would
    // follow to end that mode.
    EXPECT_FALSE(f.cell()->editingMode());
}

TEST(EditController, GoingAwayTakesTheFieldWithoutCommitting)
{
    EditFixture f;
    f.editor->editItemTitle(f.bar(f.a).get());
    f.fields.field()->type(u"Unsaved");
    // Destroying the editor removes its field from the host but discards the typed text, so a
    // caller that wants to keep it has to close the field first.
    f.editor.reset();
    EXPECT_TRUE(f.fields.fields().empty());
    EXPECT_EQ(f.a->getTitle(), "Sketches");
}

}  // namespace
