/*
 * Paints the whole widget in one stored colour; setting it only schedules a repaint, which Qt
 * delivers later as a paint event.
 */
#include "panels/KWCalendarBackground.h"

#include <QPainter>

KWCalendarBackground::KWCalendarBackground(QWidget* parent) : QWidget(parent) {}

void KWCalendarBackground::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void KWCalendarBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
}
