#pragma once

#include <functional>

#include <QCursor>

#include "platform/ICursorArea.h"

class TLQtImageCatalogue;

// Turns cursor requests into QCursors and hands them to the widget that
// shows them; an image missing from the catalogue falls back to the arrow.
class TLQtCursorArea : public ICursorArea {
public:
    TLQtCursorArea(const TLQtImageCatalogue* images, std::function<void(const QCursor&)> apply);

    void resetCursorRect(const TLRect& rect, const TLCursor& cursor) override;
    static QCursor makeCursor(const TLQtImageCatalogue* images, const TLCursor& cursor);

    const TLCursor& current() const { return m_current; }

private:
    const TLQtImageCatalogue* m_images;
    std::function<void(const QCursor&)> m_apply;
    TLCursor m_current;
};
