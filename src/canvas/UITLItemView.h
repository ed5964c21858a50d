#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "canvas/TLItemBarCoordinates.h"
#include "canvas/TLTouchable.h"
#include "platform/TLDrawColor.h"
#include "platform/TLFont.h"

class IDrawingSurface;
class TLItem;
class TLProject;
class UITLActionButton;
class UITLDrawableDocumentView;
class UITLResizeDot;

// The drawn bar of one item on a line of bars. It stores no frame: the
// frame is computed from the item's dates on every request, so the bar
// always shows whole days. Bars are shared so that lines, the canvas's
// cache and undo can refer to the same one.
class UITLItemView : public TLTouchable<TLItemBarCoordinates>, public std::enable_shared_from_this<UITLItemView> {
public:
    // Dates the canvas accepts, inclusive: 2000-01-01 and 2050-01-01 00:00 UTC.
    static constexpr int64_t kEarliestDate = 946684800;
    static constexpr int64_t kLatestDate = 2524608000;
    // Narrower on screen than this, the title goes to the footnotes.
    static constexpr double kFootnoteWidth = 60.0;
    // Wider on screen than this, a hovered bar gets its service controls.
    static constexpr double kServiceControlsWidth = 40.0;

    // The parent is not taken: a bar gets its line when its row packs it.
    UITLItemView(TLCoordinatesAdapter* parent, TLItem* item);
    ~UITLItemView() override;

    TLItem* kernelItem() const { return m_kernelItem; }
    int64_t startDate() const;
    int64_t finishDate() const;
    // Checked changes: a date outside the window is dropped.
    void setStartDate(int64_t date);
    void setFinishDate(int64_t date);
    static bool validateStart(const int64_t* start, const int64_t* finish);

    int32_t offsetFromDocStartInDays() const;

    TLRect frameRect() const override;
    // Writes a proposed frame (line coordinates) back as whole days.
    void setFrameRect(const TLRect& rect) override;
    // The start and finish days (from the document start) that
    // setFrameRect would write for the frame; none when it would refuse it.
    std::optional<std::pair<int32_t, int32_t>> dayOffsetsForFrame(const TLRect& rect) const;
    void updateGeometry();
    void onFrameChanged(const TLRect& rect) override;
    // Leaves the old canvas's cache and joins the new one's.
    void setParent(TLCoordinatesAdapter* parent) override;

    bool isIntersectedWith(const UITLItemView* other) const;
    bool isFootnote() const;
    bool isHighlighted() const { return m_isHighlighted; }
    // Whether this bar's ID is in the canvas's footnote list by its doing:
    // its entry still there, so the canvas can drop entries in a batch
    // without visiting the bars.
    bool footnoteRegistered() const;
    // The stamp of that entry in the list (see UITLViewItemsCache).
    uint64_t footnoteSequence() const { return m_footnoteSequence; }
    void setFootnoteRegistered(bool registered, uint64_t sequence = 0)
    {
        m_footnoteRegistered = registered;
        m_footnoteSequence = sequence;
    }
    // The raw flag, without asking the list whether the entry is still there.
    bool footnoteFlag() const { return m_footnoteRegistered; }
    // Where the canvas's list of bars by length keeps this bar, and which
    // making of that list that place belongs to.
    void setLengthEntry(uint64_t listEpoch, std::size_t index)
    {
        m_lengthListEpoch = listEpoch;
        m_lengthEntry = index;
    }
    uint64_t lengthListEpoch() const { return m_lengthListEpoch; }
    std::size_t lengthEntry() const { return m_lengthEntry; }

    TLTouchableType type() const override { return TLTouchableType::ItemBar; }
    ITouchable* findTouchableAtPoint(TLPoint point) override;
    ITouchable* findTouchableServiceAtPoint(TLPoint point) override;
    bool mouseMoved(TLPoint point);
    void redrawDependencies();

    void makeServiceControls();
    UITLResizeDot* resizeDot_left() const { return m_resizeDotLeft.get(); }
    UITLResizeDot* resizeDot_right() const { return m_resizeDotRight.get(); }
    UITLActionButton* plusButton() const { return m_plusButton.get(); }
    UITLActionButton* connectButton() const { return m_connectButton.get(); }
    void setResizeDot_left(std::unique_ptr<UITLResizeDot> dot);
    void setResizeDot_right(std::unique_ptr<UITLResizeDot> dot);
    void setPlusButton(std::unique_ptr<UITLActionButton> button);
    void setConnectButton(std::unique_ptr<UITLActionButton> button);

    void draw(IDrawingSurface& surface);
    void drawServiceLayer(IDrawingSurface& surface);
    TLDrawColor color() const;
    float textHMargin() const;
    TLRect rectForTitle(const std::u16string& title, const TLFont& font) const;
    const TLFont& titleFont() const { return m_titleFont; }
    void setTitleFont(const TLFont& font) { m_titleFont = font; }

private:
    friend class UITLItemsLine;

    int32_t offsetFromDocStartInDays(const TLCanvasRootAdapter* root) const;
    UITLDrawableDocumentView* canvas() const;
    TLProject* project() const;
    float dayCount() const;
    void releaseServiceControls();
    // Whether the service controls stand for the bar's rectangle in view
    // coordinates: while hovered and wider than kServiceControlsWidth, and
    // while a gesture holds one of its handles at any width, so that a
    // resize never loses its handle.
    bool showsServiceControls(const TLRect& r) const;

    std::unique_ptr<UITLResizeDot> m_resizeDotLeft;
    std::unique_ptr<UITLResizeDot> m_resizeDotRight;
    std::unique_ptr<UITLActionButton> m_plusButton;
    std::unique_ptr<UITLActionButton> m_connectButton;
    TLFont m_titleFont;
    TLItem* m_kernelItem = nullptr;
    bool m_isHighlighted = false;
    bool m_footnoteRegistered = false;
    uint64_t m_footnoteSequence = 0;
    // Where the line that the parent link names keeps this bar among the
    // bars naming it (UITLItemsLine::linkBar).
    std::size_t m_lineLinkSlot = SIZE_MAX;
    uint64_t m_lengthListEpoch = 0;
    std::size_t m_lengthEntry = 0;
};
