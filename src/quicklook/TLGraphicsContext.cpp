/*
 * Keeps a current graphics wrapper and a stack of saved ones for each thread, and draws bitmaps
 * through the current one. A wrapper holds a reference to its drawing context, whose painter does
 * the work. Saves and restores must pair up on the same thread, since they move both the wrapper
 * and the painter's state.
 */
#include <QImage>
#include <QRectF>
#include <atomic>
#include <vector>

#include "quicklook/TLDrawingContext.h"
#include "quicklook/TLQuickLookServices.h"

struct TLGraphicsContext {
    std::atomic<uint32_t> refCount{1};
    TLDrawingContextRef context;
    bool flipped;
};

namespace {

void retain(TLGraphicsContextRef c) {
    if (c) c->refCount.fetch_add(1);
}

// The current wrapper and the saved ones hold a reference each.
struct ThreadState {
    TLGraphicsContextRef current = nullptr;
    std::vector<TLGraphicsContextRef> saved;

    // Drops the references still held when the thread ends, including those of saves that were
    // never restored.
    ~ThreadState() {
        TLGraphicsContextRelease(current);
        for (TLGraphicsContextRef c : saved) TLGraphicsContextRelease(c);
    }
};

ThreadState& state() {
    thread_local ThreadState s;
    return s;
}

// Null once a flush has ended the painter, so callers skip drawing and state changes on a finished
// context.
QPainter* activePainter(TLGraphicsContextRef c) {
    if (c == nullptr || !c->context->painter.isActive()) return nullptr;
    return &c->context->painter;
}

}  // namespace

extern "C" {

TLGraphicsContextRef TLGraphicsContextCreateWithDrawingContext(TLDrawingContextRef context, bool flipped) {
    if (context == nullptr) return nullptr;
    return new TLGraphicsContext{{1}, TLDrawingContextRetain(context), flipped};
}

void TLGraphicsContextRelease(TLGraphicsContextRef context) {
    if (context && context->refCount.fetch_sub(1) == 1) {
        TLDrawingContextRelease(context->context);
        delete context;
    }
}

void TLGraphicsContextSaveGraphicsState(void) {
    ThreadState& s = state();
    // The stack needs a reference of its own, because the current slot keeps the one it has. A
    // null current is pushed as well, which keeps saves and restores paired.
    retain(s.current);
    s.saved.push_back(s.current);
    if (QPainter* p = activePainter(s.current)) p->save();
}

void TLGraphicsContextRestoreGraphicsState(void) {
    ThreadState& s = state();
    if (s.saved.empty()) return;
    TLGraphicsContextRef previous = s.saved.back();
    s.saved.pop_back();
    // The painter state was saved on the previous wrapper's context, so it is restored there and
    // not on the current one.
    if (QPainter* p = activePainter(previous)) p->restore();
    TLGraphicsContextRelease(s.current);
    // The stack's reference passes to the current slot, so no retain is needed.
    s.current = previous;
}

void TLGraphicsContextSetCurrentContext(TLGraphicsContextRef context) {
    ThreadState& s = state();
    // Retaining first keeps the wrapper alive when it is already current and holds its last
    // reference there.
    retain(context);
    TLGraphicsContextRelease(s.current);
    s.current = context;
}

// The result is borrowed; a caller that keeps it past the next switch needs its own reference.
TLGraphicsContextRef TLGraphicsContextGetCurrentContext(void) { return state().current; }

void TLGraphicsContextDrawBitmapInRect(const TLBitmap* bitmap, TLQLRect rect) {
    TLGraphicsContextRef current = state().current;
    QPainter* painter = activePainter(current);
    if (painter == nullptr || bitmap == nullptr || bitmap->pixels == nullptr || bitmap->width <= 0 ||
        bitmap->height <= 0 || bitmap->bytesPerRow < static_cast<int64_t>(bitmap->width) * 4)
        return;
    // Wraps the caller's pixels without copying, which suffices because drawing finishes before
    // the return.
    QImage source(bitmap->pixels, bitmap->width, bitmap->height, bitmap->bytesPerRow, QImage::Format_RGBA8888);
    double y = rect.origin.y;
    // Unflipped coordinates count from the bottom edge upwards.
    if (!current->flipped) y = current->context->pointSize.height - rect.origin.y - rect.size.height;
    painter->drawImage(QRectF(rect.origin.x, y, rect.size.width, rect.size.height), source);
}

}  // extern "C"
