/*
 * Connects the fields, date pickers and calendar popover of a side panel page to the item bar held
 * in _activeItem. applyItemValues loads the controls from a bar; edits return through
 * updateItemTitle, updateItemNotes and applyDate, which write to the model. m_isLoading separates
 * the two directions: while it is true, changes in the controls are not taken as user edits. Both
 * date routes, datePickerChanged and didSelectDate, meet in applyDate, which relies on
 * _dateSelector having been set before. Model dates are handled as UTC seconds, and
 * localMidnightOf converts them for the calendar.
 */
#include "panels/UITLItemEditPanel.h"

#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimeZone>
#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/ITLEditController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "panels/KWCalendarView.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLSystemClock.h"

namespace {

constexpr const char* kItemPropertiesModified = "NOTIFICATION_ITEM_PROPERTIES_MODIFIED";
constexpr const char* kItemRemoved = "NOTIFICATION_ITEM_REMOVED";
constexpr const char* kItemObject = "ITEM_OBJECT";
constexpr int64_t kDay = 86400;

QString localizedText(const UITLDocumentView* view, const char* key)
{
    // Without a view or a translation the key itself is shown, so a label is not left blank.
    const std::string text = view ? view->localizedString(key) : std::string();
    return text.empty() ? QString::fromLatin1(key) : QString::fromStdString(text);
}

// A small calendar sheet: a red header over a grid of days.
QIcon calendarIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 2.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 5, 26, 24), 3, 3);
    p.fillRect(QRectF(4, 6, 24, 6), QColor(220, 70, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 110, 110));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(7 + c * 5, 15 + r * 4.5, 3, 3));
    return QIcon(picture);
}

// The locale's short date with the whole year: a two-digit year would be
// read in the wrong century.
QString pickerFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A format such as dd.MM.yy becomes dd.MM.yyyy. The check is needed because replacing inside
    // an existing yyyy would double it to eight letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QDateEdit* makePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setCalendarPopup(false);
    picker->setDisplayFormat(pickerFormat());
    // The lowest date stands for none and shows empty.
    picker->setMinimumDate(QDate(1752, 9, 14));
    // The text is a space because Qt takes an empty special value text as none at all and would
    // show the minimum date itself.
    picker->setSpecialValueText(QStringLiteral(" "));
    // Typed digits count once the field is left or Return is pressed; the
    // arrows and the wheel count at once.
    picker->setKeyboardTracking(false);
    return picker;
}

}  // namespace

UITLItemEditPanel::UITLItemEditPanel(UITLDocumentView* documentView, QWidget* parent)
    : QWidget(parent), _documentView(documentView)
{
    setObjectName(QStringLiteral("itemEditPanel"));
    buildView();
    if (_documentView && _documentView->services().notifications) {
        // A void pointer loses its type, so the cast to the base class fixes which address
        // identifies the canvas. onDeleteItem must use the same cast when it posts.
        const void* canvas = static_cast<const UITLDrawableDocumentView*>(_documentView);
        m_itemModifiedObserver = _documentView->services().notifications->addObserver(
            kItemPropertiesModified, canvas, [this](const TLNotification& n) { onItemModified(n); });
    }
    // Nothing is shown until the panel hands over a selection.
    setControlsEnabled(false);
    showPickerDate(_startPicker, nullptr);
    showPickerDate(_finishPicker, nullptr);
}

UITLItemEditPanel::~UITLItemEditPanel()
{
    // The observer's callback captures this panel, so it is dropped before anything is torn down.
    // The calendar loses its delegate next, so that it cannot call back while the popover that
    // owns it is deleted.
    m_itemModifiedObserver.reset();
    if (calendarView_)
        calendarView_->setDelegate(nullptr);
    delete calendarPopover_.data();
}

void UITLItemEditPanel::buildView()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 16, 14, 16);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);

    auto label = [this](const char* key, const char* name) {
        auto* l = new QLabel(localizedText(_documentView, key), this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    // The row counter advances with the last widget of a row: a date picker is added at row
    // without a step, and the button beside it then moves on.
    int row = 0;
    layout->addWidget(label("S_ITEM_TITLE", "titleLabel"), row++, 0, 1, 2);
    _titleField = new QLineEdit(this);
    _titleField->setObjectName(QStringLiteral("titleField"));
    layout->addWidget(_titleField, row++, 0, 1, 2);
    layout->addItem(new QSpacerItem(0, 6), row++, 0);

    layout->addWidget(label("S_ITEM_START", "startLabel"), row++, 0, 1, 2);
    _startPicker = makePicker(this);
    _startPicker->setObjectName(QStringLiteral("startPicker"));
    m_startCalendarButton = new QToolButton(this);
    m_startCalendarButton->setObjectName(QStringLiteral("startCalendarButton"));
    layout->addWidget(_startPicker, row, 0);
    layout->addWidget(m_startCalendarButton, row++, 1);

    layout->addWidget(label("S_ITEM_FINISH", "finishLabel"), row++, 0, 1, 2);
    _finishPicker = makePicker(this);
    _finishPicker->setObjectName(QStringLiteral("finishPicker"));
    m_finishCalendarButton = new QToolButton(this);
    m_finishCalendarButton->setObjectName(QStringLiteral("finishCalendarButton"));
    layout->addWidget(_finishPicker, row, 0);
    layout->addWidget(m_finishCalendarButton, row++, 1);
    layout->addItem(new QSpacerItem(0, 6), row++, 0);

    layout->addWidget(label("S_ITEM_NOTES", "notesLabel"), row++, 0, 1, 2);
    _notesField = new QPlainTextEdit(this);
    _notesField->setObjectName(QStringLiteral("notesField"));
    _notesField->setTabChangesFocus(true);
    layout->addWidget(_notesField, row++, 0, 1, 2);
    // The counter already stands past the notes field, so row - 1 is the notes row, which takes
    // the spare height.
    layout->setRowStretch(row - 1, 1);

    m_deleteButton = new QPushButton(localizedText(_documentView, "S_DELETE_ITEM"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    layout->addWidget(m_deleteButton, row++, 0, 1, 2);

    const QIcon icon = calendarIcon();
    for (QToolButton* button : {m_startCalendarButton, m_finishCalendarButton}) {
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }

    // The text signals are ignored while m_isLoading is true, which it is from construction until
    // the first applyItemValues has finished.
    QObject::connect(_titleField, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_isLoading)
            updateItemTitle(text);
    });
    QObject::connect(_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_isLoading)
            updateItemNotes(_notesField->toPlainText());
    });
    QObject::connect(_startPicker, &QDateEdit::dateChanged, this,
                     [this](const QDate& day) { datePickerChanged(_startPicker, day); });
    QObject::connect(_finishPicker, &QDateEdit::dateChanged, this,
                     [this](const QDate& day) { datePickerChanged(_finishPicker, day); });
    QObject::connect(m_startCalendarButton, &QToolButton::clicked, this,
                     [this] { onShowStartCalendar(m_startCalendarButton); });
    QObject::connect(m_finishCalendarButton, &QToolButton::clicked, this,
                     [this] { onShowFinishCalendar(m_finishCalendarButton); });
    QObject::connect(m_deleteButton, &QPushButton::clicked, this, [this] { onDeleteItem(); });
    _titleField->installEventFilter(this);
    _notesField->installEventFilter(this);
}

UITLItemView* UITLItemEditPanel::activeItem() const
{
    // The temporary shared pointer ends with this statement, so the result does not keep the bar
    // alive. Methods that edit the bar lock _activeItem themselves and hold it until they return.
    return _activeItem.lock().get();
}

void UITLItemEditPanel::setControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{_startPicker, _finishPicker, _titleField, _notesField,
                                                            m_startCalendarButton, m_finishCalendarButton,
                                                            m_deleteButton})
        control->setEnabled(enabled);
}

void UITLItemEditPanel::showPickerDate(QDateEdit* picker, const int64_t* seconds)
{
    // Blocking the signal keeps a date set by the program from reaching datePickerChanged and
    // being written back as an edit. A null pointer selects the minimum date, which shows as
    // blank.
    const QSignalBlocker quiet(picker);
    picker->setDate(seconds ? pickerDate(*seconds) : picker->minimumDate());
}

void UITLItemEditPanel::applyItemValues(UITLItemView* itemView)
{
    // The flag goes up before the controls change state: disabling a focused field takes its focus
    // away, and textShouldEndEditing must not store the old text at that point.
    m_isLoading = true;
    _activeItem = itemView ? itemView->weak_from_this() : std::weak_ptr<UITLItemView>();
    TLItem* item = itemView ? itemView->kernelItem() : nullptr;
    setControlsEnabled(itemView != nullptr);
    const int64_t start = itemView ? itemView->startDate() : 0;
    const int64_t finish = itemView ? itemView->finishDate() : 0;
    showPickerDate(_startPicker, itemView ? &start : nullptr);
    showPickerDate(_finishPicker, itemView ? &finish : nullptr);
    {
        const QSignalBlocker quietTitle(_titleField);
        const QSignalBlocker quietNotes(_notesField);
        _titleField->setText(item ? QString::fromStdString(item->getTitle()) : QString());
        _notesField->setPlainText(item ? QString::fromStdString(item->getNotes()) : QString());
    }
    m_isLoading = false;
}

void UITLItemEditPanel::closeCanvasEditField()
{
    // Leaving early when nothing is being edited keeps a mere click into a text field from opening
    // a transaction.
    if (!_documentView || !_documentView->editController() || !_documentView->editController()->isEditing())
        return;
    TLDocument* document = _documentView->kernelDocument();
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    _documentView->editController()->closeEditField();
}

bool UITLItemEditPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Events are only observed here. The base call returns false, so the field still handles its
    // focus change itself.
    if (watched == _titleField || watched == _notesField) {
        if (event->type() == QEvent::FocusIn)
            closeCanvasEditField();
        else if (event->type() == QEvent::FocusOut)
            textShouldEndEditing(static_cast<QWidget*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

void UITLItemEditPanel::textShouldEndEditing(QWidget* control)
{
    if (!activeItem() || m_isLoading)
        return;
    if (control == _titleField)
        updateItemTitle(_titleField->text());
    else if (control == _notesField)
        updateItemNotes(_notesField->toPlainText());
}

void UITLItemEditPanel::updateItemTitle(const QString& text)
{
    const auto itemView = _activeItem.lock();
    TLItem* item = itemView ? itemView->kernelItem() : nullptr;
    if (!item || !_documentView)
        return;
    const std::string bytes = text.toStdString();
    // Typing "Plan" calls this four times, once per letter, each with a transaction of its own.
    // The call on leaving the field then finds equal text and stops here, before opening another
    // one.
    if (bytes == item->getTitle())
        return;
    TLDocument* document = _documentView->kernelDocument();
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    item->setTitle(bytes);
    itemView->redraw();
    // A bar too narrow for its title shows it in the footnotes strip.
    if (itemView->isFootnote() && _documentView->services().notifications)
        _documentView->services().notifications->post(kNotificationFootnotesCacheModified,
                                                      &_documentView->_itemsCache());
    if (ITLEditController* editor = _documentView->editController(); editor && editor->isEditing())
        editor->closeEditField();
}

// Follows the same path as updateItemTitle, but asks for no redraw, posts no footnotes
// notification and leaves a field open on the canvas alone.
void UITLItemEditPanel::updateItemNotes(const QString& text)
{
    const auto itemView = _activeItem.lock();
    TLItem* item = itemView ? itemView->kernelItem() : nullptr;
    if (!item || !_documentView)
        return;
    const std::string bytes = text.toStdString();
    if (bytes == item->getNotes())
        return;
    TLDocument* document = _documentView->kernelDocument();
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    item->setNotes(bytes);
}

void UITLItemEditPanel::onItemModified(const TLNotification& notification)
{
    // The pointer from the notification is only compared, not followed, so reports about other
    // bars are dropped. The reload does not write back, because applyItemValues blocks the control
    // signals.
    UITLItemView* shown = activeItem();
    if (shown && notification.userInfoValue<UITLItemView*>(kItemObject) == shown)
        applyItemValues(shown);
}

// Takes the UTC day and drops the time of day: 90000 seconds, 01:00 on 2 January 1970, gives 2
// January.
QDate UITLItemEditPanel::pickerDate(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date();
}

// Gives midnight UTC, so 2 January 1970 becomes 86400. A model date with a time of day does not
// survive a round trip: 90000 comes back as 86400.
int64_t UITLItemEditPanel::pickerSeconds(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// Five hours west of UTC, 86400 is still 19:00 on 1 January local time. Rebuilding the day as
// local midnight gives 104400, which the calendar reads as 2 January.
int64_t UITLItemEditPanel::localMidnightOf(int64_t utcDay)
{
    return QDateTime(pickerDate(utcDay), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void UITLItemEditPanel::datePickerChanged(QDateEdit* picker, const QDate& proposed)
{
    // The minimum date means no date and must not be stored. The m_isLoading test also stops a
    // nested call while an earlier change is still being applied.
    if (m_isLoading || !proposed.isValid() || proposed == picker->minimumDate())
        return;
    m_isLoading = true;
    TLDocument* document = _documentView ? _documentView->kernelDocument() : nullptr;
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    // applyDate knows its target only through _dateSelector, so the selector must be set before
    // the call.
    if (picker == _startPicker)
        _dateSelector = kStartDate;
    else if (picker == _finishPicker)
        _dateSelector = kFinishDate;
    applyDate(pickerSeconds(proposed));
    m_isLoading = false;
}

void UITLItemEditPanel::onShowStartCalendar(QWidget* sender)
{
    _dateSelector = kStartDate;
    showCalendar(sender);
}

void UITLItemEditPanel::onShowFinishCalendar(QWidget* sender)
{
    _dateSelector = kFinishDate;
    showCalendar(sender);
}

void UITLItemEditPanel::createCalendarPopover()
{
    // The popover is built on first use and then reused; applyDate hides it instead of deleting
    // it. It is a child of the panel and in turn owns the calendar, so calendarView_ is valid only
    // as long as the popover.
    if (calendarPopover_)
        return;
    // A popup closes by itself when the user clicks elsewhere.
    auto* popover = new QWidget(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("calendarPopover"));
    QPalette light = popover->palette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    popover->setPalette(light);
    popover->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(6, 6, 6, 6);
    calendarView_ = new KWCalendarView(_documentView ? _documentView->services().clock : nullptr, popover);
    calendarView_->setDelegate(this);
    layout->addWidget(calendarView_);
    calendarPopover_ = popover;
}

void UITLItemEditPanel::showCalendar(QWidget* sender)
{
    const auto itemView = _activeItem.lock();
    if (!itemView)
        return;
    createCalendarPopover();
    // The calendar starts from the present date and then moves to the selected one if it holds a
    // selection. selectedDate() goes through localMidnightOf again, so its result is read as a UTC
    // day.
    calendarView_->setDate(calendarView_->now());
    const int64_t chosen = _dateSelector == kStartDate ? itemView->startDate() : itemView->finishDate();
    calendarView_->setSelectedDate(localMidnightOf(chosen));
    if (const auto selected = calendarView_->selectedDate())
        calendarView_->setDate(localMidnightOf(*selected));

    QWidget* popover = calendarPopover_.data();
    // The size has to be settled before the position is worked out from it.
    popover->adjustSize();
    const QSize size = popover->size();
    QPoint anchor = sender ? sender->mapToGlobal(QPoint(sender->width() / 2, 0)) : mapToGlobal(QPoint(width() / 2, 0));
    // With the anchor at (500, 300) and a popover of 200 by 180, the origin is (400, 120). If the
    // usable area starts at y 150, a button 24 high moves it down to y 324.
    QPoint origin(anchor.x() - size.width() / 2, anchor.y() - size.height());
    // Above the button when it fits on the screen, else below it.
    if (const QScreen* screen = sender ? sender->screen() : this->screen()) {
        const QRect area = screen->availableGeometry();
        if (origin.y() < area.top() && sender)
            origin.setY(anchor.y() + sender->height());
        // The inner max keeps the upper bound from falling below the lower one when the popover is
        // wider than the screen; std::clamp is undefined for such bounds.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    }
    popover->move(origin);
    popover->show();
}

// Called by the calendar as its delegate. The button that opened the popover has already set
// _dateSelector, so only the transaction is added here; it stays open until applyDate returns.
void UITLItemEditPanel::didSelectDate(int64_t date)
{
    TLDocument* document = _documentView ? _documentView->kernelDocument() : nullptr;
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    applyDate(date);
}

void UITLItemEditPanel::applyDate(int64_t date)
{
    // datePickerChanged arrives with the flag already raised, so the previous value is restored
    // instead of false. Each exit below has to do the same, or later edits would be ignored.
    const bool wasLoading = m_isLoading;
    m_isLoading = true;
    if (calendarPopover_)
        calendarPopover_->hide();
    // An open canvas field is closed first, so that whatever it changes is in place before the
    // dates are compared.
    if (ITLEditController* editor = _documentView ? _documentView->editController() : nullptr; editor && editor->isEditing())
        editor->closeEditField();
    const auto itemView = _activeItem.lock();
    if (!itemView || !itemView->kernelItem() || !_documentView) {
        m_isLoading = wasLoading;
        return;
    }
    int64_t t = date;
    // A bar whose parent is not a UITLItemsLine leaves this null, and the applyLine step below is
    // then skipped.
    auto* line = dynamic_cast<UITLItemsLine*>(itemView->parent());
    // The bar and its connections are redrawn once before the change, for the place they leave,
    // and again at the end for the new one.
    itemView->redraw();
    _documentView->redrawConnectionsFor(itemView.get());

    if (_dateSelector == kFinishDate) {
        if (itemView->finishDate() == t) {
            m_isLoading = wasLoading;
            return;
        }
        // A finish is never earlier than one day after the start.
        if (t < itemView->startDate() + kDay)
            t = itemView->startDate() + kDay;
        itemView->setFinishDate(t);
        // The picker is set from the value read back, because the limit above may have changed the
        // user's date. The same holds for the start below.
        const int64_t stored = itemView->finishDate();
        showPickerDate(_finishPicker, &stored);
    } else if (_dateSelector == kStartDate) {
        if (itemView->startDate() == t) {
            m_isLoading = wasLoading;
            return;
        }
        // A predecessor pushes the start later; the change is never refused.
        int64_t allowed = t;
        // allowed begins as t, so the requested date stands if the call refuses without supplying
        // another.
        if (!_documentView->canMoveItemToDate(itemView.get(), t, &allowed))
            t = allowed;
        itemView->setStartDate(t);
        const int64_t stored = itemView->startDate();
        showPickerDate(_startPicker, &stored);
    }

    // The geometry is refreshed from the new dates before the row and the dependants are told
    // about the bar.
    itemView->updateGeometry();
    if (auto* row = line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr)
        row->applyLine(line, itemView);
    // Dependants keep starting after the item, as after a drag on the canvas.
    _documentView->itemDidMoved(itemView.get());
    itemView->redraw();
    _documentView->redrawConnectionsFor(itemView.get());
    m_isLoading = wasLoading;
}

void UITLItemEditPanel::onDeleteItem()
{
    const auto itemView = _activeItem.lock();
    if (!itemView || !_documentView)
        return;
    // The locked pointer keeps the bar alive through the deletion, so the address posted
    // afterwards still refers to a valid object.
    _documentView->onDeleteItem(itemView.get());
    if (TLNotificationCenter* centre = _documentView->services().notifications) {
        const void* canvas = static_cast<const UITLDrawableDocumentView*>(_documentView);
        centre->post(kItemRemoved, canvas, TLUserInfo{{kItemObject, itemView.get()}});
    }
}
