/*
 * Builds the modal sheet for a backlog entry, checks its input and leaves the saving to a
 * TLBacklogAdapter that works on the sheet's own fields. showBacklogSheet constructs the sheet,
 * chooses a project and opens it without waiting; setBacklogItem can then turn it from creating to
 * updating. saveBacklogItem either refuses with a beep, a shake and a delayed refocus, or closes
 * the sheet once the adapter reports success. Cancel, Escape and a successful save all end in
 * close(), which also schedules the sheet's deletion, so the returned pointer must not be used
 * after that.
 */
#include "panels/UITLBacklogWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include "canvas/ITLDnDController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLDocument.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/TLBacklogAdapter.h"
#include "panels/UITLPriorityView.h"

namespace {

// Falls back to the key itself when there is no view or the text is empty, so a label is not left
// blank.
QString localizedText(const UITLDocumentView* view, const char* key)
{
    const std::string text = view ? view->localizedString(key) : std::string();
    return text.empty() ? QString::fromLatin1(key) : QString::fromStdString(text);
}

// The row of the canvas's selection: the project itself or the item's.
const UITLProjectView* selectedRow(const UITLDocumentView* view)
{
    // Without a view or controller this is null, both casts below then fail, and the result is
    // nullptr.
    ITouchable* selected = view && view->dndController() ? view->dndController()->operatingObject() : nullptr;
    if (auto* row = dynamic_cast<UITLProjectView*>(selected))
        return row;
    if (auto* bar = dynamic_cast<UITLItemView*>(selected)) {
        // An item bar's parent is its line and the line's parent is the row; if either link is
        // absent there is no row.
        auto* line = dynamic_cast<UITLItemsLine*>(bar->parent());
        return line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr;
    }
    return nullptr;
}

}  // namespace

UITLBacklogWindow::UITLBacklogWindow(UITLDocumentView* documentView, QWidget* documentWindow)
    : QDialog(documentWindow, Qt::Sheet), m_documentView(documentView)
{
    setObjectName(QStringLiteral("backlogWindow"));
    setWindowTitle(localizedText(documentView, "S_BACKLOG_ITEM"));
    setWindowModality(Qt::WindowModal);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setVerticalSpacing(8);
    int row = 0;
    // Puts a caption in the current row without advancing; the field added after it does so with
    // row++. The caption must therefore come first.
    const auto label = [this, layout, &row](const char* key) {
        layout->addWidget(new QLabel(localizedText(m_documentView, key), this), row, 0, Qt::AlignRight | Qt::AlignTop);
    };
    label("S_ITEM_TITLE");
    m_titleField = new QLineEdit(this);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setMinimumWidth(300);
    layout->addWidget(m_titleField, row++, 1);
    label("S_ITEM_NOTES");
    m_notesField = new QPlainTextEdit(this);
    m_notesField->setObjectName(QStringLiteral("notesField"));
    // Tab moves on to the next control instead of typing a tab into the notes.
    m_notesField->setTabChangesFocus(true);
    m_notesField->setFixedHeight(80);
    layout->addWidget(m_notesField, row++, 1);
    label("S_PROJECT");
    m_projectsPopup = new QComboBox(this);
    m_projectsPopup->setObjectName(QStringLiteral("projectsPopup"));
    layout->addWidget(m_projectsPopup, row++, 1);
    label("S_PRIORITY");
    m_priority = new UITLPriorityView(this);
    m_priority->setFixedSize(m_priority->sizeHint());
    layout->addWidget(m_priority, row++, 1, Qt::AlignLeft | Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(localizedText(documentView, "S_CANCEL"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Buttons in a QDialog are auto-default, so a focused Cancel would otherwise take Return away
    // from the create button.
    m_cancelButton->setAutoDefault(false);
    m_createButton = new QPushButton(localizedText(documentView, "S_CREATE"), this);
    m_createButton->setObjectName(QStringLiteral("createButton"));
    // Return saves.
    m_createButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_createButton);
    layout->addLayout(buttons, row++, 0, 1, 2);

    // Needs all four fields to exist already. As a member it is destroyed before QWidget's
    // destructor deletes the fields it was given.
    m_adapter = std::make_unique<TLBacklogAdapter>(documentView, m_titleField, m_notesField, m_projectsPopup, m_priority);
    // saveBacklogItem refuses popup indexes below 1, so it relies on this text standing at index
    // 0, ahead of the projects.
    m_adapter->fillProjects(localizedText(documentView, "S_NOT_SELECTED"));
    QObject::connect(m_createButton, &QPushButton::clicked, this, [this] { saveBacklogItem(); });
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });
}

// Defined here because unique_ptr needs the complete TLBacklogAdapter type, which the header only
// declares.
UITLBacklogWindow::~UITLBacklogWindow() = default;

UITLBacklogWindow* UITLBacklogWindow::showBacklogSheet(UITLDocumentView* documentView, QWidget* documentWindow)
{
    auto* sheet = new UITLBacklogWindow(documentView, documentWindow);
    sheet->setProject(selectedRow(documentView));
    // Not exec(): the caller's gesture and transaction end before any save.
    sheet->open();
    return sheet;
}

void UITLBacklogWindow::setProject(const UITLProjectView* projectView)
{
    m_adapter->setProject(projectView);
}

// Only the button's text changes here; the same click handler still runs saveBacklogItem, and the
// adapter holds which entry is meant.
void UITLBacklogWindow::setBacklogItem(const std::string& identifier)
{
    m_adapter->setBacklogItem(identifier);
    m_createButton->setText(localizedText(m_documentView, "S_UPDATE"));
}

void UITLBacklogWindow::beep()
{
    ++m_beeps;
    QApplication::beep();
}

void UITLBacklogWindow::refocusLater(QWidget* control)
{
    // Focus is taken away only if it lies inside this sheet. A control that already had it thus
    // receives it anew when the timer fires.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QPointer<QWidget> target(control);
    // The sheet as context drops the call if it is destroyed first, and the QPointer covers the
    // control itself.
    QTimer::singleShot(kRefocusMilliseconds, this, [target] {
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    });
}

void UITLBacklogWindow::saveBacklogItem()
{
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    // A local, so that the adapter's whole save falls within its lifetime; a refused save ends it
    // by returning early.
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    // The title is checked first: with both title and project missing, there is one beep and the
    // focus goes to the title.
    if (m_titleField->text().isEmpty()) {
        beep();
        shakeWindow();
        refocusLater(m_titleField);
        return;
    }
    // Covers 0, the not-selected entry, and -1, which QComboBox gives when nothing is current.
    if (m_projectsPopup->currentIndex() < 1) {
        beep();
        shakeWindow();
        refocusLater(m_projectsPopup);
        return;
    }
    // If the adapter returns false the sheet stays open, with no beep or shake from here.
    if (m_adapter->save())
        close();
}

// Hides QWidget::close(). The result is Accepted even for Cancel and Escape, so the dialog's
// result code does not tell whether anything was saved.
void UITLBacklogWindow::close()
{
    if (m_closed)
        return;
    // Set before done(), so that a call coming back in while the sheet closes does nothing.
    m_closed = true;
    QDialog::done(QDialog::Accepted);
    hide();
    // Deferred because close() can run inside the click handler of one of the sheet's own buttons.
    deleteLater();
}

// QDialog also calls this when the window system closes the dialog, so that route ends in close()
// as well.
void UITLBacklogWindow::reject()
{
    // Escape.
    close();
}

void UITLBacklogWindow::shakeWindow()
{
    // A second shake would take a position in mid-swing as its origin and leave the sheet
    // displaced.
    if (m_shakeInProgress)
        return;
    m_shakeInProgress = true;
    ++m_shakes;
    const QPoint origin = pos();
    // A twentieth of the width, cut to whole pixels: a sheet 410 wide swings 20 to each side.
    const int dx = static_cast<int>(0.05f * static_cast<float>(width()));
    auto* shake = new QPropertyAnimation(this, "pos", this);
    shake->setDuration(kShakeMilliseconds);
    shake->setKeyValueAt(0.0, origin);
    // Splits the time into seven equal steps: left at 1/7, 3/7 and 5/7, right at 2/7, 4/7 and 6/7,
    // then home at 1.
    for (int i = 0; i < 3; ++i) {
        shake->setKeyValueAt((2 * i + 1) / 7.0, origin - QPoint(dx, 0));
        shake->setKeyValueAt((2 * i + 2) / 7.0, origin + QPoint(dx, 0));
    }
    shake->setKeyValueAt(1.0, origin);
    QObject::connect(shake, &QPropertyAnimation::finished, this, [this, origin] {
        move(origin);
        m_shakeInProgress = false;
    });
    m_shake = shake;
    // Started last, once the finished handler is connected. The animation deletes itself when it
    // stops, and m_shake, a QPointer, then becomes null.
    shake->start(QAbstractAnimation::DeleteWhenStopped);
}
