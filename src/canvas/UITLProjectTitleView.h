#pragma once

#include <string>

#include "canvas/TLTitleCellCoordinates.h"
#include "canvas/TLTouchable.h"
#include "platform/TLDrawColor.h"

class IDrawingSurface;

// The cell at the left end of a project row with the project's title on its
// colour. It keeps TitleWidth at every zoom, standing ProjectHMargin from
// the canvas's left edge.
class UITLProjectTitleView : public TLTouchable<TLTitleCellCoordinates> {
public:
    explicit UITLProjectTitleView(TLCoordinatesAdapter* parent);

    TLTouchableType type() const override { return TLTouchableType::ProjectTitle; }

    TLDrawColor color() const;
    void draw(IDrawingSurface& surface);
    void drawServiceLayer(IDrawingSurface& surface);
    TLRect drawingRectForTitle(const std::u16string& title) const;

    bool editingMode() const { return m_editingMode; }
    void setEditingMode(bool editing) { m_editingMode = editing; }

private:
    bool m_editingMode = false;
};
