/*
 * Tests editing titles in place, where a QLineEdit opens over an item's bar or a project's title
 * cell and its text is written back to the document. Most tests use EditedCanvas, which joins a
 * document, its view, the window, the field host and the edit controller. A test opens the field
 * with openOnBar, types or composes text into it, and ends the edit with Return or by closing the
 * field. The document's title, the number of undo steps and the number of modification
 * notifications then show whether the text was committed exactly once. Focus and deferred deletion
 * matter throughout, since a finished field lives on, hidden, until the event loop deletes it.
 */
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "Serialization/TLSerializeContext.h"
#include "canvas/TLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/TLQtTextField.h"
#include "canvas/qt/TLQtTextFieldHost.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLTextHelpers.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kD0 = 1893456000;  // 2030-01-01

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-title-field";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// The tests rely on these values: they look for the title "Sketches" and for the project's red
// behind the field, and they reach the item as the first one of the first project.
void fillDocument(TLDocument& document)
{
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 30 * kDay);
    auto* project = new TLProject(&document);
    document.addChild(project);
    project->setTitle("Design");
    project->setColor(TLColor(0.85f, 0.25f, 0.2f, 1.0f));
    auto* item = new TLItem(project);
    item->setTitle("Sketches");
    item->setStartDate(kD0 + 1 * kDay);
    item->setFinishDate(kD0 + 3 * kDay);
    project->addChild(item);
}

// A canvas in its window with the editor over the Qt field host, as the
// program puts them together.
struct EditedCanvas {
    TLFixedClock clock{kD0 + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLDocument document;
    std::unique_ptr<UITLDrawableDocumentView> view;
    std::unique_ptr<UITLDrawableFoundationWidget> window;
    std::unique_ptr<TLQtTextFieldHost> fields;
    std::unique_ptr<TLEditController> editor;
    // Counts the notifications that an item's properties were modified, which is how the tests
    // tell one commit from two.
    int itemCommits = 0;
    TLObserverToken token;

    // An empty path gives the built-in document, any other path is loaded from disk. The order
    // below follows what each part needs: the window takes the view, the field host takes the
    // window's canvas widget, and the editor takes the view and then the host.
    explicit EditedCanvas(const std::string& path = {})
    {
        ensureApplication();
        if (path.empty())
            fillDocument(document);
        else
            EXPECT_TRUE(TLSerializeContext().loadFromFile(path, &document));
        TLPlatformServices services;
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        services.scheduler = &scheduler;
        services.clock = &clock;
        view = std::make_unique<UITLDrawableDocumentView>(services, TLRect(0, 0, 1000, 500));
        view->setKernelDocument(&document);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
        window->resize(1000, 500);
        view->prepareUI();
        view->setZoom(1.0f);
        fields = std::make_unique<TLQtTextFieldHost>(canvasWidget());
        editor = std::make_unique<TLEditController>(view.get());
        editor->setFieldHost(fields.get());
        token = notifications.addObserver(kNotificationItemPropertiesModified, nullptr,
                                          [this](const TLNotification&) { ++itemCommits; });
        window->show();
        window->activateWindow();
        // Keyboard focus is reported only in an active window, so without this wait the focus
        // checks could run too early and fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Takes the users down before what they use. The editor was given the field host and the view,
    // the host sits on the canvas widget, and the window was given the view.
    ~EditedCanvas()
    {
        editor.reset();
        fields.reset();
        window.reset();
        view.reset();
    }

    QWidget* canvasWidget() const { return window->documentWidget(); }
    TLItem* item() const { return document.getProjects().front()->getItems().front(); }
    // Looks the bar up by the item's ID on each call, so the tests keep no bar of their own from
    // before a change.
    std::shared_ptr<UITLItemView> bar() const { return view->_itemsCache().cacheItemFind(item()->getID()); }
    TLUndoManager& history() { return *document.getUndoManager(); }

    // Opens the title editor on the bar and returns the line edit inside the field. If the field
    // isn't a Qt one it records a failure and returns null, so callers check before use. The
    // pointer is borrowed, and the widget is deleted some time after the edit ends.
    QLineEdit* openOnBar()
    {
        editor->editItemTitle(bar().get());
        auto field = std::dynamic_pointer_cast<TLQtTextField>(editor->editableField());
        EXPECT_TRUE(field);
        return field ? field->lineEdit() : nullptr;
    }
};

// What an input method sends: a composition shown while it lasts, then the
// committed text.
void compose(QWidget* target, const QString& preedit, const QString& commit)
{
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(target, &composing);
    // The second event carries no preedit text, so it ends the composition and puts the committed
    // text in its place.
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(target, &done);
}

TEST(TitleField, OpensFocusedOverTheBarInItsLook)
{
    EditedCanvas c;
    auto bar = c.bar();
    QLineEdit* edit = c.openOnBar();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), c.canvasWidget());
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text(), QString("Sketches"));
    // The whole title is selected on opening, so the first key typed replaces it. Other tests
    // depend on that when they type without clearing the field.
    EXPECT_EQ(edit->selectedText(), QString("Sketches"));
    EXPECT_FALSE(edit->hasFrame());
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const TLRect r = bar->rectForTitle(u"Sketches", bar->titleFont());
    // The bar gives its title rectangle in fractions, and toAlignedRect takes the smallest whole
    // rectangle around it. For example, x from 10.4 to 50.2 becomes 10 to 51, so no part of the
    // title's area is lost.
    EXPECT_EQ(edit->geometry(), QRectF(r.x, r.y, r.width, r.height).toAlignedRect());
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
    // rgb() leaves the alpha out, so only the colour itself is compared. The title cell further
    // down is the case where alpha matters.
    EXPECT_EQ(edit->palette().color(QPalette::Base).rgb(), QColor::fromRgbF(0.85f, 0.25f, 0.2f).rgb());

    // Picture of the field over the bar, looked at by hand.
    c.canvasWidget()->grab(QRect(0, 40, 800, 140))
        .save(QString::fromStdString((std::filesystem::current_path() / "title-field-bar.png").string()));
    // The pixel at 1, 1 lies in the corner, away from the centred text, so it shows the plain
    // background.
    const QImage shot = edit->grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 1).rgb(), QColor::fromRgbF(0.85f, 0.25f, 0.2f).rgb()) << "the bar's colour";

    // The title cell's field has no background of its own.
    c.editor->editProjectTitle(c.view->projectViews().front()->titleView());
    auto cellField = std::dynamic_pointer_cast<TLQtTextField>(c.editor->editableField());
    ASSERT_TRUE(cellField);
    // An alpha of zero lets the cell show through the field.
    EXPECT_EQ(cellField->lineEdit()->palette().color(QPalette::Base).alpha(), 0);
    EXPECT_EQ(QApplication::focusWidget(), cellField->lineEdit());
    QTest::keyClicks(cellField->lineEdit(), "Research");
    c.canvasWidget()->grab(QRect(0, 40, 800, 140))
        .save(QString::fromStdString((std::filesystem::current_path() / "title-field-cell.png").string()));
}

TEST(TitleField, AFieldAtTheRightEdgeStaysInWhatIsShownAndTheCanvasStaysPut)
{
    EditedCanvas c;
    auto* scroll = c.window->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    scroll->horizontalScrollBar()->setValue(300);
    QApplication::processEvents();
    // If the canvas were too narrow, the scroll bar would stop short of 300 and everything below
    // would be measured from the wrong place, so the test ends here in that case.
    ASSERT_EQ(scroll->horizontalScrollBar()->value(), 300);
    // The bar's title runs past the right edge of what is shown.
    c.item()->setStartDate(kD0 + 7 * kDay);
    c.item()->setFinishDate(kD0 + 10 * kDay);
    c.bar()->updateGeometry();
    // The visible part in canvas coordinates, which are those of the field's geometry too: it
    // starts at 300 because that much is scrolled away.
    const QRect shown(300, 0, scroll->viewport()->width(), scroll->viewport()->height());
    const TLRect title = c.bar()->rectForTitle(u"Sketches", c.bar()->titleFont());
    // These two make sure the case is the intended one, a title that starts inside the visible
    // part and ends beyond it. A change of font or scale that moved it elsewhere would stop the
    // test here.
    ASSERT_LT(title.x, shown.right());
    ASSERT_GT(title.maxX(), shown.right());

    QLineEdit* edit = c.openOnBar();
    ASSERT_NE(edit, nullptr);
    QApplication::processEvents();
    QTest::keyClicks(edit, "Sketches and plans");
    QApplication::processEvents();
    // Typing more than fits must not scroll the canvas to follow the cursor.
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 300);
    EXPECT_TRUE(shown.contains(edit->geometry())) << edit->geometry().x() << " " << edit->geometry().right();
    // The field gives way on the right only, and its left edge stays where the title starts.
    EXPECT_EQ(edit->geometry().x(), static_cast<int>(std::lround(title.x)));
    c.canvasWidget()->grab(QRect(300, 40, shown.width(), 140))
        .save(QString::fromStdString((std::filesystem::current_path() / "title-field-right-edge.png").string()));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(c.item()->getTitle(), "Sketches and plans");
}

TEST(TitleField, ReturnCommitsOnceAndHandsTheKeyboardBack)
{
    EditedCanvas c;
    // A QPointer, because the test goes on past the deletion of the line edit and checks that it
    // has become null.
    QPointer<QLineEdit> edit = c.openOnBar();
    ASSERT_TRUE(edit);
    // Taken after the field is open, so the difference later on is what typing and Return added.
    const int steps = c.history().getStepCount();
    QTest::keyClicks(edit, "Final");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(c.item()->getTitle(), "Final");
    EXPECT_EQ(c.history().getStepCount(), steps + 1);
    EXPECT_EQ(c.itemCommits, 1);
    EXPECT_FALSE(c.editor->isEditing());
    EXPECT_TRUE(c.fields->fields().empty());
    // Return comes from inside the line edit's own key handling, so the widget must still exist
    // when that call unwinds.
    ASSERT_TRUE(edit);  // deleted from the event loop, hidden meanwhile
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), c.canvasWidget());

    // Return reaching the dead field, and its deletion, commit nothing more.
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(edit);
    EXPECT_EQ(c.itemCommits, 1);
    EXPECT_EQ(c.history().getStepCount(), steps + 1);
}

TEST(TitleField, FocusLossDoesNotCommitAndRemovalCommitsOnce)
{
    EditedCanvas c;
    QLineEdit* edit = c.openOnBar();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "Elsewhere");
    // Takes the focus away without going through the editor. The edit must stay open and the
    // document untouched.
    c.canvasWidget()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), edit);
    EXPECT_TRUE(c.editor->isEditing());
    EXPECT_EQ(c.item()->getTitle(), "Sketches");
    EXPECT_EQ(c.itemCommits, 0);

    // A press on the canvas closes the field.
    edit->setFocus();
    c.editor->closeEditField();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(c.item()->getTitle(), "Elsewhere");
    EXPECT_EQ(c.itemCommits, 1);
    EXPECT_FALSE(c.editor->isEditing());
}

// Uses UITLDocumentView, which brings its own edit controller, so no field host is set by hand as
// EditedCanvas does. It checks that fields still open on the canvas widget and that the edit ends
// when that widget goes.
TEST(TitleField, EditingCanvasWidgetIsWhereFieldsOpen)
{
    ensureApplication();
    TLDocument document;
    fillDocument(document);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLFixedClock clock{kD0};
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.notifications = &notifications;
    services.scheduler = &scheduler;
    services.clock = &clock;
    auto view = std::make_unique<UITLDocumentView>(services, TLRect(0, 0, 1000, 500));
    view->setKernelDocument(&document);
    auto window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
    view->prepareUI();
    window->show();
    TLItem* item = document.getProjects().front()->getItems().front();
    view->editController()->editItemTitle(view->_itemsCache().cacheItemFind(item->getID()).get());
    ASSERT_TRUE(view->editController()->isEditing());
    // The view hands out its controller as a more general type, and the cast is needed to reach
    // editableField.
    auto* editor = dynamic_cast<TLEditController*>(view->editController());
    ASSERT_NE(editor, nullptr);
    auto field = std::dynamic_pointer_cast<TLQtTextField>(editor->editableField());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->lineEdit()->parentWidget(), window->documentWidget());
    // Drops the test's own share of the field, so that it doesn't keep the field alive past its
    // widget.
    field.reset();
    window.reset();  // the widget goes first, as in a closing window
    // The view and its controller are still alive here, and the controller must have noticed that
    // the field's widget is gone.
    EXPECT_FALSE(view->editController()->isEditing());
    view.reset();
}

TEST(TitleField, OpeningAndReturnKeepTitlesALineEditMightCut)
{
    // Longer than a line edit's default limit of 32767; with line breaks,
    // which a title may carry from a file.
    for (const std::string& title : {std::string(40000, 'x'), std::string("Line one\nline two\ttabbed")}) {
        EditedCanvas c;
        // Set on the item directly and not through the editor, so the history is still empty when
        // the field opens.
        c.item()->setTitle(title);
        QLineEdit* edit = c.openOnBar();
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(c.item()->getTitle(), title);
        // Return without typing must leave both the title and the history alone, even if the line
        // edit shows the text differently from how it is stored.
        EXPECT_EQ(c.history().getStepCount(), 0);
    }
}

TEST(TitleField, ComposedLongTitlesSurviveSaveAndOpen)
{
    // Combining marks, emoji (a surrogate pair and a joined sequence) and
    // ideographs, composed through the input method; then 10,000 characters.
    const QString composed = QString::fromUtf8("Cafe\u0301 n\u0303 \U0001F680 \U0001F469\u200D\U0001F4BB \u6771\u4EAC");
    // The repeated piece is 12 characters, so 834 of them make 10,008 and the cut brings that to
    // 10,000. None of them needs a surrogate pair, so the cut can't split one.
    QString longTitle;
    while (longTitle.size() < 10000)
        longTitle += QString::fromUtf8("Plan \u00E9t\u00E9 \u03A9\u0416 ");
    longTitle.truncate(10000);

    for (const QString& title : {composed, longTitle}) {
        // The size in the name keeps the two files apart: 20 for the composed title, counted in
        // UTF-16 units, and 10000 for the long one.
        const auto path =
            std::filesystem::current_path() / ("title-field-" + std::to_string(title.size()) + ".tvd");
        std::string saved;
        {
            // This canvas ends with the inner block, before the file is opened again, so the
            // second one has nothing but the file to take the title from.
            EditedCanvas c;
            QLineEdit* edit = c.openOnBar();
            ASSERT_NE(edit, nullptr);
            QTest::keyClick(edit, Qt::Key_Backspace);  // the selected title goes
            compose(edit, QString::fromUtf8("\u3068"), title);
            EXPECT_EQ(edit->text(), title);
            QTest::keyClick(edit, Qt::Key_Return);
            saved = c.item()->getTitle();
            // The document holds UTF-8, and toStdString converts the title to the same, so the
            // bytes can be compared directly.
            EXPECT_EQ(saved, title.toStdString());
            ASSERT_TRUE(TLSerializeContext().saveToFile(path.string(), &c.document, nullptr, true));
        }
        EditedCanvas reopened(path.string());
        EXPECT_EQ(reopened.item()->getTitle(), saved);
        QLineEdit* edit = reopened.openOnBar();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), title);
        // A failed ASSERT above returns before this line and leaves the file behind.
        std::filesystem::remove(path);
    }
}

}  // namespace
