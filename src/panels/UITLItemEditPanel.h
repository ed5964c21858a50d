#pragma once

#include <cstdint>
#include <memory>

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "panels/KWCalendarViewDelegate.h"
#include "platform/TLObserverToken.h"

class KWCalendarView;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class UITLDocumentView;
class UITLItemView;
struct TLNotification;

// The side panel's page for the selected item bar: title, notes, start and
// finish (each through a date field and a month calendar), and delete.
// Every change goes to the model at once in an undo step of its own; a value
// equal to the stored one writes nothing. The page keeps no copy: it reloads
// from the item when the canvas reports that the shown item changed.
class UITLItemEditPanel : public QWidget, public KWCalendarViewDelegate {
public:
    static constexpr int32_t kStartDate = 1;
    static constexpr int32_t kFinishDate = 2;

    explicit UITLItemEditPanel(UITLDocumentView* documentView, QWidget* parent = nullptr);
    ~UITLItemEditPanel() override;

    // Shows an item, or none: the controls are then empty and disabled.
    void applyItemValues(UITLItemView* itemView);
    // The shown bar; none once it is gone.
    UITLItemView* activeItem() const;

    void onShowStartCalendar(QWidget* sender);
    void onShowFinishCalendar(QWidget* sender);
    void createCalendarPopover();
    void showCalendar(QWidget* sender);
    void didSelectDate(int64_t date) override;
    // Writes the date to the start or the finish by _dateSelector; the
    // caller holds the undo transaction.
    void applyDate(int64_t date);
    void updateItemTitle(const QString& text);
    void updateItemNotes(const QString& text);
    void onItemModified(const TLNotification& notification);
    // A date the user put into one of the two date fields.
    void datePickerChanged(QDateEdit* picker, const QDate& proposed);
    // A text field ending its editing: the text is written once more, which
    // changes nothing when every keystroke already went in.
    void textShouldEndEditing(QWidget* control);
    void onDeleteItem();

    bool isLoading() const { return m_isLoading; }
    int32_t dateSelector() const { return _dateSelector; }
    QDateEdit* startPicker() const { return _startPicker; }
    QDateEdit* finishPicker() const { return _finishPicker; }
    QLineEdit* titleField() const { return _titleField; }
    QPlainTextEdit* notesField() const { return _notesField; }
    QToolButton* startCalendarButton() const { return m_startCalendarButton; }
    QToolButton* finishCalendarButton() const { return m_finishCalendarButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QWidget* calendarPopover() const { return calendarPopover_.data(); }
    KWCalendarView* calendarView() const { return calendarView_; }
    UITLDocumentView* documentView() const { return _documentView; }

    // The picker's day for a model date, and the model date of a day.
    static QDate pickerDate(int64_t seconds);
    static int64_t pickerSeconds(const QDate& day);
    // Local midnight of a UTC day: the calendar reduces what it is given to
    // its local day, so this keeps the day the same west of UTC.
    static int64_t localMidnightOf(int64_t utcDay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void setControlsEnabled(bool enabled);
    void showPickerDate(QDateEdit* picker, const int64_t* seconds);
    // Commits an in-place title field open on the canvas, in a step of its own.
    void closeCanvasEditField();

    bool m_isLoading = true;
    int32_t _dateSelector = 0;
    QDateEdit* _startPicker = nullptr;
    QDateEdit* _finishPicker = nullptr;
    QLineEdit* _titleField = nullptr;
    QPlainTextEdit* _notesField = nullptr;
    QToolButton* m_startCalendarButton = nullptr;
    QToolButton* m_finishCalendarButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    std::weak_ptr<UITLItemView> _activeItem;
    QPointer<QWidget> calendarPopover_;
    KWCalendarView* calendarView_ = nullptr;
    UITLDocumentView* _documentView;
    TLObserverToken m_itemModifiedObserver;
};
