#pragma once

#include <QColor>
#include <QWidget>

// Fills itself with one colour: the backdrop of the month calendar.
class KWCalendarBackground : public QWidget {
public:
    explicit KWCalendarBackground(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
};
