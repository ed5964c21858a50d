#pragma once

#include <memory>
#include <string>

#include "canvas/TLTitleCellCoordinates.h"
#include "canvas/TLTouchable.h"
#include "platform/TLDrawColor.h"
#include "platform/TLLifetime.h"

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

    // Expires with the cell, for references that must read as none then.
    std::weak_ptr<void> lifetime() const { return m_lifetime.watch(); }

private:
    bool m_editingMode = false;
    TLLifetime m_lifetime;
};
