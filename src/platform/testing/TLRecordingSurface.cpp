/*
 * Turns each call on the surface into an entry holding its arguments and a copy of the graphics
 * state. The setters change m_state first and then call record(), which copies it, and fill in the
 * arguments through the reference they get back. Saved states sit on a stack of their own, apart
 * from the list of calls.
 */
#include "platform/testing/TLRecordingSurface.h"

// The reference points into m_calls and may dangle after the next record(), so the caller must
// finish with it before recording again.
TLRecordingSurface::Call& TLRecordingSurface::record(Kind kind)
{
    // Every call carries the state in force once it has taken effect.
    Call call;
    call.kind = kind;
    call.state = m_state;
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

void TLRecordingSurface::saveState()
{
    m_saved.push_back(m_state);
    record(Kind::SaveState);
}

void TLRecordingSurface::restoreState()
{
    // With nothing saved the state stays as it is, but the call is still recorded.
    if (!m_saved.empty()) {
        m_state = m_saved.back();
        m_saved.pop_back();
    }
    record(Kind::RestoreState);
}

void TLRecordingSurface::setFillColor(const TLDrawColor& color)
{
    m_state.fillColor = color;
    Call& c = record(Kind::SetFillColor);
    c.color = color;
}

void TLRecordingSurface::setStrokeColor(const TLDrawColor& color)
{
    m_state.strokeColor = color;
    Call& c = record(Kind::SetStrokeColor);
    c.color = color;
}

void TLRecordingSurface::setLineWidth(double width)
{
    m_state.lineWidth = width;
    Call& c = record(Kind::SetLineWidth);
    c.value = width;
}

void TLRecordingSurface::setShadow(const TLShadow& shadow)
{
    m_state.shadow = shadow;
    Call& c = record(Kind::SetShadow);
    c.shadow = shadow;
}

void TLRecordingSurface::setCompositionMode(TLCompositionMode mode)
{
    m_state.compositionMode = mode;
    Call& c = record(Kind::SetCompositionMode);
    c.mode = mode;
}

void TLRecordingSurface::translate(double dx, double dy)
{
    // The offset passes through the scale in force: after scale(2, 2), translate(10, 5) adds 20 to
    // tx and 10 to ty.
    m_state.tx += dx * m_state.sx;
    m_state.ty += dy * m_state.sy;
    Call& c = record(Kind::Translate);
    c.dx = dx;
    c.dy = dy;
}

void TLRecordingSurface::scale(double sx, double sy)
{
    // The offset is left alone, as the scale acts before it is added: with sx = 2 and tx = 20,
    // scale(3, 3) makes sx 6, and x = 1 lands at 26.
    m_state.sx *= sx;
    m_state.sy *= sy;
    Call& c = record(Kind::Scale);
    c.dx = sx;
    c.dy = sy;
}

void TLRecordingSurface::clipToRect(const TLRect& rect)
{
    // State has no clip, so a test that needs the clip in force must work it out from the clip,
    // save and restore entries.
    Call& c = record(Kind::ClipToRect);
    c.rect = rect;
}

void TLRecordingSurface::clipToPath(const TLPath& path)
{
    Call& c = record(Kind::ClipToPath);
    c.path = path;
}

void TLRecordingSurface::fillRect(const TLRect& rect)
{
    Call& c = record(Kind::FillRect);
    c.rect = rect;
}

void TLRecordingSurface::strokeRect(const TLRect& rect)
{
    Call& c = record(Kind::StrokeRect);
    c.rect = rect;
}

void TLRecordingSurface::fillPath(const TLPath& path)
{
    Call& c = record(Kind::FillPath);
    c.path = path;
}

void TLRecordingSurface::strokePath(const TLPath& path)
{
    Call& c = record(Kind::StrokePath);
    c.path = path;
}

void TLRecordingSurface::drawText(const std::u16string& text, const TLRect& rect, const TLTextStyle& style)
{
    Call& c = record(Kind::DrawText);
    c.text = text;
    c.rect = rect;
    c.textStyle = style;
}

void TLRecordingSurface::drawImage(const TLNamedImage& image, const TLRect& rect, double opacity)
{
    Call& c = record(Kind::DrawImage);
    c.image = image;
    c.rect = rect;
    c.value = opacity;
}

// Returns copies, which stay valid when more calls are recorded or the surface is cleared.
std::vector<TLRecordingSurface::Call> TLRecordingSurface::callsOf(Kind kind) const
{
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.kind == kind)
            out.push_back(c);
    return out;
}

std::vector<TLRecordingSurface::Call> TLRecordingSurface::drawingCalls() const
{
    std::vector<Call> out;
    for (const Call& c : m_calls) {
        switch (c.kind) {
        case Kind::FillRect:
        case Kind::StrokeRect:
        case Kind::FillPath:
        case Kind::StrokePath:
        case Kind::DrawText:
        case Kind::DrawImage:
            out.push_back(c);
            break;
        // State changes and clips end up here, and so would a new drawing kind until it gets a
        // case above.
        default:
            break;
        }
    }
    return out;
}

void TLRecordingSurface::clear()
{
    // Drops the saved states as well, so a restoreState() after this finds nothing to go back to.
    m_calls.clear();
    m_saved.clear();
    m_state = State{};
}
