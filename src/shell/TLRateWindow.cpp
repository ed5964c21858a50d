/*
 * Holds one content view in a frameless window and cuts the window to a rounded outline. Both a
 * change of content view and a resize end in updateMask, so the mask follows the current size. A
 * left press records the grab point from which later moves place the window.
 */
#include "shell/TLRateWindow.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

TLRateWindow::TLRateWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TLRateWindow::setContentView(QWidget* view)
{
    if (m_contentView == view)
        return;
    // The window owns its content: the former view is destroyed here, so pointers to it end with
    // this call.
    delete m_contentView;
    m_contentView = view;
    if (view) {
        view->setParent(this);
        view->setAutoFillBackground(true);
        layout()->addWidget(view);
    }
    updateMask();
}

void TLRateWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void TLRateWindow::updateMask()
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    const QRegion rounded(outline.toFillPolygon().toPolygon());
    setMask(rounded);
}

void TLRateWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // The grab offset stays fixed during a drag: corner (100, 50) and press (130, 80) store (30,
    // 30), so moving to (140, 90) puts the corner at (110, 60).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TLRateWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return QWidget::mouseMoveEvent(event);
    }
    move(event->globalPosition().toPoint() - m_dragOffset);
}
