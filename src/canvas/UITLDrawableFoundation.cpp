/*
 * Splits a container between a scroll view and a footnotes strip at its bottom. The strip comes
 * and goes with the document view's cached footnotes: a footnote notification, or being placed in
 * a superview, runs updateFootnotes, which shows or hides the strip and resizes the scroll view
 * through the host. The document view is then resized to match. Both pointers given to the
 * constructor may be null.
 */
#include "canvas/UITLDrawableFoundation.h"

#include <algorithm>

#include "canvas/ITLFoundationHost.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLFootenotesView.h"
#include "canvas/UITLViewItemsCache.h"
#include "platform/TLNotificationCenter.h"

UITLDrawableFoundation::UITLDrawableFoundation(UITLDrawableDocumentView* documentView, ITLFoundationHost* host)
    : m_documentView(documentView), m_host(host)
{
    if (m_documentView && m_documentView->services().notifications)
        m_footnoteUpdate = m_documentView->services().notifications->addObserver(
            kNotificationFootnoteUpdate, &m_documentView->_itemsCache(),
            [this](const TLNotification&) { updateFootnotes(); });
    const TLRect bounds = m_host ? m_host->containerBounds() : TLRect();
    // Built even with no host or document view, so setFrameSize and footnoteView() can use it
    // unchecked. It starts hidden until updateFootnotes finds footnotes.
    m_footnoteView = std::make_unique<UITLFootenotesView>(
        TLRect(bounds.x, bounds.height - kFootnotesHeight, bounds.width, kFootnotesHeight), m_documentView);
    setFootnotesHidden(true);
}

UITLDrawableFoundation::~UITLDrawableFoundation() = default;

void UITLDrawableFoundation::setFootnotesHidden(bool hidden)
{
    m_footnotesHidden = hidden;
    if (m_host)
        m_host->setFootnotesHidden(hidden);
}

void UITLDrawableFoundation::viewDidMoveToSuperview()
{
    updateFootnotes();
}

void UITLDrawableFoundation::setFrameSize(const TLSize& size)
{
    const TLRect bounds(0, 0, size.width, size.height);
    m_footnoteView->setFrame(TLRect(0, bounds.height - kFootnotesHeight, bounds.width, kFootnotesHeight));
    if (m_documentView)
        m_documentView->applyDocSizeFor(size);
}

void UITLDrawableFoundation::cancelOperation()
{
    if (m_documentView)
        m_documentView->cancelOperation();
}

void UITLDrawableFoundation::updateFootnotes()
{
    if (!m_host || !m_documentView)
        return;
    const TLRect scroll = m_host->scrollViewFrame();
    const double containerHeight = m_host->containerBounds().height;
    // A 600-high container gives the scroll view 540 while the 60-high strip shows, and the full
    // 600 without it.
    double target = containerHeight;
    if (!m_documentView->_itemsCache().footnotes().empty()) {
        setFootnotesHidden(false);
        target = containerHeight - m_footnoteView->frame().height;
    } else {
        setFootnotesHidden(true);
    }
    // A container lower than the strip leaves the canvas no room, never less.
    target = std::max(0.0, target);
    if (scroll.height == target) {
        m_host->footnotesNeedDisplay();
        return;
    }
    // Taken before the scroll view changes: its host may already make the
    // canvas follow the new viewport, and the strip must count only once.
    const TLRect canvas = m_documentView->frame();
    m_host->setScrollViewFrame(TLRect(scroll.x, scroll.y, scroll.width, target));
    const double content =
        m_documentView->calcContentSizeForZoom(static_cast<float>(m_documentView->zoom())).height;
    // The canvas gives up what the scroll view lost: going from 600 to 540 turns an 800-high
    // canvas into 740, but not below the height its content needs at this zoom.
    m_documentView->setFrameSize(
        TLSize(canvas.width, std::max({0.0, content, canvas.height - (scroll.height - target)})));
}
