#pragma once

#include <string>
#include <vector>

#include "platform/IDrawingSurface.h"

// A drawing surface that draws nothing and records every call, with the
// state in force at each drawing call, for tests of drawing code.
class TLRecordingSurface : public IDrawingSurface {
public:
    enum class Kind {
        SaveState, RestoreState, SetFillColor, SetStrokeColor, SetLineWidth, SetShadow,
        SetCompositionMode, Translate, Scale, ClipToRect, ClipToPath,
        FillRect, StrokeRect, FillPath, StrokePath, DrawText, DrawImage,
    };

    struct State {
        TLDrawColor fillColor = TLDrawColor::black();
        TLDrawColor strokeColor = TLDrawColor::black();
        double lineWidth = 1.0;
        TLShadow shadow;
        TLCompositionMode compositionMode = TLCompositionMode::SourceOver;
        // Translation and scale so far: view = (x * sx + tx, y * sy + ty).
        double sx = 1.0, sy = 1.0, tx = 0.0, ty = 0.0;
    };

    struct Call {
        Kind kind = Kind::SaveState;
        // Argument of the call, by kind: colour (SetFillColor, SetStrokeColor),
        // value (SetLineWidth), shadow, mode, dx/dy (Translate, Scale), rect
        // (ClipToRect, FillRect, StrokeRect, DrawText, DrawImage), path
        // (ClipToPath, FillPath, StrokePath), text and textStyle (DrawText),
        // image and value as opacity (DrawImage).
        TLDrawColor color;
        double value = 0.0;
        TLShadow shadow;
        TLCompositionMode mode = TLCompositionMode::SourceOver;
        double dx = 0.0, dy = 0.0;
        TLRect rect;
        TLPath path;
        std::u16string text;
        TLTextStyle textStyle;
        TLNamedImage image;
        // The state after the call took effect.
        State state;
    };

    void saveState() override;
    void restoreState() override;
    void setFillColor(const TLDrawColor& color) override;
    void setStrokeColor(const TLDrawColor& color) override;
    void setLineWidth(double width) override;
    void setShadow(const TLShadow& shadow) override;
    void setCompositionMode(TLCompositionMode mode) override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void clipToRect(const TLRect& rect) override;
    void clipToPath(const TLPath& path) override;
    void fillRect(const TLRect& rect) override;
    void strokeRect(const TLRect& rect) override;
    void fillPath(const TLPath& path) override;
    void strokePath(const TLPath& path) override;
    void drawText(const std::u16string& text, const TLRect& rect, const TLTextStyle& style) override;
    void drawImage(const TLNamedImage& image, const TLRect& rect, double opacity = 1.0) override;

    const std::vector<Call>& calls() const { return m_calls; }
    // The calls of one kind, in order.
    std::vector<Call> callsOf(Kind kind) const;
    // Only the calls that put something on the surface (fills, strokes,
    // text, images), in order.
    std::vector<Call> drawingCalls() const;
    const State& state() const { return m_state; }
    // Unmatched saveState() calls so far.
    std::size_t saveDepth() const { return m_saved.size(); }
    void clear();

private:
    Call& record(Kind kind);

    std::vector<Call> m_calls;
    State m_state;
    std::vector<State> m_saved;
};
