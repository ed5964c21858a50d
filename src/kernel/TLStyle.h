/*
 * Holds the float metrics and the colours that a document is drawn with and hands them out through
 * const getters. There are no setters, so a value read here can be replaced only through the
 * class's own code, such as deserialize. heightForLines combines bar height and margin: 3 rows
 * take 3 heights and 4 margins, since a margin also lies above the first row and below the last.
 */
#pragma once

#include <cstdint>

#include "kernel/ISerializable.h"
#include "kernel/TLColor.h"

// Drawing metrics (points) and colours of one document. It changes only by
// being read from a file.
class TLStyle : public ISerializable
{
public:
    // The float members have no initialisers of their own, so the constructor has to give each one
    // a value. A new metric left out there would be indeterminate until something is read into it.
    TLStyle();
    ~TLStyle() override = default;

    float itemHeight() const { return m_fItemHeight; }
    float itemVMargin() const { return m_fItemVMargin; }
    float itemHMargin() const { return m_fItemHMargin; }
    float projectVMargin() const { return m_fProjectVMargin; }
    float projectHMargin() const { return m_fProjectHMargin; }
    float titleWidth() const { return m_fTitleWidth; }
    float itemPeriodWidth() const { return m_fItemPeriodWidth; }
    float gridLineWidth() const { return m_fGridLineWidth; }
    float gridPeriodHeight() const { return m_fGridPeriodHeight; }
    float gridPeriodVMargin() const { return m_fGridPeriodVMargin; }

    // The colour getters return references into this object: they are valid only while the style
    // lives, and a later deserialize can change the colour seen through them.
    const TLColor& colorGrid() const { return m_colorGrid; }
    const TLColor& colorGrid2nd() const { return m_colorGrid2nd; }
    const TLColor& colorPeriod() const { return m_colorPeriod; }
    const TLColor& periodBackground() const { return m_periodBackground; }
    const TLColor& colorPeriodInner() const { return m_colorPeriodInner; }
    const TLColor& colorPeriodTitle() const { return m_colorPeriodTitle; }
    const TLColor& colorToday() const { return m_colorToday; }
    const TLColor& colorTodayBorder() const { return m_colorTodayBorder; }
    const TLColor& colorGridFrame() const { return m_colorGridFrame; }
    const TLColor& documentBackgroundColor() const { return m_documentBackgroundColor; }
    const TLColor& colorItemOutline() const { return m_colorItemOutline; }

    // Height of n bar rows with a margin above, between and below them.
    float heightForLines(int32_t n) const;

    bool serialize(ISerializeContext* context) override;
    // Overriding one deserialize hides the base class overloads of that name, so the using
    // declaration below brings them back.
    bool deserialize(ISerializeContext* context) override;
    using ISerializable::deserialize;

private:
    float m_fItemHeight;
    float m_fItemVMargin;
    float m_fItemHMargin;
    float m_fProjectVMargin;
    float m_fProjectHMargin;
    float m_fTitleWidth;
    float m_fItemPeriodWidth;
    float m_fGridLineWidth;
    float m_fGridPeriodHeight;
    float m_fGridPeriodVMargin;

    TLColor m_colorGrid;
    TLColor m_colorGrid2nd;
    TLColor m_colorPeriod;
    TLColor m_periodBackground;
    TLColor m_colorPeriodInner;
    TLColor m_colorPeriodTitle;
    TLColor m_colorToday;
    TLColor m_colorTodayBorder;
    TLColor m_colorGridFrame;  // never saved
    TLColor m_documentBackgroundColor;
    TLColor m_colorItemOutline;  // never saved
};
