/*
 * Draws a row's title cell, taking both colour and text from the parent row's project at each
 * call, so a renamed or recoloured project shows at the next draw. The title is measured, centred
 * vertically and shortened when it does not fit. Under a parent that is not a project row, the
 * cell is plain black without text.
 */
#include "canvas/UITLProjectTitleView.h"

#include "canvas/TLDrawingHelpers.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLProject.h"
#include "platform/IDrawingSurface.h"
#include "platform/TLTextHelpers.h"

namespace {
const TLFont kTitleFont("HelveticaNeue-Bold", 14.0);
}

UITLProjectTitleView::UITLProjectTitleView(TLCoordinatesAdapter* parent) : TLTouchable<TLTitleCellCoordinates>(parent)
{
}

TLDrawColor UITLProjectTitleView::color() const
{
    const auto* row = dynamic_cast<const UITLProjectView*>(parent());
    const TLProject* project = row ? row->kernelProject() : nullptr;
    if (!project)
        return TLDrawColor::black();
    const TLColor& c = project->getColor();
    return TLDrawColor::rgb(c.red, c.green, c.blue, c.opacity);
}

TLRect UITLProjectTitleView::drawingRectForTitle(const std::u16string& title) const
{
    const TLRect r = Local2Global(frameRect());
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    const ITextMeasurer* measurer = view ? view->services().textMeasurer : nullptr;
    // Without a measurer the height of one line is assumed: 14 + 2 = 16.
    double h = measurer ? TLTextHelpers::findHeightForWidthandFont(*measurer, title, r.width, kTitleFont)
                        : kTitleFont.pointSize() + 2.0;
    // A title too tall for the cell gets the cell's height less 2: in a cell 30 high, a measured
    // 45 becomes 28, leaving 1 above and below.
    if (h > r.height)
        h = r.height - 2.0;
    return TLRect(r.x, r.y + r.height / 2.0 - h / 2.0, r.width, h);
}

void UITLProjectTitleView::draw(IDrawingSurface& surface)
{
    const TLRect r = Local2Global(frameRect());
    const TLDrawColor fill = color();
    surface.setFillColor(fill);
    surface.fillRect(r);
    surface.setFillColor(TLDrawingHelpers::darkerColor(fill, 0.1));
    surface.fillRect(TLRect(r.x, r.y, 3.0, r.height));
    // During editing the background stays and the title is left out.
    if (m_editingMode)
        return;

    const auto* row = dynamic_cast<const UITLProjectView*>(parent());
    const TLProject* project = row ? row->kernelProject() : nullptr;
    if (!project)
        return;
    const std::u16string title = TLTextHelpers::stringWithstring(project->getTitle());
    TLRect textRect = drawingRectForTitle(title);
    const UITLDrawableDocumentView* view = UITLDrawableDocumentView::from(documentView());
    const ITextMeasurer* measurer = view ? view->services().textMeasurer : nullptr;
    const std::u16string shown =
        measurer ? TLTextHelpers::subStringThatFitsIntoWidthwithFont(*measurer, title, textRect, kTitleFont) : title;
    TLTextStyle style{kTitleFont, TLDrawColor::white(), TLTextAlignment::Center};
    // A shortened title may need fewer lines, so its rectangle is measured again to keep it
    // centred.
    if (shown.size() < title.size()) {
        textRect = drawingRectForTitle(shown);
        style.maxLineHeight = 19.0;
    }
    surface.drawText(shown, textRect, style);
}

// Nothing to draw here, though the row calls it in each service pass.
void UITLProjectTitleView::drawServiceLayer(IDrawingSurface&)
{
}
