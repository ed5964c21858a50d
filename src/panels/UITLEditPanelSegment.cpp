/*
 * Draws a row of equal-width segments and turns a left press into a selection. Painting and hit
 * testing both take their geometry from fillRect, so the area that reacts is the area that is
 * filled. A press passes through segmentAt and the enabled check to setSelectedSegment, and the
 * action runs last, so it can read the new selection. Selecting from code repaints but does not
 * run the action.
 */
#include "panels/UITLEditPanelSegment.h"

#include <QMouseEvent>
#include <QPainter>

// A count of zero or less becomes one segment, so the widget has no zero to divide by in fillRect.
UITLEditPanelSegment::UITLEditPanelSegment(int segmentCount, QWidget* parent)
    : QWidget(parent), m_segments(static_cast<std::size_t>(segmentCount > 0 ? segmentCount : 1))
{
}

QString UITLEditPanelSegment::label(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_segments[static_cast<std::size_t>(segment)].label : QString();
}

void UITLEditPanelSegment::setLabel(int segment, const QString& text)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[static_cast<std::size_t>(segment)].label = text;
    update();
}

void UITLEditPanelSegment::setSelectedSegment(int segment)
{
    // An index out of range clears the selection instead of being ignored as in setLabel: with two
    // segments, 2 gives -1. A disabled segment can be selected here; the enabled check is in
    // mousePressEvent.
    m_selected = segment >= 0 && segment < segmentCount() ? segment : -1;
    update();
}

bool UITLEditPanelSegment::isSegmentEnabled(int segment) const
{
    return segment >= 0 && segment < segmentCount() && m_segments[static_cast<std::size_t>(segment)].enabled;
}

void UITLEditPanelSegment::setSegmentEnabled(int segment, bool enabled)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    m_segments[static_cast<std::size_t>(segment)].enabled = enabled;
    update();
}

QRectF UITLEditPanelSegment::fillRect(int segment, int count, double width, double height)
{
    // Single precision, as the segment width has always been computed.
    const float w = static_cast<float>(width) / static_cast<float>(count);
    return QRectF(segment * static_cast<double>(w), 0.0, w, height);
}

QRectF UITLEditPanelSegment::strokeRect(int segment, int count, double width, double height)
{
    QRectF r = fillRect(segment, count, width, height);
    // At width 160 with two segments the first outline spans 0 to 81. After paintEvent's
    // half-pixel inset its right edge lies at 80.5, exactly on the left edge of the second, which
    // is painted later and so colours the shared line.
    if (segment == 0)
        r.setWidth(r.width() + 1.0);
    return r;
}

int UITLEditPanelSegment::segmentAt(double x) const
{
    for (int s = 0; s < segmentCount(); ++s) {
        const QRectF r = fillRect(s, segmentCount(), width(), height());
        // The right edge is exclusive, so a press exactly on a border belongs to the segment on
        // its right.
        if (x >= r.left() && x < r.right())
            return s;
    }
    return -1;
}

QSize UITLEditPanelSegment::sizeHint() const
{
    return QSize(80 * segmentCount(), 23);
}

void UITLEditPanelSegment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int n = segmentCount();
    for (int s = 0; s < n; ++s) {
        const bool selected = s == m_selected;
        const QColor fill = selected ? QColor(67, 153, 250) : QColor(251, 251, 251);
        const QColor stroke = selected ? QColor(23, 159, 226) : QColor(191, 196, 201);
        const QRectF area = fillRect(s, n, width(), height());
        painter.fillRect(area, fill);
        const QRectF outline = strokeRect(s, n, width(), height());
        painter.setPen(QPen(stroke, 1.0));
        painter.setBrush(Qt::NoBrush);
        // Inside the pixel grid, so that the 1-point line is one pixel.
        painter.drawRect(outline.adjusted(0.5, 0.5, -0.5, -0.5));
        QColor text = selected ? QColor(Qt::white) : QColor(51, 51, 51);
        if (!isSegmentEnabled(s))
            text = selected ? QColor(220, 232, 250) : QColor(170, 170, 170);
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(area, Qt::AlignCenter, m_segments[static_cast<std::size_t>(s)].label);
    }
}

void UITLEditPanelSegment::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const int s = segmentAt(event->position().x());
    if (s < 0 || !isSegmentEnabled(s))
        return;
    setSelectedSegment(s);
    if (m_action)
        m_action(this);
}
