/*
 * Works out, once, what keeps a touchable object alive, and checks that on each later read. The
 * constructor picks a weak anchor by the object's type: the object's own shared pointer or
 * lifetime, or that of its owner. For owned controls it adds a test that the owner still has this
 * very control. get() then asks the anchor first and the test second.
 */
#include "canvas/TLTouchableRef.h"

#include "canvas/ITouchable.h"
#include "canvas/TLDependencyBuilder.h"
#include "canvas/UITLActionButton.h"
#include "canvas/UITLDependencyDestroyDot.h"
#include "canvas/UITLDependencyView.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLItemsLine.h"
#include "canvas/UITLProjectTitleView.h"
#include "canvas/UITLProjectView.h"
#include "canvas/UITLResizeDot.h"

namespace {
// The search finds the shared pointer that owns the row, since a raw pointer alone can't be
// watched. A null or unlisted row gives an empty anchor, which counts as expired.
std::weak_ptr<const void> rowAnchor(const UITLProjectView* row, const UITLDocumentView* canvas)
{
    for (const auto& r : canvas->projectViews())
        if (r.get() == row)
            return r;
    return {};
}

std::weak_ptr<const void> connectorAnchor(const UITLDependencyView* connector, const UITLDocumentView* canvas)
{
    for (const auto& c : canvas->dependencyBuilder().connectors())
        if (c.get() == connector)
            return c;
    return {};
}

std::weak_ptr<const void> barAnchor(const UITLItemView* bar)
{
    // A bar not owned by a shared pointer locks to null and so gives an expired anchor too.
    return bar ? std::weak_ptr<const void>(bar->weak_from_this().lock()) : std::weak_ptr<const void>();
}
}  // namespace

TLTouchableRef::TLTouchableRef(ITouchable* object, const UITLDocumentView* canvas)
{
    if (!object || !canvas)
        return;
    m_object = object;
    // This comparison comes before the switch because the canvas has no anchor; a different object
    // of type Canvas ends up as no reference.
    if (object == static_cast<const ITouchable*>(canvas)) {
        m_permanent = true;
        return;
    }
    switch (object->type()) {
    case TLTouchableType::Canvas:
        m_object = nullptr;
        break;
    case TLTouchableType::ProjectRow:
        m_anchor = rowAnchor(dynamic_cast<UITLProjectView*>(object), canvas);
        break;
    case TLTouchableType::ProjectTitle:
        if (auto* title = dynamic_cast<UITLProjectTitleView*>(object))
            m_anchor = title->lifetime();
        break;
    case TLTouchableType::ItemBar:
        m_anchor = barAnchor(dynamic_cast<UITLItemView*>(object));
        break;
    case TLTouchableType::ItemsLine:
        if (auto* line = dynamic_cast<UITLItemsLine*>(object))
            if (auto* row = dynamic_cast<UITLProjectView*>(line->parent()))
                for (const auto& l : row->lines())
                    if (l.get() == line)
                        m_anchor = l;
        break;
    case TLTouchableType::ResizeHandle:
    case TLTouchableType::AddItemButton:
    case TLTouchableType::ConnectButton:
        if (auto* bar = dynamic_cast<UITLItemView*>(object->parent())) {
            m_anchor = barAnchor(bar);
            // The bar can drop a control and live on, so its survival proves nothing about the
            // control. The pointers are only compared, and the control itself is not touched.
            // Capturing the raw bar works because get() locks the anchor before calling this.
            m_stillHeld = [bar, object] {
                return object == static_cast<ITouchable*>(bar->resizeDot_left()) ||
                       object == static_cast<ITouchable*>(bar->resizeDot_right()) ||
                       object == static_cast<ITouchable*>(bar->plusButton()) ||
                       object == static_cast<ITouchable*>(bar->connectButton());
            };
        }
        break;
    case TLTouchableType::Connector:
        m_anchor = connectorAnchor(dynamic_cast<UITLDependencyView*>(object), canvas);
        break;
    case TLTouchableType::DeleteDot:
        if (auto* dot = dynamic_cast<UITLDependencyDestroyDot*>(object)) {
            UITLDependencyView* connector = dot->connector();
            m_anchor = connectorAnchor(connector, canvas);
            m_stillHeld = [connector, dot] { return connector->destroyDot() == dot; };
        }
        break;
    }
    // Catches failed casts, objects not found in the canvas's lists and types without a case: all
    // leave the anchor empty.
    if (!m_permanent && m_anchor.expired())
        m_object = nullptr;
}

ITouchable* TLTouchableRef::get() const
{
    if (!m_object)
        return nullptr;
    if (m_permanent)
        return m_object;
    // The lock holds the owner while m_stillHeld reads it. It ends on return, so callers get a
    // plain pointer that they should use at once and not store.
    const auto alive = m_anchor.lock();
    if (!alive)
        return nullptr;
    if (m_stillHeld && !m_stillHeld())
        return nullptr;
    return m_object;
}
