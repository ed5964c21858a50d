#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/TLCanvasElement.h"
#include "canvas/TLTouchable.h"

class IDrawingSurface;
class TLProject;
class UITLItemView;
class UITLItemsLine;
class UITLProjectTitleView;

// The drawn row of one project: its title cell at the left and, one above
// the other, the lines into which its bars are packed so that no two bars
// of a line share a day. The frame is in document coordinates.
class UITLProjectView : public TLTouchable<TLCanvasElement> {
public:
    UITLProjectView(TLCoordinatesAdapter* parent, TLProject* project, const TLRect& frame = {});
    ~UITLProjectView() override;

    TLProject* kernelProject() const { return m_kernelProject; }
    UITLProjectTitleView* titleView() const { return m_titleView.get(); }
    void setTitleView(std::unique_ptr<UITLProjectTitleView> titleView);
    const std::vector<std::shared_ptr<UITLItemsLine>>& lines() const { return m_lines; }
    int32_t linesNumber() const { return static_cast<int32_t>(m_lines.size()); }
    // Every bar: line 0's in its order, then line 1's, and so on.
    std::vector<std::shared_ptr<UITLItemView>> itemViews() const;

    UITLItemsLine* addLine();
    void removeLastLine();
    // Puts the bar on the preferred line when it fits there, else on the
    // highest free line, else on a new line at the bottom.
    void applyLine(UITLItemsLine* preferred, const std::shared_ptr<UITLItemView>& itemView);
    // Drops every line without bars, keeping one in a row without any, and
    // lays the others out again from the top. True when a line went.
    bool removeEmptyLines();
    // Puts every bar on the line a new row would give it (the project's
    // items in order, each on the highest free line), moving only the bars
    // whose line that changes; then no line is empty. True when anything
    // moved.
    bool packLinesAfresh();
    // Makes a new item on the line (at the point in view coordinates, or
    // after the line's last bar) and its bar.
    std::shared_ptr<UITLItemView> onNewItemForLine(UITLItemsLine* line, const TLPoint* point,
                                                   bool pointShouldBeCenter, bool mayBePlacedInTheEndOfProject);

    void onFrameChanged(const TLRect& frame) override;
    void draw(IDrawingSurface& surface);
    void drawServiceLayer(IDrawingSurface& surface);
    bool mouseMoved(TLPoint point);

    TLTouchableType type() const override { return TLTouchableType::ProjectRow; }
    TLRedrawKind redrawKind() const override { return TLRedrawKind::ProjectRow; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;
    // The row together with its title cell.
    void redraw() override;

private:
    // Line i's frame in row coordinates.
    TLRect lineFrame(std::size_t index) const;
    // After lines came or went: the rows below move, the drawing's indices
    // are stale, and the row's old and new areas need painting.
    void linesChanged(const TLRect& oldArea);

    std::unique_ptr<UITLProjectTitleView> m_titleView;
    TLProject* m_kernelProject = nullptr;
    std::vector<std::shared_ptr<UITLItemsLine>> m_lines;
    std::weak_ptr<UITLItemsLine> m_lastHighlightedLine;
};
