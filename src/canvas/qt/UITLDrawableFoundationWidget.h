/*
 * Declares the widget that joins a canvas's scroll view, its footnotes strip and the foundation
 * object that coordinates them. The foundation calls back through the host interface to move the
 * scroll view or hide the strip, while resizes, Esc and the first showing go from here to the
 * foundation.
 */
#pragma once

#include <memory>

#include <QWidget>

#include "canvas/ITLFoundationHost.h"

class QScrollArea;
class TLQtImageCatalogue;
class UITLDocumentViewWidget;
class UITLDrawableDocumentView;
class UITLDrawableFoundation;
class UITLFootenotesWidget;

// The container of a canvas: its scroll view (with the white clip view)
// and, at the bottom, the 60-point footnotes strip.
class UITLDrawableFoundationWidget : public QWidget, public ITLFoundationHost {
public:
    UITLDrawableFoundationWidget(UITLDrawableDocumentView* view, const TLQtImageCatalogue* images,
                                 QWidget* parent = nullptr);
    ~UITLDrawableFoundationWidget() override;

    QScrollArea* documentScroll() const { return m_scroll; }
    UITLDocumentViewWidget* documentWidget() const { return m_canvas; }
    UITLFootenotesWidget* footnoteWidget() const { return m_footnotes; }
    UITLDrawableFoundation& foundation() { return *m_foundation; }

    TLRect containerBounds() const override;
    TLRect scrollViewFrame() const override;
    void setScrollViewFrame(const TLRect& frame) override;
    void setFootnotesHidden(bool hidden) override;
    void footnotesNeedDisplay() override;

protected:
    // Watches the scroll view's viewport, whose size can change without this container being
    // resized.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followViewportWidth();

    UITLDrawableDocumentView* m_view;
    QScrollArea* m_scroll = nullptr;
    UITLDocumentViewWidget* m_canvas = nullptr;
    // Still null while the foundation is being built, so host calls on the strip check it first.
    UITLFootenotesWidget* m_footnotes = nullptr;
    std::unique_ptr<UITLDrawableFoundation> m_foundation;
    // Limits the foundation's viewDidMoveToSuperview() to the first show; hiding and showing again
    // doesn't repeat it.
    bool m_shown = false;
};
