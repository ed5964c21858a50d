#pragma once

#include <cstdint>
#include <optional>

#include <QAbstractButton>
#include <QPointer>

class KWCalendarView;

// One day button of the month calendar: its day number, the selection oval,
// a thin line along its top and, for today, a thick line along its bottom.
class KWCalendarCell : public QAbstractButton {
public:
    explicit KWCalendarCell(QWidget* parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    KWCalendarView* owner() const { return m_owner.data(); }
    void setOwner(KWCalendarView* owner) { m_owner = owner; }
    // The day the button stands for, at 00:00 UTC; none outside the month.
    std::optional<int64_t> representedDate() const { return m_representedDate; }
    void setRepresentedDate(std::optional<int64_t> date);
    // Whether the button stands for the current UTC day.
    bool isToday() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
    QPointer<KWCalendarView> m_owner;
    std::optional<int64_t> m_representedDate;
};
