#pragma once

#include <memory>

#include "platform/TLObserverToken.h"
#include "platform/TLRect.h"

class ITLFoundationHost;
class UITLDrawableDocumentView;
class UITLFootenotesView;

// The container around a canvas's scroll view, with the footnotes strip at
// its bottom: the strip shows while there are footnotes, and the scroll view
// gives it its height.
class UITLDrawableFoundation {
public:
    static constexpr double kFootnotesHeight = 60.0;

    UITLDrawableFoundation(UITLDrawableDocumentView* documentView, ITLFoundationHost* host);
    ~UITLDrawableFoundation();
    UITLDrawableFoundation(const UITLDrawableFoundation&) = delete;
    UITLDrawableFoundation& operator=(const UITLDrawableFoundation&) = delete;

    UITLDrawableDocumentView* documentView() const { return m_documentView; }
    UITLFootenotesView& footnoteView() { return *m_footnoteView; }
    bool footnotesHidden() const { return m_footnotesHidden; }

    void viewDidMoveToSuperview();
    // The container took a new size: the canvas follows its scroll view's
    // height.
    void setFrameSize(const TLSize& size);
    // Esc: handed to a canvas that cancels operations.
    void cancelOperation();
    void updateFootnotes();

private:
    void setFootnotesHidden(bool hidden);

    UITLDrawableDocumentView* m_documentView;
    ITLFoundationHost* m_host;
    std::unique_ptr<UITLFootenotesView> m_footnoteView;
    bool m_footnotesHidden = true;
    TLObserverToken m_footnoteUpdate;
};
