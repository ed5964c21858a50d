/*
 * Holds the measurements and colours of the drawing style, starting from built-in defaults, and
 * saves and loads them under property keys. Measurements are plain floats in the style's scope,
 * while each colour has a nested scope of its own. Both directions run the colours through a local
 * table, and the reading table adds the format version from which each colour is expected. A
 * colour that is not read keeps the value it had.
 */
#include "kernel/TLStyle.h"

#include <limits>

#include "kernel/ISerializeContext.h"

// These defaults matter beyond new documents: when a fresh style is read from an older file, the
// colours that file's version does not cover stay as set here.
TLStyle::TLStyle()
    : m_fItemHeight(44.0f),
      m_fItemVMargin(8.0f),
      m_fItemHMargin(5.0f),
      m_fProjectVMargin(15.0f),
      m_fProjectHMargin(10.0f),
      m_fTitleWidth(153.0f),
      m_fItemPeriodWidth(150.0f),
      m_fGridLineWidth(1.0f),
      m_fGridPeriodHeight(37.0f),
      m_fGridPeriodVMargin(20.0f),
      m_colorGrid(250.0f / 255.0f, 250.0f / 255.0f, 250.0f / 255.0f, 1.0f),
      m_colorGrid2nd(1.0f, 1.0f, 1.0f, 1.0f),
      m_colorPeriod(30.0f / 255.0f, 175.0f / 255.0f, 247.0f / 255.0f, 1.0f),
      m_periodBackground(1.0f, 1.0f, 1.0f, 1.0f),
      m_colorPeriodInner(155.0f / 255.0f, 222.0f / 255.0f, 1.0f, 1.0f),
      m_colorPeriodTitle(24.0f / 255.0f, 132.0f / 255.0f, 186.0f / 255.0f, 1.0f),
      m_colorToday(247.0f / 255.0f, 252.0f / 255.0f, 0.0f, 0.38f),
      m_colorTodayBorder(252.0f / 255.0f, 146.0f / 255.0f, 0.0f, 0.38f),
      m_colorGridFrame(0.5f, 0.5f, 0.5f, 0.5f),
      m_documentBackgroundColor(1.0f, 1.0f, 1.0f, 1.0f),
      m_colorItemOutline(1.0f, 1.0f, 1.0f, 1.0f)
{
}

// Each line has a margin above it and one more closes the stack, so n lines take n + 1 margins.
// With the defaults, 3 lines give 4 * 8 + 3 * 44 = 164, and 0 lines still give one margin, 8.
float TLStyle::heightForLines(int32_t n) const
{
    // In float throughout: n + 1 would overflow for the largest count.
    const float lines = static_cast<float>(n);
    return (lines + 1.0f) * m_fItemVMargin + lines * m_fItemHeight;
}

bool TLStyle::serialize(ISerializeContext* context)
{
    context->beginWrite(Style, TLScopeKind_Object);
    context->writeFloat(ItemHeight, m_fItemHeight);
    context->writeFloat(ItemVMargin, m_fItemVMargin);
    context->writeFloat(ItemHMargin, m_fItemHMargin);
    context->writeFloat(ProjectVMargin, m_fProjectVMargin);
    context->writeFloat(ProjectHMargin, m_fProjectHMargin);
    context->writeFloat(TitleWidth, m_fTitleWidth);
    context->writeFloat(ItemPeriodWidth, m_fItemPeriodWidth);
    context->writeFloat(GridLineWidth, m_fGridLineWidth);
    context->writeFloat(GridPeriodHeight, m_fGridPeriodHeight);
    context->writeFloat(GridPeriodVMargin, m_fGridPeriodVMargin);

    // A colour added here needs a row in the table of deserialize too, with the format version
    // that introduced it, or it is written and never read back.
    const struct
    {
        Properties key;
        TLColor* color;
    } colors[] = {
        {ColorGrid, &m_colorGrid},
        {ColorGrid_2nd, &m_colorGrid2nd},
        {PeriodBackground, &m_periodBackground},
        {ColorPeriod, &m_colorPeriod},
        {ColorPeriodTitle, &m_colorPeriodTitle},
        {ColorPeriodInner, &m_colorPeriodInner},
        {ColorToday, &m_colorToday},
        {ColorTodayBorder, &m_colorTodayBorder},
        {DocumentBackgroundColor, &m_documentBackgroundColor},
    };
    for (const auto& c : colors)
    {
        // The same TLColor code writes every colour, so the separate scope is what keeps one
        // colour's components apart from another's.
        context->beginWrite(c.key, TLScopeKind_Object);
        c.color->serialize(context);
        context->endWrite();
    }
    context->endWrite();
    return true;
}

bool TLStyle::deserialize(ISerializeContext* context)
{
    // When the style scope cannot be opened nothing has been changed, and there is no scope to
    // close.
    if (!context->beginRead(Style))
        return false;
    context->readFloat(ItemHeight, m_fItemHeight);
    context->readFloat(ItemVMargin, m_fItemVMargin);
    context->readFloat(ItemHMargin, m_fItemHMargin);
    context->readFloat(ProjectVMargin, m_fProjectVMargin);
    context->readFloat(ProjectHMargin, m_fProjectHMargin);
    context->readFloat(TitleWidth, m_fTitleWidth);
    context->readFloat(ItemPeriodWidth, m_fItemPeriodWidth);
    context->readFloat(GridLineWidth, m_fGridLineWidth);
    context->readFloat(GridPeriodHeight, m_fGridPeriodHeight);
    context->readFloat(GridPeriodVMargin, m_fGridPeriodVMargin);

    // Colours came into the file one format version at a time.
    const int version = context->formatVersion();
    // Ungated colours are read whatever version the file claims.
    constexpr int always = std::numeric_limits<int>::min();
    // The version is the first one whose files are read for that colour. A version 3 file, for
    // example, gives the grid, period, today, today border and document background colours, and
    // the other four are skipped.
    const struct
    {
        Properties key;
        TLColor* color;
        int sinceVersion;
    } colors[] = {
        {ColorGrid, &m_colorGrid, always},
        {PeriodBackground, &m_periodBackground, 4},
        {ColorPeriodInner, &m_colorPeriodInner, 4},
        {ColorGrid_2nd, &m_colorGrid2nd, 5},
        {ColorPeriodTitle, &m_colorPeriodTitle, 5},
        {ColorPeriod, &m_colorPeriod, always},
        {ColorToday, &m_colorToday, always},
        {ColorTodayBorder, &m_colorTodayBorder, 3},
        {DocumentBackgroundColor, &m_documentBackgroundColor, 3},
    };
    bool result = true;
    for (const auto& c : colors)
    {
        if (version < c.sinceVersion)
            continue;
        // A colour whose scope is absent is passed over without counting as a failure, and endRead
        // is called only for a scope that was opened.
        if (context->beginRead(c.key))
        {
            // One colour failing makes the final result false, but the remaining colours are still
            // read.
            result = c.color->deserialize(context) && result;
            context->endRead();
        }
    }
    context->endRead();
    return result;
}
