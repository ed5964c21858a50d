/*
 * Switches the side panel between the item page, the project page and the no-selection label.
 * applyValues is the entry point: it picks the page from the type of the selected object, sets
 * which segments can be clicked and hands the values to the pages. Clicking a segment only changes
 * the page shown, because for an item both pages were filled beforehand. Page changes go through
 * showOnly, which hides the others, places the children and then shows the one wanted. A removal
 * notice from this canvas brings back the empty state.
 */
#include "panels/UITLEditPanel.h"

#include <QLabel>
#include <QResizeEvent>

#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectView.h"
#include "panels/UITLEditPanelBGView.h"
#include "panels/UITLEditPanelSegment.h"
#include "panels/UITLItemEditPanel.h"
#include "panels/UITLProjectEditPanel.h"
#include "panels/UITLSeparatorView.h"
#include "platform/TLNotificationCenter.h"

namespace {

constexpr const char* kItemRemoved = "NOTIFICATION_ITEM_REMOVED";
constexpr const char* kProjectRemoved = "NOTIFICATION_PROJECT_REMOVED";

// Gives the key itself when there is no view or the text comes back empty.
QString localizedText(const UITLDocumentView* view, const char* key)
{
    const std::string text = view ? view->localizedString(key) : std::string();
    return text.empty() ? QString::fromLatin1(key) : QString::fromStdString(text);
}

}  // namespace

UITLEditPanel::UITLEditPanel(UITLDocumentView* documentView, QWidget* parent)
    : QWidget(parent), _documentView(documentView)
{
    setObjectName(QStringLiteral("editPanel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    setPalette(palette);

    m_background = new UITLEditPanelBGView(this);
    m_segments = new UITLEditPanelSegment(2, this);
    m_segments->setObjectName(QStringLiteral("segments"));
    m_segments->setLabel(0, localizedText(_documentView, "S_ITEM"));
    m_segments->setLabel(1, localizedText(_documentView, "S_PROJECT"));
    m_segments->setSelectedSegment(0);
    // Attached after the first selection, so that choosing segment 0 cannot reach onEditTabChanged
    // while the pages are still null.
    m_segments->setAction([this](UITLEditPanelSegment* s) { onEditTabChanged(s); });
    m_headerLine = new UITLSeparatorView(this);

    m_itemEditPanel = new UITLItemEditPanel(_documentView, this);
    auto* projectPage = new UITLProjectEditPanel(_documentView, this);
    m_projectEditPanel = projectPage;
    // Captures the page by plain pointer, so page and handler must be replaced together, as
    // setProjectEditPanel does.
    m_applyProjectValues = [projectPage](UITLProjectView* row) { projectPage->applyProjectValues(row); };

    m_noItemsField = new QLabel(localizedText(_documentView, "S_NO_ITEMS_SELECTED"), this);
    m_noItemsField->setObjectName(QStringLiteral("noItemsField"));
    QFont bold(QStringLiteral("Helvetica Neue"));
    bold.setPixelSize(17);
    bold.setBold(true);
    m_noItemsField->setFont(bold);
    m_noItemsField->setAlignment(Qt::AlignCenter);
    m_noItemsField->setWordWrap(true);
    QPalette grey = m_noItemsField->palette();
    grey.setColor(QPalette::WindowText, QColor(Qt::lightGray));
    m_noItemsField->setPalette(grey);

    if (_documentView && _documentView->services().notifications) {
        TLNotificationCenter* centre = _documentView->services().notifications;
        // Names the canvas by the address of its UITLDrawableDocumentView part; a pointer made
        // from another base could differ.
        const void* canvas = static_cast<const UITLDrawableDocumentView*>(_documentView);
        m_itemRemovedObserver =
            centre->addObserver(kItemRemoved, canvas, [this](const TLNotification&) { onItemRemoved(); });
        m_projectRemovedObserver =
            centre->addObserver(kProjectRemoved, canvas, [this](const TLNotification&) { onProjectRemoved(); });
    }
    // Comes last because it lays out the children, and placeChildren uses nearly all of them
    // without a null check.
    applyValues(nullptr);
}

UITLEditPanel::~UITLEditPanel()
{
    // The callbacks use this panel's children, so the observers go before those are destroyed.
    m_itemRemovedObserver.reset();
    m_projectRemovedObserver.reset();
}

// A null page changes nothing. Otherwise the old page is deleted first, so the new one must be a
// different widget.
void UITLEditPanel::setProjectEditPanel(QWidget* page, ProjectValuesHandler applyProjectValues)
{
    if (!page)
        return;
    // Remembered before the delete, so that the new page is shown exactly when the old one was.
    const bool shown = m_projectEditPanel && !m_projectEditPanel->isHidden();
    delete m_projectEditPanel.data();
    m_projectEditPanel = page;
    page->setParent(this);
    // Must follow setParent(), which hides a widget even if it was visible before.
    page->setVisible(shown);
    m_applyProjectValues = std::move(applyProjectValues);
    placeChildren();
}

QWidget* UITLEditPanel::shownPage() const
{
    // isHidden() asks for each page's own state, so the answer is right even before the window is
    // on screen.
    for (QWidget* page : {static_cast<QWidget*>(m_itemEditPanel), m_projectEditPanel.data(),
                          static_cast<QWidget*>(m_noItemsField)})
        if (page && !page->isHidden())
            return page;
    return nullptr;
}

void UITLEditPanel::applyValues(ITouchable* object)
{
    if (auto* itemView = dynamic_cast<UITLItemView*>(object)) {
        // The bar's parent is its line and the line's parent is the row. Without them the project
        // page is handed nullptr.
        auto* line = dynamic_cast<UITLItemsLine*>(itemView->parent());
        auto* projectView = line ? dynamic_cast<UITLProjectView*>(line->parent()) : nullptr;
        showItemEditPanel();
        m_segments->setSegmentEnabled(0, true);
        m_segments->setSegmentEnabled(1, true);
        // Both pages are filled although only the item page shows, so a click on the project
        // segment needs no further lookup.
        m_itemEditPanel->applyItemValues(itemView);
        if (m_applyProjectValues)
            m_applyProjectValues(projectView);
        return;
    }
    if (auto* projectView = dynamic_cast<UITLProjectView*>(object)) {
        showProjectEditPanel();
        // A row has no item to show, so the item page cannot be reached and is left with its
        // earlier values.
        m_segments->setSegmentEnabled(0, false);
        m_segments->setSegmentEnabled(1, true);
        if (m_applyProjectValues)
            m_applyProjectValues(projectView);
        return;
    }
    // The selected segment stays, and neither page is told to clear.
    showOnly(m_noItemsField);
    // With both segments off, the user cannot switch to a page that still holds the previous
    // selection's values.
    m_segments->setSegmentEnabled(0, false);
    m_segments->setSegmentEnabled(1, false);
}

// Only changes the page; the values were given by the last applyValues.
void UITLEditPanel::onEditTabChanged(UITLEditPanelSegment* segments)
{
    if (!segments)
        return;
    if (segments->selectedSegment() == 0)
        showItemEditPanel();
    else if (segments->selectedSegment() == 1)
        showProjectEditPanel();
}

// The area below the segment strip: a panel of 250 by 600 gives 250 by 577 starting at y 23. A
// panel shorter than the strip gives height 0, not a negative one.
QRect UITLEditPanel::editPanelFrame() const
{
    return QRect(0, kSegmentHeight, width(), std::max(0, height() - kSegmentHeight));
}

void UITLEditPanel::showItemEditPanel()
{
    // Page and segment are set together here, so a page opened from code also moves the switch.
    showOnly(m_itemEditPanel);
    m_segments->setSelectedSegment(0);
}

void UITLEditPanel::showProjectEditPanel()
{
    showOnly(m_projectEditPanel.data());
    m_segments->setSelectedSegment(1);
}

// Goes by the notice alone, without reading what it carries.
void UITLEditPanel::onItemRemoved()
{
    applyValues(nullptr);
}

void UITLEditPanel::onProjectRemoved()
{
    applyValues(nullptr);
}

void UITLEditPanel::showOnly(QWidget* page)
{
    // The others are hidden before the page is shown, so two are not visible at once. A null page,
    // as when the project page has been destroyed elsewhere, leaves all of them hidden.
    for (QWidget* each : {static_cast<QWidget*>(m_itemEditPanel), m_projectEditPanel.data(),
                          static_cast<QWidget*>(m_noItemsField)})
        if (each && each != page)
            each->hide();
    // Placed before being shown, so the page appears at its final size.
    placeChildren();
    if (page)
        page->show();
}

void UITLEditPanel::placeChildren()
{
    const int w = width();
    const int h = height();
    m_background->setGeometry(0, 0, w, kSegmentHeight);
    m_segments->setGeometry(10, 2, std::max(0, w - 20), kSegmentHeight - 4);
    // The strip's bottom row. The line was created after the background and the segments, so it is
    // drawn above them.
    m_headerLine->setGeometry(0, kSegmentHeight - 1, w, 1);
    m_itemEditPanel->setGeometry(editPanelFrame());
    if (m_projectEditPanel)
        m_projectEditPanel->setGeometry(editPanelFrame());
    // Centred, whatever the panel's height.
    m_noItemsField->setGeometry(20, h / 2 - 35, std::max(0, w - 40), 70);
}

void UITLEditPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are in no layout, so a change of size has to place them by hand.
    placeChildren();
}
