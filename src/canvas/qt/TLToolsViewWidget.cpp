/*
 * Shows a tools panel as a widget: the panel draws itself and performs its clicks, while this code
 * supplies the painter, the opacity and the mouse positions. The panel isn't owned, and its redraw
 * handler points back at the widget, so detach() clears both directions. Afterwards painting and
 * clicks do nothing.
 */
#include "canvas/qt/TLToolsViewWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "canvas/TLToolsView.h"
#include "platform/qt/TLQtSurface.h"

namespace {
// Index of the first button whose frame holds the point, or -1 for none.
int buttonAt(const TLToolsView& panel, QPointF p)
{
    const auto& buttons = panel.buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].frame.containsPoint(TLPoint{p.x(), p.y()}))
            return static_cast<int>(i);
    return -1;
}
}  // namespace

TLToolsViewWidget::TLToolsViewWidget(TLToolsView* panel, const TLQtImageCatalogue* images, QWidget* parent)
    : QWidget(parent), m_panel(panel), m_images(images)
{
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    if (m_panel)
        m_panel->setNeedsDisplayHandler([this] { update(); });
}

TLToolsViewWidget::~TLToolsViewWidget()
{
    detach();
}

void TLToolsViewWidget::detach()
{
    // The handler captures this widget, so it must be cleared before the widget is destroyed.
    if (m_panel)
        m_panel->setNeedsDisplayHandler(nullptr);
    m_panel = nullptr;
}

void TLToolsViewWidget::paintEvent(QPaintEvent*)
{
    if (!m_panel || m_panel->opacity() <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_panel->opacity());
    TLQtSurface surface(painter, m_images);
    m_panel->drawRect(surface);
}

void TLToolsViewWidget::mousePressEvent(QMouseEvent* event)
{
    m_pressed = m_panel && event->button() == Qt::LeftButton ? buttonAt(*m_panel, event->position()) : -1;
}

void TLToolsViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    // Momentary buttons act when released over the button pressed.
    if (m_panel && pressed >= 0 && event->button() == Qt::LeftButton && buttonAt(*m_panel, event->position()) == pressed)
        m_panel->click(TLPoint{event->position().x(), event->position().y()});
}
