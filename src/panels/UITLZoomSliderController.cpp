/*
 * Keeps a slider with three handles and the canvas's zoom and scroll position in step, in both
 * directions. A slider move runs valueChangeBegin(), valueChanged() for each step and
 * valueChangeEnd(); valueChanged() turns the handles' range into a zoom, a frame width and a
 * scroll position. Canvas reports, scrolling and viewport resizes go the other way through
 * onUpdateZoom(), which puts the handles on the visible range. The slider's active handle
 * separates the two: while one is held, onUpdateZoom() returns at once.
 */
#include "panels/UITLZoomSliderController.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/TLCanvasMetrics.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "panels/ZDMultiHandleSlider.h"
#include "platform/TLNotificationCenter.h"

// The scroll connections have this object as their context, so Qt drops them when it is destroyed.
// The event filter is removed in the destructor.
UITLZoomSliderController::UITLZoomSliderController(UITLDrawableDocumentView* canvas, QScrollArea* documentScroll,
                                                   QObject* parent)
    : QObject(parent), m_canvas(canvas), m_documentScroll(documentScroll)
{
    if (m_canvas && m_canvas->services().notifications) {
        m_updateZoom = m_canvas->services().notifications->addObserver(
            kNotificationUpdateZoom, m_canvas, [this](const TLNotification&) { onUpdateZoom(); });
    }
    if (m_documentScroll) {
        m_horizontalScroll = connect(m_documentScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                     [this] { scrollViewDidScroll(); });
        m_verticalScroll = connect(m_documentScroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                   [this] { scrollViewDidScroll(); });
        m_documentScroll->viewport()->installEventFilter(this);
    }
}

UITLZoomSliderController::~UITLZoomSliderController()
{
    if (m_documentScroll)
        m_documentScroll->viewport()->removeEventFilter(this);
}

bool UITLZoomSliderController::eventFilter(QObject* watched, QEvent* event)
{
    // A wider or narrower window shows more or less of a canvas that keeps
    // its frame, so the range changes without a report from the canvas.
    if (m_documentScroll && watched == m_documentScroll->viewport() && event->type() == QEvent::Resize)
        onUpdateZoom();
    // The filter only listens; the viewport still receives its event.
    return QObject::eventFilter(watched, event);
}

QPixmap UITLZoomSliderController::handleImage(const char* name)
{
    // The sharper picture where the screen has the pixels for it.
    const QString base = QStringLiteral(":/images/") + QString::fromLatin1(name);
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0 && QFile::exists(base + QStringLiteral("@2x.png"))) {
        QPixmap sharp(base + QStringLiteral("@2x.png"));
        // The picture has twice the pixels, and the ratio of 2 keeps its size on screen: 40 pixels
        // are drawn 20 units wide.
        sharp.setDevicePixelRatio(2.0);
        return sharp;
    }
    return QPixmap(base + QStringLiteral(".png"));
}

// The slider is held by a guarded pointer that becomes null when the slider is deleted, so a call
// after that builds a new one. The handles start at 1, 0.5 and 0, the full range, and the identity
// functions pass their values through unchanged.
ZDMultiHandleSlider* UITLZoomSliderController::prepareSlider(QWidget* parent)
{
    if (m_zoomSlider)
        return m_zoomSlider;
    auto* slider = new ZDMultiHandleSlider(QRect(0, 0, 300, 26), parent);
    m_zoomSlider = slider;
    const QPixmap pin = handleImage("slider_pin");
    const QPixmap focus = handleImage("slider_focus");
    const auto identity = [](float v) { return v; };
    slider->addHandle("High", pin, 1.0f, identity, identity);
    slider->addHandle("Middle", focus, 0.5f, identity, identity);
    slider->addHandle("Low", pin, 0.0f, identity, identity);

    // The slider may outlive its window: the callbacks do nothing then.
    QPointer<UITLZoomSliderController> self(this);
    slider->setValueChangeBeginBlock([self](const ZDMultiHandleSlider::Values&) {
        if (self)
            self->valueChangeBegin();
    });
    slider->setValueChangeEndBlock([self](const ZDMultiHandleSlider::Values&) {
        if (self)
            self->valueChangeEnd();
    });
    slider->setValueChangedBlock([self](const ZDMultiHandleSlider::Values&) {
        if (self)
            self->valueChanged();
    });
    return slider;
}

// Remembers the width of the range before the move. Dragging Middle shifts the range by this fixed
// width, so rounding over many steps cannot change it.
void UITLZoomSliderController::valueChangeBegin()
{
    ZDMultiHandleSlider* slider = m_zoomSlider;
    ZDSliderHandle* low = slider ? slider->handleNamed("Low") : nullptr;
    ZDSliderHandle* high = slider ? slider->handleNamed("High") : nullptr;
    if (!low || !high)
        return;
    m_zoomDistanceOriginal = high->curRatio() - low->curRatio();
}

void UITLZoomSliderController::valueChanged()
{
    ZDMultiHandleSlider* slider = m_zoomSlider;
    if (!slider)
        return;
    ZDSliderHandle* low = slider->handleNamed("Low");
    ZDSliderHandle* middle = slider->handleNamed("Middle");
    ZDSliderHandle* high = slider->handleNamed("High");
    if (!low || !middle || !high)
        return;
    float l = low->curRatio();
    float h = high->curRatio();
    // Low or High was moved, so Middle is put back between them.
    if (slider->activeHandle() != middle) {
        middle->setCurRatio((h + l) * 0.5f);
        slider->updateHandle(middle);
    } else {
        const float m = middle->curRatio();
        // Middle was moved: with a width of 0.4 and Middle at 0.5, Low becomes 0.3 and High 0.7.
        // At 0.9 High would be 1.1, so Low, High and the canvas stay where they were until
        // valueChangeEnd() recentres Middle.
        const float d = m_zoomDistanceOriginal;
        l = m - 0.5f * d;
        h = m + 0.5f * d;
        if (l < 0.0f || h > 1.0f)
            return;
        low->setCurRatio(l);
        high->setCurRatio(h);
        slider->updateHandle(low);
        slider->updateHandle(high);
    }

    if (!m_canvas)
        return;
    const TLCanvasMetrics& metrics = m_canvas->metrics();
    // The margins and the title column do not scale with the zoom, so they are taken out of both
    // widths before the ratio is formed.
    const double fixed = 2.0 * metrics.projectHMargin + metrics.titleWidth;
    const double natural = m_canvas->calcContentSizeForZoom(1.0f).width;
    const double visible = m_canvas->host() ? m_canvas->host()->visibleRect().width : 0.0;
    // Without room beyond the title column the range cannot be mapped to a
    // zoom; a guess would make the canvas a hundred times as wide.
    if (!(visible > fixed))
        return;
    // With a fixed part of 200, a natural width of 2200 and 1200 visible, a range of 0.5 gives 0.5
    // * 2000 / 1000 = 1. A range of 0.25 gives 0.5: a smaller zoom means a wider canvas.
    const float zoom = static_cast<float>((h - l) * (natural - fixed) / (visible - fixed));
    // Raised before it is set: the canvas takes a zoom of 0 for 1.
    m_canvas->setZoom(std::max(zoom, kMinimumZoom));
    if (m_canvas->zoom() < kMinimumZoom)
        m_canvas->setZoom(kMinimumZoom);

    // The zoom is read back so that the width fits the value the canvas really holds. In the
    // example above, zoom 0.5 gives 200 + 2 * 2000 = 4200.
    const double z = m_canvas->zoom();
    const double width = fixed + (1.0 / z) * (natural - fixed);
    // The frame gets its width before the scrolling, since a scroll bar limits a value to its
    // current range. The vertical position is kept.
    m_canvas->setFrameSize(TLSize(width, m_canvas->frame().height));
    const double top = m_documentScroll ? m_documentScroll->verticalScrollBar()->value() : 0.0;
    scrollPoint(l == 0.0f ? 0.0 : l * width, top);
}

// After a move that stopped at an end, Middle may be off centre; it is put back between Low and
// High. This relies on the slider still reporting the active handle when the move ends.
void UITLZoomSliderController::valueChangeEnd()
{
    ZDMultiHandleSlider* slider = m_zoomSlider;
    if (!slider)
        return;
    ZDSliderHandle* middle = slider->handleNamed("Middle");
    ZDSliderHandle* low = slider->handleNamed("Low");
    ZDSliderHandle* high = slider->handleNamed("High");
    if (!middle || !low || !high || slider->activeHandle() != middle)
        return;
    middle->setCurRatio((high->curRatio() + low->curRatio()) * 0.5f);
    slider->updateHandle(middle);
}

// Scroll bars take whole numbers, so the position is rounded to the nearest one rather than cut
// off.
void UITLZoomSliderController::scrollPoint(double x, double y)
{
    if (!m_documentScroll)
        return;
    m_documentScroll->horizontalScrollBar()->setValue(static_cast<int>(std::lround(x)));
    m_documentScroll->verticalScrollBar()->setValue(static_cast<int>(std::lround(y)));
}

void UITLZoomSliderController::onUpdateZoom()
{
    ZDMultiHandleSlider* slider = m_zoomSlider;
    // The canvas's own reports during a slider move must not feed back.
    if (!slider || slider->activeHandle())
        return;
    ZDSliderHandle* low = slider->handleNamed("Low");
    ZDSliderHandle* middle = slider->handleNamed("Middle");
    ZDSliderHandle* high = slider->handleNamed("High");
    if (!low || !middle || !high)
        return;

    TLRect frame = m_canvas ? m_canvas->frame() : TLRect();
    // A canvas without a width yet is replaced by the scroll area's own size.
    if (!(frame.width > 0.0) && m_documentScroll) {
        const QRect g = m_documentScroll->geometry();
        frame = TLRect(g.x(), g.y(), g.width(), g.height());
    }
    TLRect visible = (m_canvas && m_canvas->host()) ? m_canvas->host()->visibleRect() : TLRect();
    // With no visible part known, the whole frame counts as visible, and the range between Low and
    // High is then 1.
    if (!(visible.width > 0.0))
        visible = frame;

    const double w = frame.width;
    const double x = visible.x;
    const double a = visible.width;
    // Before the first layout there is nothing to divide by.
    if (!(w > 0.0) || !(a > 0.0))
        return;
    // k is in effect 1 / w. For a frame of 2000 showing 1000 from x = 500, k is 0.0005, Low
    // becomes 0.25, High 1 - 0.0005 * 500 = 0.75, and Middle 0.5.
    const double k = static_cast<float>(a / w) / a;
    const float lowRatio = static_cast<float>(k * x);
    const float highRatio = static_cast<float>(1.0 - k * (w - (x + a)));
    // A ratio that is not a number or infinite leaves all three handles as they are.
    if (!std::isfinite(lowRatio) || !std::isfinite(highRatio))
        return;
    low->setCurRatio(lowRatio);
    high->setCurRatio(highRatio);
    middle->setCurRatio((lowRatio + highRatio) * 0.5f);
    slider->updateHandle(low);
    slider->updateHandle(high);
    slider->updateHandle(middle);
}

void UITLZoomSliderController::scrollViewDidScroll()
{
    onUpdateZoom();
}
