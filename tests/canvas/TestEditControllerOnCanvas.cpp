/*
 * Checks how the title editor shares the undo history with the canvas: a title still being typed
 * is committed when its bar is deleted, or just ahead of an undo or redo. The fixture builds the
 * canvas first and then swaps in an editor that works on fake fields, so a test can type without a
 * real text field. Each test counts the steps after typing and before the action, which shows how
 * many steps the commit adds.
 */
#include <memory>

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "canvas/TLEditController.h"
#include "platform/testing/TLFakeTextField.h"
#include "platform/testing/TLFakeTextFieldHost.h"

using namespace canvastest;

namespace {

// The editing canvas with its own title editor over fake fields.
struct CanvasWithEditor : EditingFixture {
    TLProject* project;
    TLItem* item;
    TLFakeTextFieldHost fields;
    // Not owned: the view holds the editor once setEditController has run.
    TLEditController* editor = nullptr;

    CanvasWithEditor()
    {
        project = addProject("Design");
        item = addItem(project, 1, 3, "Sketches");
        makeView();
        auto real = std::make_unique<TLEditController>(view.get());
        // Taken before the move below, which leaves real empty.
        editor = real.get();
        editor->setFieldHost(&fields);
        view->setEditController(std::move(real));
    }
};

TEST(EditControllerOnCanvas, TheCanvasMakesItsOwnEditor)
{
    EditingFixture f;
    UITLDocumentView view(f.services());
    EXPECT_NE(dynamic_cast<TLEditController*>(view.editController()), nullptr);
}

TEST(EditControllerOnCanvas, DeletingTheEditedBarCommitsItsTitleInTheDeletesStep)
{
    CanvasWithEditor c;
    auto bar = c.bar(c.item);
    c.editor->editItemTitle(bar.get());
    c.fields.field()->type(u"Renamed");
    const int steps = c.history().getStepCount();
    c.view->onDeleteItem(bar.get());
    EXPECT_FALSE(c.editor->isEditing());
    EXPECT_TRUE(c.fields.fields().empty());
    EXPECT_EQ(c.item->getTitle(), "Renamed");
    EXPECT_EQ(c.history().getStepCount(), steps + 1);

    c.history().undo();  // the bar and its old title together
    EXPECT_EQ(c.item->getTitle(), "Sketches");
    EXPECT_NE(c.bar(c.item), nullptr);
}

TEST(EditControllerOnCanvas, UndoWhileEditingKeepsTheRenameInTheHistory)
{
    CanvasWithEditor c;
    c.editor->editItemTitle(c.bar(c.item).get());
    c.fields.field()->type(u"Half typed");
    const int steps = c.history().getStepCount();
    // Has to come before undo, so that the rename is the step undo takes back.
    c.view->editController()->commitBeforeUndoRedo();
    c.history().undo();
    EXPECT_EQ(c.history().getStepCount(), steps + 1);
    EXPECT_EQ(c.item->getTitle(), "Sketches");
    // No edit is open by now, so this must record nothing that would cost the redo.
    c.view->editController()->commitBeforeUndoRedo();
    c.history().redo();
    EXPECT_EQ(c.item->getTitle(), "Half typed");
}

}  // namespace
