/*
 * Shows one project row of the canvas for editing and writes changes straight into the kernel
 * model. applyProjectValues() picks the row and fills the widgets; the title, colour, move and
 * delete handlers then reach it through project(), and do nothing once the weak reference behind
 * it has expired. Title, colour, move and entry removal each open an undo transaction, while
 * changes made elsewhere come back as notifications that refill the page. m_loading and signal
 * blockers keep such a refill from being taken for user input. applyBacklog() rebuilds the card
 * list from the database, and mouse events reach the drag controller only outside edit mode.
 */
#include "panels/UITLProjectEditPanel.h"

#include <algorithm>

#include <QColorDialog>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "canvas/ITLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/TLBacklogDnDController.h"
#include "panels/UITLBacklogDocumentView.h"
#include "panels/UITLBacklogRecord.h"
#include "panels/UITLBacklogScrollView.h"
#include "panels/UITLBacklogWindow.h"
#include "panels/UITLSeparatorView.h"
#include "platform/TLNotificationCenter.h"

namespace {

QPushButton* makeButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Without focus a click on a button leaves the focus in the title field, so the click alone
    // does not raise its editingFinished.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// The order matters at the end: applyBacklog() calls the drag controller and needs the widgets of
// buildView(), so it comes after both exist. Without a notification centre the page still works,
// but it does not hear of outside changes.
UITLProjectEditPanel::UITLProjectEditPanel(UITLDocumentView* documentView, QWidget* parent)
    : QWidget(parent), _documentView(documentView)
{
    setObjectName(QStringLiteral("projectEditPanel"));
    // Moves without a pressed button arrive only with tracking on; mouseMoveEvent() passes them on
    // as hovering.
    setMouseTracking(true);
    buildView();
    if (TLNotificationCenter* centre = notifications()) {
        m_projectModifiedObserver = centre->addObserver(kProjectPropertiesModified, nullptr,
                                                        [this](const TLNotification& n) { onProjectModified(n); });
        // Notifications are matched by the sender's address. A base class can lie at another
        // address than the whole object, so the pointer is cast to the same base that
        // onDeleteProject() uses when it posts for the canvas.
        const void* canvas = static_cast<const UITLDrawableDocumentView*>(_documentView);
        m_backlogModifiedObserver =
            centre->addObserver(kBacklogModified, canvas, [this](const TLNotification&) { applyBacklog(); });
        // The sender is this page, so a toggle in another window's page leaves these cards alone.
        m_editModeObserver = centre->addObserver(kEditModeChanged, this, [this](const TLNotification&) {
            for (UITLBacklogRecord* card : m_records)
                card->onEditModeChanged();
        });
    }
    m_dndController = std::make_unique<TLBacklogDnDController>(this);
    backgroundLine->setFillColor(QColor(232, 232, 232));
    applyBacklog();
}

// The observers go first, so that no notification can call into a half-destroyed page. The colour
// panel may never have been opened; the pointer is then null and the delete does nothing.
UITLProjectEditPanel::~UITLProjectEditPanel()
{
    m_projectModifiedObserver.reset();
    m_backlogModifiedObserver.reset();
    m_editModeObserver.reset();
    delete m_colorPanel.data();
}

// Builds a grid of four columns: the title field spans three beside the colour well, and each move
// button has one. Only the row of the backlog list stretches, so it takes the spare height.
// Signals are connected last, when all the widgets they use exist.
void UITLProjectEditPanel::buildView()
{
    backgroundLine = new UITLSeparatorView(this);
    backgroundLine->setObjectName(QStringLiteral("backgroundLine"));
    // The background is a sibling of the controls and not in the layout: it must lie below them,
    // and resizeEvent() sizes it by hand.
    backgroundLine->lower();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 16, 14, 8);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);

    auto* titleLabel = new QLabel(localizedText("S_PROJECT_TITLE"), this);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    layout->addWidget(titleLabel, 0, 0, 1, 4);
    _titleField = new QLineEdit(this);
    _titleField->setObjectName(QStringLiteral("titleField"));
    layout->addWidget(_titleField, 1, 0, 1, 3);
    _colorWell = new QToolButton(this);
    _colorWell->setObjectName(QStringLiteral("colorWell"));
    _colorWell->setFixedSize(44, 24);
    _colorWell->setIconSize(QSize(34, 16));
    layout->addWidget(_colorWell, 1, 3);

    m_upBtn = makeButton(QStringLiteral("⤒"), "upBtn", this);
    m_up1StepBtn = makeButton(QStringLiteral("↑"), "up1StepBtn", this);
    m_down1StepBtn = makeButton(QStringLiteral("↓"), "down1StepBtn", this);
    m_downBtn = makeButton(QStringLiteral("⤓"), "downBtn", this);
    m_upBtn->setToolTip(localizedText("S_MOVE_TOP"));
    m_up1StepBtn->setToolTip(localizedText("S_MOVE_UP"));
    m_down1StepBtn->setToolTip(localizedText("S_MOVE_DOWN"));
    m_downBtn->setToolTip(localizedText("S_MOVE_BOTTOM"));
    layout->addWidget(m_upBtn, 2, 0);
    layout->addWidget(m_up1StepBtn, 2, 1);
    layout->addWidget(m_down1StepBtn, 2, 2);
    layout->addWidget(m_downBtn, 2, 3);
    m_deleteButton = makeButton(localizedText("S_DELETE_PROJECT"), "deleteButton", this);
    layout->addWidget(m_deleteButton, 3, 0, 1, 4);

    auto* backlogLabel = new QLabel(localizedText("S_BACKLOG"), this);
    backlogLabel->setFont(bold);
    layout->addWidget(backlogLabel, 4, 0, 1, 2);
    m_addButton = makeButton(QStringLiteral("+"), "addBacklogButton", this);
    m_addButton->setToolTip(localizedText("S_ADD_BACKLOG"));
    m_backlogEditButton = makeButton(localizedText("S_EDIT"), "backlogEditButton", this);
    layout->addWidget(m_addButton, 4, 2);
    layout->addWidget(m_backlogEditButton, 4, 3);
    _backlogScroll = new UITLBacklogScrollView(this);
    layout->addWidget(_backlogScroll, 5, 0, 1, 4);
    layout->setRowStretch(5, 1);
    // The viewport, not the scroll area, receives the mouse moves over the list, so eventFilter()
    // has to watch the viewport.
    _backlogScroll->viewport()->installEventFilter(this);

    // textChanged is also emitted for setText(), so m_loading separates typing from the filling
    // done by applyProjectValues().
    QObject::connect(_titleField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_loading)
            updateProjectTitle(text);
    });
    // Usually the last keystroke has already stored this text; updateProjectTitle() then finds it
    // equal and opens no second undo step.
    QObject::connect(_titleField, &QLineEdit::editingFinished, this, [this] {
        if (!m_loading)
            updateProjectTitle(_titleField->text());
    });
    QObject::connect(_colorWell, &QToolButton::clicked, this, [this] { showColorPanel(); });
    QObject::connect(m_upBtn, &QPushButton::clicked, this, [this] { onMoveUp(); });
    QObject::connect(m_up1StepBtn, &QPushButton::clicked, this, [this] { onMoveUp1Step(); });
    QObject::connect(m_down1StepBtn, &QPushButton::clicked, this, [this] { onMoveDown1Step(); });
    QObject::connect(m_downBtn, &QPushButton::clicked, this, [this] { onMoveDown(); });
    QObject::connect(m_deleteButton, &QPushButton::clicked, this, [this] { onDeleteProject(); });
    QObject::connect(m_addButton, &QPushButton::clicked, this, [this] { onAddBacklog(); });
    QObject::connect(m_backlogEditButton, &QPushButton::clicked, this, [this] { onEditBacklog(); });
}

// A null result also stands for a missing view, so handlers that have checked the document may use
// _documentView without a check of its own.
TLDocument* UITLProjectEditPanel::kernelDocument() const
{
    return _documentView ? _documentView->kernelDocument() : nullptr;
}

TLNotificationCenter* UITLProjectEditPanel::notifications() const
{
    return _documentView ? _documentView->services().notifications : nullptr;
}

// A key without a translation is shown as it is: if the lookup for "S_BACKLOG" gives an empty
// string, the label reads S_BACKLOG.
QString UITLProjectEditPanel::localizedText(const char* key) const
{
    const std::string text = _documentView ? _documentView->localizedString(key) : std::string();
    return text.empty() ? QString::fromLatin1(key) : QString::fromStdString(text);
}

void UITLProjectEditPanel::setCanvasWidget(QWidget* canvas)
{
    m_canvasWidget = canvas;
}

// The temporary shared pointer ends with this call, so the result does not keep the row alive.
// Fetch it again in each handler instead of storing it; it is null when no row was chosen or the
// row has been freed.
UITLProjectView* UITLProjectEditPanel::project() const
{
    return _activeProject.lock().get();
}

// Paints the colour into the well's icon and also stores it in the "color" property. The colour
// panel is filled from that property, so the two must be set together.
void UITLProjectEditPanel::showColor(const QColor& colour)
{
    QPixmap swatch(_colorWell->iconSize());
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.fillRect(swatch.rect(), colour);
    p.setPen(QColor(150, 150, 150));
    // An outline one pixel wide covers one pixel more than the rectangle's size. For the 34 by 16
    // icon the rectangle is cut to 33 by 15, which keeps the right and bottom edges inside the
    // picture.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    _colorWell->setIcon(QIcon(swatch));
    _colorWell->setProperty("color", colour);
}

// Makes the row the active one and refills the page from its model. The row is looked up in the
// canvas's list because the weak reference needs the shared pointer held there; a row not in that
// list leaves the page as it was. A row without a model gets an empty title and keeps the colour
// last shown.
void UITLProjectEditPanel::applyProjectValues(UITLProjectView* projectView)
{
    if (!projectView || !_documentView)
        return;
    const auto& rows = _documentView->projectViews();
    const auto it = std::find_if(rows.begin(), rows.end(), [projectView](const auto& r) { return r.get() == projectView; });
    if (it == rows.end())
        return;
    _activeProject = *it;
    TLProject* model = projectView->kernelProject();
    m_loading = true;
    _titleField->setText(model ? QString::fromStdString(model->getTitle()) : QString());
    m_loading = false;
    if (model) {
        const TLColor& c = model->getColor();
        showColor(QColor::fromRgbF(c.red, c.green, c.blue, c.opacity));
        if (m_colorPanel) {
            // Without the blocker the new colour would come back through onColorChanged() and be
            // written to the model as if the user had picked it.
            const QSignalBlocker quiet(m_colorPanel.data());
            m_colorPanel->setCurrentColor(_colorWell->property("color").value<QColor>());
        }
    }
    updateMoveButtons();
    applyBacklog();
}

// Gives -1 when no project is shown, and also when the shown row is no longer in the canvas's
// list.
int UITLProjectEditPanel::indexOfActive() const
{
    const UITLProjectView* shown = project();
    if (!shown || !_documentView)
        return -1;
    const auto& rows = _documentView->projectViews();
    const auto it = std::find_if(rows.begin(), rows.end(), [shown](const auto& r) { return r.get() == shown; });
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// All four are enabled first, since a previous position may have disabled some. With three rows,
// index 0 turns off both up buttons and index 2 both down buttons. A single row has index 0 and is
// also the last one, so all four go off.
void UITLProjectEditPanel::updateMoveButtons()
{
    for (QPushButton* b : {m_up1StepBtn, m_upBtn, m_down1StepBtn, m_downBtn})
        b->setEnabled(true);
    const int i = indexOfActive();
    const int n = _documentView ? static_cast<int>(_documentView->projectViews().size()) : 0;
    if (i == 0) {
        m_up1StepBtn->setEnabled(false);
        m_upBtn->setEnabled(false);
    }
    if (i == n - 1) {
        m_down1StepBtn->setEnabled(false);
        m_downBtn->setEnabled(false);
    }
}

// Shared end of the four moves; the position is an index in the canvas's list of rows. The buttons
// are updated after the move because they read the new order from that list, and the canvas then
// scrolls to its active object.
void UITLProjectEditPanel::moveTo(int position)
{
    UITLProjectView* shown = project();
    TLDocument* document = kernelDocument();
    if (!shown || !document)
        return;
    TLUndoTransactionProxy transaction(document->getUndoManager());
    _documentView->moveProject(shown, position);
    updateMoveButtons();
    _documentView->moveVisibleRect2ActiveObject();
}

void UITLProjectEditPanel::onMoveUp()
{
    moveTo(0);
}

// From index 2 this asks for position 1.
void UITLProjectEditPanel::onMoveUp1Step()
{
    moveTo(indexOfActive() - 1);
}

void UITLProjectEditPanel::onMoveDown1Step()
{
    moveTo(indexOfActive() + 1);
}

// With four rows the target is 3. Without a view the -1 is not used, because moveTo() finds no
// document and returns.
void UITLProjectEditPanel::onMoveDown()
{
    moveTo(_documentView ? static_cast<int>(_documentView->projectViews().size()) - 1 : -1);
}

// Runs for each keystroke and again when editing ends. The text is compared with the model as
// UTF-8 bytes, and an equal title returns before a transaction is opened, so undo gets no empty
// step.
void UITLProjectEditPanel::updateProjectTitle(const QString& text)
{
    UITLProjectView* shown = project();
    TLProject* model = shown ? shown->kernelProject() : nullptr;
    TLDocument* document = kernelDocument();
    if (!model || !document)
        return;
    const std::string bytes = text.toStdString();
    if (bytes == model->getTitle())
        return;
    TLUndoTransactionProxy transaction(document->getUndoManager());
    model->setTitle(bytes);
    // Only the row's title needs a new picture, and the row may have no title view.
    if (shown->titleView())
        shown->titleView()->redraw();
    // An edit field open on the canvas is closed.
    if (ITLEditController* editor = _documentView->editController(); editor && editor->isEditing())
        editor->closeEditField();
}

// The dialog is created at the first use and kept for later ones. It is not modal and has no
// buttons, so the page stays usable and there is nothing to confirm or cancel.
void UITLProjectEditPanel::showColorPanel()
{
    if (!m_colorPanel) {
        auto* panel = new QColorDialog(this);
        panel->setObjectName(QStringLiteral("colorPanel"));
        panel->setOption(QColorDialog::ShowAlphaChannel);
        panel->setOption(QColorDialog::NoButtons);
        panel->setWindowModality(Qt::NonModal);
        // Every change reports at once, as a well does while its panel is used.
        QObject::connect(panel, &QColorDialog::currentColorChanged, this,
                         [this](const QColor& colour) { onColorChanged(colour); });
        m_colorPanel = panel;
    }
    {
        // Opening the panel must not count as a colour change, so its signal is held back while it
        // takes over the well's colour.
        const QSignalBlocker quiet(m_colorPanel.data());
        m_colorPanel->setCurrentColor(_colorWell->property("color").value<QColor>());
    }
    m_colorPanel->show();
    m_colorPanel->raise();
}

// Called for every change in the panel while the user picks, and each call opens its own
// transaction. Without a shown project the picked colour is dropped and the well stays as it is.
void UITLProjectEditPanel::onColorChanged(const QColor& colour)
{
    UITLProjectView* shown = project();
    TLProject* model = shown ? shown->kernelProject() : nullptr;
    TLDocument* document = kernelDocument();
    if (!model || !document)
        return;
    TLUndoTransactionProxy transaction(document->getUndoManager());
    // The dialog may deliver a colour in another model such as HSV; the conversion gives the well
    // and the kernel the same red, green, blue and alpha.
    const QColor rgb = colour.toRgb();
    model->setColor(TLColor(static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()),
                            static_cast<float>(rgb.blueF()), static_cast<float>(rgb.alphaF())));
    showColor(rgb);
    _documentView->redraw();
}

void UITLProjectEditPanel::onDeleteProject()
{
    UITLProjectView* shown = project();
    if (!shown || !_documentView)
        return;
    UITLDocumentView* canvas = _documentView;
    canvas->onDeleteProject(shown);
    if (TLNotificationCenter* centre = notifications())
        centre->post(kProjectRemoved, static_cast<const UITLDrawableDocumentView*>(canvas),
                     TLUserInfo{{kProjectObject, shown}});
}

// The observer names no sender, so the row carried in the notification decides whether this page
// is concerned.
void UITLProjectEditPanel::onProjectModified(const TLNotification& notification)
{
    UITLProjectView* shown = project();
    if (shown && notification.userInfoValue<UITLProjectView*>(kProjectObject) == shown)
        applyProjectValues(shown);
}

// Throws away all cards and builds them again from the database, in priority order. It can be
// called at any time; without a project or document the list ends up empty.
void UITLProjectEditPanel::applyBacklog()
{
    UITLBacklogDocumentView* list = _backlogScroll->documentView();
    // A card may be inside its own button's handler: it goes later.
    for (UITLBacklogRecord* card : m_records) {
        card->hide();
        card->deleteLater();
    }
    m_records.clear();
    // The drag controller is told as soon as the old cards have left m_records, before new ones
    // are made.
    m_dndController->listRebuilt();

    UITLProjectView* shown = project();
    TLDocument* document = kernelDocument();
    TLBacklogDB::Records entries;
    if (shown && shown->kernelProject() && document)
        entries = document->getBacklogDB()->itemsOfProject(shown->kernelProject()->getID());
    const auto& byPriority = entries.get<TLBacklogDB::by_priority>();
    // The edit button is disabled for an empty list, which would leave the user no way out of edit
    // mode, so the mode is ended here. m_records is already empty at this point, so the toggle
    // reaches none of the old cards.
    if (byPriority.empty() && editMode)
        onEditBacklog();

    const int W = _backlogScroll->viewport()->width();
    int y = 0;
    int k = 0;
    m_records.reserve(byPriority.size());
    for (const TLBacklogItem& entry : byPriority) {
        // The card is created with its final width and a provisional height; calculateHeight()
        // then gives the height to use. Cards are numbered from 0 at the top.
        auto* card = new UITLBacklogRecord(QRect(0, 0, W, UITLBacklogRecord::kInitialHeight), this, list, entry, k++);
        const int h = static_cast<int>(card->calculateHeight());
        card->setGeometry(0, y, W, h);
        // A child added to a parent that is already visible stays hidden until it is shown.
        card->show();
        m_records.push_back(card);
        // Cards are stacked without gaps: heights of 40, 60 and 40 give tops at 0, 40 and 100, and
        // y ends at 140.
        y += h;
    }
    // The list is at least as high as the viewport, so short lists fill it and longer ones scroll.
    list->resize(byPriority.empty() ? 0 : W, std::max(_backlogScroll->viewport()->height(), y));
    m_backlogEditButton->setEnabled(!byPriority.empty());
}

// The page rebuilds its list directly instead of waiting for kBacklogModified. The card is hidden
// and queued for deletion by then, but remains valid until control returns to the event loop.
void UITLProjectEditPanel::removeBacklog(UITLBacklogRecord* card)
{
    TLDocument* document = kernelDocument();
    if (!card || !document)
        return;
    TLUndoTransactionProxy transaction(document->getUndoManager());
    document->getBacklogDB()->remove(card->itemID());
    applyBacklog();
}

// Returns the sheet, or null if none was opened. No card is added here; the list is rebuilt when
// kBacklogModified arrives from the canvas.
UITLBacklogWindow* UITLProjectEditPanel::onAddBacklog()
{
    UITLBacklogWindow* sheet = UITLBacklogWindow::showBacklogSheet(_documentView, window());
    if (sheet)
        sheet->setProject(project());
    return sheet;
}

// The flag changes before the cards are told, so isEditMode() already gives the new state in their
// handlers. With a notification centre the page's own observer tells them; the return keeps the
// loop below from telling them twice.
void UITLProjectEditPanel::onEditBacklog()
{
    editMode = !editMode;
    if (TLNotificationCenter* centre = notifications()) {
        centre->post(kEditModeChanged, this);
        return;
    }
    for (UITLBacklogRecord* card : m_records)
        card->onEditModeChanged();
}

void UITLProjectEditPanel::mousePressEvent(QMouseEvent* event)
{
    if (!editMode && event->button() == Qt::LeftButton)
        m_dndController->mouseDown(event->position());
}

void UITLProjectEditPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (editMode)
        return;
    if (event->buttons() & Qt::LeftButton)
        m_dndController->mouseDragged(event->position());
    else
        m_dndController->mouseMoved(event->position());
}

bool UITLProjectEditPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll area keeps moves over the list to itself: they are taken
    // here, in the page's coordinates.
    if (watched == _backlogScroll->viewport() && event->type() == QEvent::MouseMove) {
        auto* move = static_cast<QMouseEvent*>(event);
        // The position is mapped through global coordinates, so scrolling and the viewport's place
        // in the page are accounted for. The buttons are copied because mouseMoveEvent() uses them
        // to tell a drag from hovering.
        QMouseEvent inPage(QEvent::MouseMove, mapFromGlobal(move->globalPosition()), move->globalPosition(),
                           move->button(), move->buttons(), move->modifiers());
        mouseMoveEvent(&inPage);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UITLProjectEditPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!editMode && event->button() == Qt::LeftButton)
        m_dndController->mouseUp(event->position());
}

void UITLProjectEditPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!editMode)
        m_dndController->mouseExited();
}

// The colour panel is a window of its own and would stay on the screen when the page is hidden.
void UITLProjectEditPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_colorPanel)
        m_colorPanel->hide();
}

// Cards share one width, so the first stands for all. A viewport going from 260 to 240 rebuilds
// the list, since the cards' heights are worked out again; a change of height alone keeps the
// cards.
void UITLProjectEditPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    backgroundLine->setGeometry(rect());
    // The cards follow the list's width.
    if (!m_records.empty() && m_records.front()->width() != _backlogScroll->viewport()->width())
        applyBacklog();
}
