/*
 * Lays a text field over a bar's or project's title and writes the typed text into the model when
 * the field closes. Opening first commits any earlier field, then records the target and keeps
 * only a weak reference to the new field. Every commit passes through closeEditField, which picks
 * the item or project path by the target's type; endEdit wraps that in an undo transaction. Target
 * and field may both vanish between calls, so each is checked through its weak reference before
 * use.
 */
#include "canvas/TLEditController.h"

#include <algorithm>

#include "canvas/ITLDocumentViewHost.h"
#include "canvas/ITouchable.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLViewItemsCache.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "kernel/TLUndoTransactionProxy.h"
#include "platform/ITLTextField.h"
#include "platform/ITLTextFieldHost.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLTextHelpers.h"

namespace {
const TLFont kTitleFont("HelveticaNeue-Bold", 14.0);

// A field standing out of what the canvas shows hides what is typed, and
// a scroll view may follow the keyboard focus out there: the field keeps
// to the shown part of the title, or of the bar when the title is out of
// sight.
TLRect keptInView(const TLRect& title, const TLRect& bar, const TLRect& shown)
{
    // An empty visible rectangle gives nothing to clip against, so the title's place is used as it
    // is.
    if (shown.width <= 0.0)
        return title;
    // The title is tried before the bar, and a part under one unit wide counts as out of sight. A
    // title from x 80 to 180 with 100 to 400 shown gives a field at 100, 80 wide. Only x and width
    // change; y and height stay the title's.
    for (const TLRect& r : {title, bar}) {
        const double left = std::max(r.x, shown.x);
        const double right = std::min(r.maxX(), shown.maxX());
        if (right - left >= 1.0)
            return TLRect(left, title.y, right - left, title.height);
    }
    return title;
}
}

TLEditController::TLEditController(UITLDrawableDocumentView* documentView) : m_documentView(documentView) {}

TLEditController::~TLEditController()
{
    if (auto field = m_editableField.lock())
        field->removeFromSuperview();
}

ITouchable* TLEditController::operatingObject() const
{
    // The raw pointer is handed out only while the weak reference shows the target alive.
    return m_operatingObjectLifetime.expired() ? nullptr : m_operatingObject;
}

bool TLEditController::isEditing() const { return !m_editableField.expired(); }

void TLEditController::setOperatingObject(ITouchable* object, std::weak_ptr<void> lifetime)
{
    // Pointer and lifetime must be set together, since the lifetime alone decides whether the
    // pointer may be used.
    m_operatingObject = object;
    m_operatingObjectLifetime = std::move(lifetime);
}

std::shared_ptr<ITLTextField> TLEditController::openField(const TLRect& frame)
{
    // Without a host, or when the host yields no field, the result is null and callers must open
    // nothing.
    if (!m_fieldHost)
        return nullptr;
    auto field = m_fieldHost->addTextField(frame).lock();
    if (!field)
        return nullptr;
    // The action holds a plain this pointer, so it must not run after the controller is gone; the
    // destructor takes an open field off its superview.
    field->setAction([this] { endEdit(); });
    field->setAlignment(TLTextAlignment::Center);
    field->setBordered(false);
    field->setTextColor(TLDrawColor::white());
    return field;
}

void TLEditController::editItemTitle(UITLItemView* itemView)
{
    if (!itemView)
        return;
    // Must come before the new target is set: the commit writes to operatingObject(), so the old
    // text would otherwise land in the new bar.
    closeEditField();
    setOperatingObject(itemView, itemView->weak_from_this());
    const TLItem* item = itemView->kernelItem();
    if (!item)
        return;
    // A bar whose title font has no name gets the bold default, which serves for measuring and for
    // the field alike.
    const TLFont font = itemView->titleFont().name().empty() ? kTitleFont : itemView->titleFont();
    const std::u16string title = TLTextHelpers::stringWithstring(item->getTitle());
    const ITLDocumentViewHost* host = m_documentView ? m_documentView->host() : nullptr;
    TLRect frame = itemView->rectForTitle(title, font);
    // The bar's frame is brought to view coordinates first, to be compared with the host's visible
    // rectangle.
    if (host)
        frame = keptInView(frame, itemView->Parent2Global(itemView->frameRect()), host->visibleRect());
    auto field = openField(frame);
    if (!field)
        return;
    field->setDrawsBackground(true);
    field->setBackgroundColor(itemView->color());
    field->setFont(font);
    field->setStringValue(title);
    // Stored before the focus moves, so isEditing() already holds while the field becomes first
    // responder.
    m_editableField = field;
    field->becomeFirstResponder();
}

void TLEditController::editProjectTitle(UITLProjectTitleView* titleView)
{
    if (!titleView)
        return;
    // Same order as for items: the earlier field commits to its own target before that target is
    // replaced.
    closeEditField();
    setOperatingObject(titleView, titleView->lifetime());
    const auto* row = dynamic_cast<const UITLProjectView*>(titleView->parent());
    if (!row || !row->kernelProject())
        return;
    titleView->setEditingMode(true);
    const std::u16string title = TLTextHelpers::stringWithstring(row->kernelProject()->getTitle());
    auto field = openField(titleView->drawingRectForTitle(title));
    // Editing mode is otherwise ended by commitProjectTitle, which runs only after a field has
    // closed, so it is taken back here.
    if (!field) {
        titleView->setEditingMode(false);
        return;
    }
    field->setDrawsBackground(false);
    field->setFont(kTitleFont);
    field->setStringValue(title);
    m_editableField = field;
    field->becomeFirstResponder();
    // The cell stops drawing its own title under the field.
    titleView->redraw();
}

void TLEditController::endEdit()
{
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    // Constructed before the close so that the title change falls inside it; it lasts until the
    // method returns.
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    closeEditField();
    // Asked again after the commit, because the target may have gone meanwhile.
    if (ITouchable* object = operatingObject())
        object->redraw();
}

void TLEditController::commitBeforeUndoRedo()
{
    // Without this check endEdit would set up a transaction even with no field open.
    if (isEditing())
        endEdit();
}

void TLEditController::closeEditField()
{
    auto field = m_editableField.lock();
    if (!field)
        return;
    // Read first, because the field may be destroyed once it is removed and the local reference
    // dropped.
    const std::u16string text = field->stringValue();
    // Gone before the model hears of it, so that observers that close the
    // editor themselves find nothing open.
    m_editableField.reset();
    field->removeFromSuperview();
    field.reset();

    // When the target is gone the field has still been removed, and its text is dropped.
    ITouchable* object = operatingObject();
    if (!object)
        return;
    switch (object->type()) {
    case TLTouchableType::ItemBar:
        commitItemTitle(dynamic_cast<UITLItemView*>(object), text);
        break;
    case TLTouchableType::ProjectTitle:
        commitProjectTitle(dynamic_cast<UITLProjectTitleView*>(object), text);
        break;
    default:
        break;
    }
}

void TLEditController::commitItemTitle(UITLItemView* itemView, const std::u16string& text)
{
    if (!itemView || !itemView->kernelItem())
        return;
    // The model changes before the notification, so observers read the new title.
    itemView->kernelItem()->setTitle(TLTextHelpers::getstring(text));
    TLNotificationCenter* notifications = m_documentView ? m_documentView->services().notifications : nullptr;
    if (!notifications)
        return;
    notifications->post(kNotificationItemPropertiesModified, m_documentView,
                        TLUserInfo{{kUserInfoItemObject, itemView}});
    // The footnotes strip listens to the cache only.
    if (itemView->isFootnote())
        notifications->post(kNotificationFootnotesCacheModified, &m_documentView->_itemsCache());
}

void TLEditController::commitProjectTitle(UITLProjectTitleView* titleView, const std::u16string& text)
{
    if (!titleView)
        return;
    // Ends editing mode even when the row or its project is missing, so that the cell does not
    // stay in it.
    titleView->setEditingMode(false);
    auto* row = dynamic_cast<UITLProjectView*>(titleView->parent());
    if (row && row->kernelProject())
        row->kernelProject()->setTitle(TLTextHelpers::getstring(text));
    TLNotificationCenter* notifications = m_documentView ? m_documentView->services().notifications : nullptr;
    if (notifications)
        notifications->post(kNotificationProjectPropertiesModified, nullptr, TLUserInfo{{kUserInfoProjectObject, row}});
    // The cell left its title out while the field covered it, so it has to be drawn again.
    titleView->redraw();
}
