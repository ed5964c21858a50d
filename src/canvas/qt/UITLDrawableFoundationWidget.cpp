#include "canvas/qt/UITLDrawableFoundationWidget.h"

#include <algorithm>

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>

#include "canvas/UITLDocumentView.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLDrawableFoundation.h"
#include "canvas/UITLFootenotesView.h"
#include "canvas/qt/UITLDocumentClipView.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLEditingDocumentViewWidget.h"
#include "canvas/qt/UITLFootenotesWidget.h"

UITLDrawableFoundationWidget::UITLDrawableFoundationWidget(UITLDrawableDocumentView* view,
                                                           const TLQtImageCatalogue* images, QWidget* parent)
    : QWidget(parent), m_view(view)
{
    setFocusPolicy(Qt::StrongFocus);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setViewport(new UITLDocumentClipView);
    m_scroll->setWidgetResizable(false);
    m_scroll->setGeometry(rect());
    if (auto* editing = dynamic_cast<UITLDocumentView*>(view))
        m_canvas = new UITLEditingDocumentViewWidget(editing, images);
    else
        m_canvas = new UITLDocumentViewWidget(view, images);
    m_scroll->setWidget(m_canvas);
    m_scroll->viewport()->installEventFilter(this);

    m_foundation = std::make_unique<UITLDrawableFoundation>(view, this);
    m_footnotes = new UITLFootenotesWidget(&m_foundation->footnoteView(), images, this);
    setFootnotesHidden(m_foundation->footnotesHidden());
}

UITLDrawableFoundationWidget::~UITLDrawableFoundationWidget()
{
    // The strip widget refers to the strip; let it go first.
    delete m_footnotes;
    m_footnotes = nullptr;
}

TLRect UITLDrawableFoundationWidget::containerBounds() const
{
    return TLRect(0, 0, width(), height());
}

TLRect UITLDrawableFoundationWidget::scrollViewFrame() const
{
    const QRect g = m_scroll ? m_scroll->geometry() : QRect();
    return TLRect(g.x(), g.y(), g.width(), g.height());
}

void UITLDrawableFoundationWidget::setScrollViewFrame(const TLRect& frame)
{
    if (m_scroll)
        m_scroll->setGeometry(QRectF(frame.x, frame.y, frame.width, frame.height).toRect());
}

void UITLDrawableFoundationWidget::setFootnotesHidden(bool hidden)
{
    if (m_footnotes)
        m_footnotes->setVisible(!hidden);
}

void UITLDrawableFoundationWidget::footnotesNeedDisplay()
{
    if (m_footnotes)
        m_footnotes->update();
}

void UITLDrawableFoundationWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double strip = m_foundation->footnotesHidden() ? 0.0 : UITLDrawableFoundation::kFootnotesHeight;
    // The scroll view follows the container's size, the strip sits at the bottom.
    m_scroll->setGeometry(0, 0, width(), std::max(0, height() - static_cast<int>(strip)));
    m_foundation->setFrameSize(TLSize(width(), height()));
    const TLRect stripFrame = m_foundation->footnoteView().frame();
    m_footnotes->setGeometry(QRectF(stripFrame.x, stripFrame.y, stripFrame.width, stripFrame.height).toRect());
    followViewportWidth();
}

bool UITLDrawableFoundationWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Scroll bars that come and go change the clip view's width alone.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        followViewportWidth();
    return QWidget::eventFilter(watched, event);
}

void UITLDrawableFoundationWidget::followViewportWidth()
{
    // The canvas follows what its scroll view shows, not the scroll view's
    // frame: never narrower, and as tall as the viewport unless its content
    // is taller, so it fills what is shown and a vertical bar appears only
    // when the content needs it (a horizontal bar that comes or goes changes
    // the viewport's height, not the frame's).
    if (!m_view || !m_scroll)
        return;
    const QSize shown = m_scroll->viewport()->size();
    TLRect frame = m_view->frame();
    if (frame.width < shown.width())
        m_view->setFrameSize(TLSize(shown.width(), frame.height));
    // Before the window shows, the viewport has no size of its own yet.
    if (!isVisible())
        return;
    frame = m_view->frame();
    const double content = m_view->calcContentSizeForZoom(static_cast<float>(m_view->zoom())).height;
    const double height = std::max(content, static_cast<double>(shown.height()));
    // Only the height: the width and the zoom stay as they are.
    if (frame.height != height)
        m_view->setFrame(TLRect(frame.x, frame.y, frame.width, height));
}

void UITLDrawableFoundationWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_foundation->cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UITLDrawableFoundationWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_foundation->viewDidMoveToSuperview();
    }
}
