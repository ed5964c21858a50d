#include "canvas/TLEditController.h"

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
}

TLEditController::TLEditController(UITLDrawableDocumentView* documentView) : m_documentView(documentView) {}

TLEditController::~TLEditController()
{
    if (auto field = m_editableField.lock())
        field->removeFromSuperview();
}

ITouchable* TLEditController::operatingObject() const
{
    return m_operatingObjectLifetime.expired() ? nullptr : m_operatingObject;
}

bool TLEditController::isEditing() const { return !m_editableField.expired(); }

void TLEditController::setOperatingObject(ITouchable* object, std::weak_ptr<void> lifetime)
{
    m_operatingObject = object;
    m_operatingObjectLifetime = std::move(lifetime);
}

std::shared_ptr<ITLTextField> TLEditController::openField(const TLRect& frame)
{
    if (!m_fieldHost)
        return nullptr;
    auto field = m_fieldHost->addTextField(frame).lock();
    if (!field)
        return nullptr;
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
    closeEditField();
    setOperatingObject(itemView, itemView->weak_from_this());
    const TLItem* item = itemView->kernelItem();
    if (!item)
        return;
    const TLFont font = itemView->titleFont().name().empty() ? kTitleFont : itemView->titleFont();
    const std::u16string title = TLTextHelpers::stringWithstring(item->getTitle());
    auto field = openField(itemView->rectForTitle(title, font));
    if (!field)
        return;
    field->setDrawsBackground(true);
    field->setBackgroundColor(itemView->color());
    field->setFont(font);
    field->setStringValue(title);
    m_editableField = field;
    field->becomeFirstResponder();
}

void TLEditController::editProjectTitle(UITLProjectTitleView* titleView)
{
    if (!titleView)
        return;
    closeEditField();
    setOperatingObject(titleView, titleView->lifetime());
    const auto* row = dynamic_cast<const UITLProjectView*>(titleView->parent());
    if (!row || !row->kernelProject())
        return;
    titleView->setEditingMode(true);
    const std::u16string title = TLTextHelpers::stringWithstring(row->kernelProject()->getTitle());
    auto field = openField(titleView->drawingRectForTitle(title));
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
    TLUndoTransactionProxy transaction(document ? document->getUndoManager() : nullptr);
    closeEditField();
    if (ITouchable* object = operatingObject())
        object->redraw();
}

void TLEditController::commitBeforeUndoRedo()
{
    if (isEditing())
        endEdit();
}

void TLEditController::closeEditField()
{
    auto field = m_editableField.lock();
    if (!field)
        return;
    const std::u16string text = field->stringValue();
    // Gone before the model hears of it, so that observers that close the
    // editor themselves find nothing open.
    m_editableField.reset();
    field->removeFromSuperview();
    field.reset();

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
    titleView->setEditingMode(false);
    auto* row = dynamic_cast<UITLProjectView*>(titleView->parent());
    if (row && row->kernelProject())
        row->kernelProject()->setTitle(TLTextHelpers::getstring(text));
    TLNotificationCenter* notifications = m_documentView ? m_documentView->services().notifications : nullptr;
    if (notifications)
        notifications->post(kNotificationProjectPropertiesModified, nullptr, TLUserInfo{{kUserInfoProjectObject, row}});
    titleView->redraw();
}
