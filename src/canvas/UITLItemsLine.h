#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/TLCanvasElement.h"
#include "canvas/TLTouchable.h"

class IDrawingSurface;
class UITLItemView;

// One horizontal strip of bars inside a project row; no two of its bars
// share a day. It caches the date range they cover.
class UITLItemsLine : public TLTouchable<TLCanvasElement> {
public:
    explicit UITLItemsLine(TLCoordinatesAdapter* parent);
    ~UITLItemsLine() override;

    const std::vector<std::shared_ptr<UITLItemView>>& itemViews() const { return m_itemViews; }
    // The range cache; 0 counts as unset.
    int64_t startDate() const { return m_startDate; }
    int64_t finishDate() const { return m_finishDate; }

    // Whether another bar of the line shares a day with the given one.
    bool hasIntersectionsWith(const UITLItemView* itemView) const;
    // Whether no bar of the line covers the instant.
    bool checkForDateAvailability(int64_t date) const;
    // Appends the bar and makes this line its parent; conflicts are the
    // caller's concern.
    void addItem(const std::shared_ptr<UITLItemView>& itemView);
    void removeItem(const UITLItemView* itemView);
    void updateDates();

    // A bar's parent link may outlive the bar's place on the line (a bar
    // kept for undo still names its line): the line knows every bar that
    // names it and clears their links when it goes away.
    void linkBar(UITLItemView* itemView);
    void unlinkBar(UITLItemView* itemView);

    void draw(IDrawingSurface& surface);
    void drawServiceLayer(IDrawingSurface& surface);
    bool mouseMoved(TLPoint point);

    TLTouchableType type() const override { return TLTouchableType::ItemsLine; }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::ItemsLine; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;

private:
    void resetDatesToNow();
    void widenDatesWith(const UITLItemView& itemView);

    std::vector<std::shared_ptr<UITLItemView>> m_itemViews;
    int64_t m_startDate = 0;
    int64_t m_finishDate = 0;
    std::weak_ptr<UITLItemView> m_lastHighlightedItem;
    std::vector<UITLItemView*> m_linkedBars;
    // Positions in m_itemViews by start date, for drawing only what meets
    // the area; made again when bars may have moved.
    mutable std::vector<uint32_t> m_byStart;
    mutable uint64_t m_byStartGeneration = UINT64_MAX;
};
