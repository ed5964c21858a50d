#pragma once

#include <functional>
#include <memory>

class ITouchable;
class UITLDocumentView;

// A non-owning reference to a drawn object of one canvas that reads as none
// once the object is gone. Drawn objects are owned in different ways (bars,
// rows, lines and connectors by shared pointers, title cells by a lifetime,
// handles, buttons and delete dots by their bar or connector), so the
// reference watches whatever keeps the object alive.
class TLTouchableRef {
public:
    TLTouchableRef() = default;
    // A reference to an object of the canvas's tree, or to the canvas.
    TLTouchableRef(ITouchable* object, const UITLDocumentView* canvas);

    ITouchable* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    ITouchable* m_object = nullptr;
    // Set for the canvas itself, which outlives its controller.
    bool m_permanent = false;
    std::weak_ptr<const void> m_anchor;
    // For a control owned by a bar or connector: whether the owner still
    // holds it. Asked only while the owner lives.
    std::function<bool()> m_stillHeld;
};
