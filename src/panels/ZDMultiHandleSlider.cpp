/*
 * Turns pointer and arrow-key input into handle ratios and draws the track to match. A handle's
 * ratio is the lasting state: handleFrame() converts it to a view frame, while mouseDragged() goes
 * the other way, from the pointer to a frame, a ratio, the mapped values in m_values and the
 * changed callback. Mouse events and keyPressEvent() share mouseDown(), mouseDragged() and
 * mouseUp(), which must run in that order: the first fills the active handle, view and limits, the
 * second needs them and the last clears them.
 */
#include "panels/ZDMultiHandleSlider.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "panels/ZDImageView.h"

ZDMultiHandleSlider::ZDMultiHandleSlider(const QRect& frame, QWidget* parent) : QWidget(parent)
{
    // The geometry comes first because the track's frame and picture are computed from width() and
    // height(). The track view is created before the handle views, so they stack above it.
    setGeometry(frame);
    setFocusPolicy(Qt::StrongFocus);
    m_bgImageView = new ZDImageView(sliderBarImage(), 0, this);
    m_bgImageView->setFrameRect(trackFrame());
}

ZDMultiHandleSlider::~ZDMultiHandleSlider() = default;

// The distance a handle's left edge can travel. One handle width is held back, so at width 300 it
// is 284 and ratio 1 puts a handle at 284 to 300.
float ZDMultiHandleSlider::trackWidth() const
{
    return static_cast<float>(width()) - kHandleWidth;
}

QRectF ZDMultiHandleSlider::trackFrame() const
{
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const float t = trackWidth();
    // The track is inset by half a handle at each end, 8 points at width 300, so its ends lie
    // under the handle centres at ratios 0 and 1.
    return QRectF((w - t) / 2.0f, (h - kTrackHeight) / 2.0f, std::max(0.0f, t), kTrackHeight);
}

QRectF ZDMultiHandleSlider::handleFrame(const ZDSliderHandle& handle) const
{
    const float centre = static_cast<float>(height()) / 2.0f;
    return QRectF(handle.curRatio() * trackWidth(), centre - kHandleHeight / 2.0f, kHandleWidth, kHandleHeight);
}

QWidget* ZDMultiHandleSlider::bgImageView() const
{
    return m_bgImageView.data();
}

ZDSliderHandle* ZDMultiHandleSlider::handleNamed(const std::string& name) const
{
    const auto it = m_handles.find(name);
    return it == m_handles.end() ? nullptr : it->second.get();
}

ZDSliderHandle* ZDMultiHandleSlider::handleForView(const QWidget* view) const
{
    for (const auto& [name, handle] : m_handles)
        if (handle->handleView() == view)
            return handle.get();
    return nullptr;
}

ZDSliderHandle* ZDMultiHandleSlider::focusedHandle() const
{
    // Looked up by name, not kept as a pointer, so focus survives when addHandle() replaces the
    // handle of that name.
    if (ZDSliderHandle* handle = handleNamed(m_focusedHandle))
        return handle;
    return m_handleViews.empty() ? nullptr : handleForView(m_handleViews.front());
}

ZDSliderHandle* ZDMultiHandleSlider::addHandle(const std::string& name, const QPixmap& image, float initRatio,
                                               ZDSliderHandle::Mapping valueBlock,
                                               ZDSliderHandle::Mapping invValueBlock)
{
    // A reused name replaces its handle. The view must leave m_handleViews before it is deleted,
    // since that list holds raw pointers, and handle pointers returned earlier for this name
    // become invalid.
    if (auto old = m_handles.find(name); old != m_handles.end()) {
        QWidget* oldView = old->second->handleView();
        std::erase(m_handleViews, oldView);
        delete oldView;
        m_handles.erase(old);
    }
    auto handle = std::make_unique<ZDSliderHandle>(name, image, initRatio, std::move(valueBlock),
                                                   std::move(invValueBlock));
    ZDSliderHandle* added = handle.get();
    m_values[name] = added->curValue();
    auto* view = new ZDImageView(image, kHandleTag, this);
    view->show();
    added->setHandleView(view);
    m_handleViews.push_back(view);
    m_handles[name] = std::move(handle);
    // Needs the view set and the handle already in m_handles, because the track picture finds
    // "Low" and "High" by name there.
    updateHandle(added);
    update();
    return added;
}

void ZDMultiHandleSlider::updateHandle(ZDSliderHandle* handle)
{
    if (!handle)
        return;
    // Only the display follows the ratio here: m_values stays as it was and no callback runs.
    if (auto* view = static_cast<ZDImageView*>(handle->handleView()))
        view->setFrameRect(handleFrame(*handle));
    if (m_bgImageView)
        m_bgImageView->setImage(sliderBarImage());
    update();
}

QPixmap ZDMultiHandleSlider::sliderBarImage() const
{
    const float t = trackWidth();
    if (t <= 0.0f)
        return QPixmap();
    const ZDSliderHandle* lowHandle = handleNamed("Low");
    const ZDSliderHandle* highHandle = handleNamed("High");
    const float low = lowHandle ? lowHandle->curRatio() : 0.0f;
    const float high = highHandle ? highHandle->curRatio() : 0.0f;

    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, rounded up: a 284 by 10 track at ratio 1.5 takes 426 by 15. With the
    // device pixel ratio set, the drawing below still works in points.
    QPixmap picture(QSize(static_cast<int>(std::ceil(t * ratio)), static_cast<int>(std::ceil(kTrackHeight * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture's geometry is told with y up.
    painter.translate(0, kTrackHeight);
    // Together with the shift this maps y to 10 - y, so the bar drawn from 2 to 6 appears 4 to 8
    // points below the top.
    painter.scale(1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, 2, t, 4));
    painter.drawEllipse(QRectF(0, 0.3, 8, 8));
    painter.drawEllipse(QRectF(t - 8, 0.3, 8, 8));
    // Low 0.25 and High 0.75 on a 284-point track darken 142 points starting at 71. A missing
    // "Low" counts as 0, so the dark part starts at the left end; a missing "High" or a pair in
    // reverse order leaves no dark part.
    const float range = t * (high - low);
    if (range > 0.0f) {
        painter.setBrush(QColor(62, 62, 65));
        painter.drawRect(QRectF(t * low, 2, range, 4));
    }
    return picture;
}

std::array<float, 2> ZDMultiHandleSlider::boundaryForView(const QWidget* view) const
{
    float left = 0.0f;
    float right = static_cast<float>(width());
    const auto* own = dynamic_cast<const ZDImageView*>(view);
    if (!own)
        return {left, right};
    const QRectF v = own->frameRect();
    // Only handles wholly to one side count, touching edges included; overlapping ones set no
    // limit. For a view at 100 to 116 with others at 40 to 56 and 200 to 216, the result is 56 and
    // 200.
    for (const auto* other : m_handleViews) {
        if (other == own || other->tag() != kHandleTag)
            continue;
        const QRectF s = other->frameRect();
        if (s.right() <= v.left())
            left = std::max(left, static_cast<float>(s.right()));
        if (s.left() >= v.right())
            right = std::min(right, static_cast<float>(s.left()));
    }
    return {left, right};
}

void ZDMultiHandleSlider::mouseDown(const QPointF& location)
{
    ZDImageView* hit = nullptr;
    for (auto* view : m_handleViews) {
        const QRectF f = view->frameRect();
        // Half-open, so a point on the border between two views picks one.
        if (location.x() >= f.left() && location.x() < f.right() && location.y() >= f.top() &&
            location.y() < f.bottom()) {
            hit = view;
            break;
        }
    }
    if (!hit)
        return;
    m_activeHandleView = hit;
    m_activeHandle = handleForView(hit);
    if (m_activeHandle)
        m_focusedHandle = m_activeHandle->name();
    // Runs before the limits and m_lastValue are taken, so handles the owner moves in it through
    // updateHandle() are already counted.
    if (m_valueChangeBeginBlock)
        m_valueChangeBeginBlock(valuesCopy());
    const auto boundary = boundaryForView(hit);
    m_activeBoundary = {boundary[0], boundary[1]};
    m_lastValue = m_activeHandle ? m_activeHandle->curRatio() : 0.0f;
    update();
}

void ZDMultiHandleSlider::mouseDragged(const QPointF& location)
{
    // The cast holds because mouseDown() stores nothing but ZDImageView objects here. The pointer
    // reads null once the view is deleted, which ends the drag quietly.
    auto* view = static_cast<ZDImageView*>(m_activeHandleView.data());
    if (!view || !m_activeHandle || m_activeBoundary.size() != 2)
        return;
    float x = static_cast<float>(location.x());
    const float left = m_activeBoundary[0];
    const float right = m_activeBoundary[1];
    const float half = static_cast<float>(view->frameRect().width()) / 2.0f;
    // The pointer stands for the handle's centre, so half a width is kept from each limit: between
    // 56 and 200 a pointer at 30 becomes 64 and one at 250 becomes 192. If the gap is too narrow,
    // the right limit wins, being applied last.
    if (left > x - half)
        x = left + half;
    if (x + half > right)
        x = right - half;

    QRectF frame = view->frameRect();
    frame.moveLeft(x - half);
    view->setFrameRect(frame);
    // The inverse of handleFrame(): a left edge of 142 on a travel of 284 gives 0.5.
    const float ratio = (x - half) / trackWidth();
    m_activeHandle->setCurRatio(ratio);

    // A handle pinned against a limit yields the same ratio on each move; the owner is still told,
    // but values and track picture need no renewal.
    if (std::fabs(ratio - m_lastValue) <= kEpsilon) {
        if (m_valueChangedBlock)
            m_valueChangedBlock(valuesCopy());
        return;
    }
    if (!m_valueChangedBlock)
        return;
    m_lastValue = ratio;
    // Every handle is evaluated again, not just the dragged one, because a value block is the
    // owner's function and may answer differently for an unchanged ratio.
    for (const auto& [name, handle] : m_handles) {
        const float value = handle->curValue();
        if (std::fabs(value - m_values[name]) > kEpsilon)
            m_values[name] = value;
    }
    // Called before the track picture and limits are renewed, so ratios the owner changes in it
    // show up in both. It may also replace the active handle and so delete its view, hence the
    // check below.
    m_valueChangedBlock(valuesCopy());
    if (m_bgImageView)
        m_bgImageView->setImage(sliderBarImage());
    if (m_activeHandleView) {
        const auto boundary = boundaryForView(m_activeHandleView);
        m_activeBoundary = {boundary[0], boundary[1]};
    }
}

void ZDMultiHandleSlider::mouseUp()
{
    // The owner is told while activeHandle() and activeBoundary() still describe the drag; they
    // are cleared afterwards.
    if (m_valueChangeEndBlock)
        m_valueChangeEndBlock(valuesCopy());
    m_activeHandle = nullptr;
    m_activeHandleView = nullptr;
    m_activeBoundary.clear();
    update();
}

void ZDMultiHandleSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Set even when the press hits no handle. Until release it also keeps arrow keys from starting
    // a drag that would overwrite the active handle and limits.
    m_mouseDown = true;
    mouseDown(event->position());
    event->accept();
}

void ZDMultiHandleSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_mouseDown || !m_activeHandleView) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    mouseDragged(event->position());
    event->accept();
}

void ZDMultiHandleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_mouseDown) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_mouseDown = false;
    mouseUp();
    event->accept();
}

void ZDMultiHandleSlider::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_mouseDown || m_handleViews.empty() ||
        (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)) {
        QWidget::keyPressEvent(event);
        return;
    }
    ZDSliderHandle* handle = focusedHandle();
    if (!handle || !handle->handleView()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Up and Down pick the neighbouring handle in the order they were added.
        auto it = std::find(m_handleViews.begin(), m_handleViews.end(), handle->handleView());
        std::ptrdiff_t index = it - m_handleViews.begin();
        const auto count = static_cast<std::ptrdiff_t>(m_handleViews.size());
        // Adding count - 1 steps back without a negative remainder: with three handles, Up from
        // index 0 gives 2 and Down from 2 gives 0.
        index = (index + (key == Qt::Key_Down ? 1 : count - 1)) % count;
        if (ZDSliderHandle* next = handleForView(m_handleViews[static_cast<std::size_t>(index)]))
            m_focusedHandle = next->name();
        update();
        event->accept();
        return;
    }
    // An arrow press is a drag of its own, so the owner hears it the same way
    // and the neighbours stop it the same way.
    const float step = kKeyStep * ((event->modifiers() & Qt::ShiftModifier) ? 10.0f : 1.0f);
    const QRectF frame = static_cast<ZDImageView*>(handle->handleView())->frameRect();
    const QPointF centre = frame.center();
    mouseDown(centre);
    // mouseDown() picks by position, so an earlier handle covering this centre may be taken
    // instead; the check keeps the key from moving that one. Starting from the centre makes the
    // move exactly one step, unless a limit stops it.
    if (m_activeHandle == handle)
        mouseDragged(QPointF(centre.x() + (key == Qt::Key_Left ? -step : step), centre.y()));
    mouseUp();
    event->accept();
}

void ZDMultiHandleSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bgImageView) {
        m_bgImageView->setFrameRect(trackFrame());
        m_bgImageView->setImage(sliderBarImage());
    }
    // Ratios are kept and only frames change, so no callback runs: at ratio 0.5 the left edge goes
    // from 142 to 242 when the width grows from 300 to 500.
    for (const auto& [name, handle] : m_handles)
        if (auto* view = static_cast<ZDImageView*>(handle->handleView()))
            view->setFrameRect(handleFrame(*handle));
}

void ZDMultiHandleSlider::paintEvent(QPaintEvent*)
{
    // Keyboard focus shows as a ring around the focused handle's knob, seen
    // through the transparent parts of the handle's picture.
    if (!hasFocus())
        return;
    const ZDSliderHandle* handle = focusedHandle();
    if (!handle || !handle->handleView())
        return;
    const QRectF frame = static_cast<ZDImageView*>(handle->handleView())->frameRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(0.8f);
    painter.setPen(QPen(ring, 2.0));
    painter.setBrush(Qt::NoBrush);
    // The inset of 1.5 leaves room for the pen, which reaches 1 point outside the outline: a
    // handle at 142 to 158 gets an outline from 143.5 to 156.5.
    const QRectF knob(frame.left() + 1.5, frame.center().y() - 10.5, frame.width() - 3.0, 21.0);
    painter.drawRoundedRect(knob, 5.0, 5.0);
}

void ZDMultiHandleSlider::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ZDMultiHandleSlider::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

QSize ZDMultiHandleSlider::sizeHint() const
{
    return QSize(300, 26);
}
