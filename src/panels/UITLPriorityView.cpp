/*
 * Paints five stars in a row and turns the pointer's x position into a priority. placeFirstStar
 * sets the star rectangle that painting, the size hint and hit testing share; it runs again at
 * each paint because the height may have changed. A press only arms the control, and dragging or
 * releasing sets the value.
 */
#include "panels/UITLPriorityView.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "panels/UITLPanelImages.h"

UITLPriorityView::UITLPriorityView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("priorityView"));
    // A click before the first paint must already find the stars' size.
    placeFirstStar();
}

void UITLPriorityView::placeFirstStar()
{
    QSizeF s = UITLPanelImages::sizeOf("starActive");
    if (s.isEmpty())
        s = QSizeF(16, 16);
    m_starRect = QRectF(0, height() / 2.0 - s.height() / 2, s.width(), s.height());
}

QSize UITLPriorityView::sizeHint() const
{
    // Five stars and four half-star gaps make seven star widths, 112 for a star of 16.
    const double w = m_starRect.width();
    return QSize(static_cast<int>(std::ceil(7 * w)), static_cast<int>(std::ceil(m_starRect.height())) + 4);
}

int32_t UITLPriorityView::priorityAt(double x) const
{
    // A star and its gap take 1.5 widths, 24 for a star of 16. So x 30 gives 2, x 0 gives 0, and x
    // 130 gives 6, past the last star.
    const double step = 1.5 * m_starRect.width();
    return step > 0 ? static_cast<int32_t>(std::ceil(x / step)) : 0;
}

void UITLPriorityView::paintEvent(QPaintEvent*)
{
    placeFirstStar();
    const QPixmap active = UITLPanelImages::named("starActive");
    const QPixmap passive = UITLPanelImages::named("starPassive");
    QPainter p(this);
    const double w = m_starRect.width();
    for (int i = 0; i < 5; ++i) {
        const QPixmap& star = i < _priority ? active : passive;
        p.drawPixmap(QRectF(i * 1.5 * w, m_starRect.y(), w, m_starRect.height()), star,
                     QRectF(QPointF(0, 0), star.size()));
    }
}

void UITLPriorityView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // QWidget's own handler ignores the press, so accepting it has to come after that call.
    event->accept();
    mouseDownInsight = true;
}

void UITLPriorityView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    _priority = priorityAt(event->position().x());
    update();
}

void UITLPriorityView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (mouseDownInsight) {
        _priority = priorityAt(event->position().x());
        update();
    }
    mouseDownInsight = false;
}
