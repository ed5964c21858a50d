#pragma once

#include <QWidget>

#include "canvas/ITLDocumentViewHost.h"

class TLQtImageCatalogue;
class UITLDrawableDocumentView;

// The platform view of a canvas: a widget (y down, like the canvas) that
// hands painting, resizing and pinches to the canvas view and carries out
// its requests for size and display. Ctrl with the wheel zooms like a pinch.
class UITLDocumentViewWidget : public QWidget, public ITLDocumentViewHost {
public:
    UITLDocumentViewWidget(UITLDrawableDocumentView* view, const TLQtImageCatalogue* images, QWidget* parent = nullptr);
    ~UITLDocumentViewWidget() override;

    UITLDrawableDocumentView* documentView() const { return m_view; }

    TLRect visibleRect() const override;
    TLRect superviewFrame() const override;
    void setNeedsDisplay(const TLRect& rect) override;
    void frameSizeChanged(const TLSize& size) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    UITLDrawableDocumentView* m_view;
    const TLQtImageCatalogue* m_images;
    bool m_applyingSize = false;
};
