#pragma once

#include <memory>

#include "canvas/qt/UITLDocumentViewWidget.h"

class TLQtCursorArea;
class UITLDocumentView;

// The platform view of the editing canvas: besides painting and sizing it
// hands the mouse, Esc and the pointer's entering and leaving to the
// canvas as plain events in the canvas's coordinates, shows the canvas's
// cursor and scrolls the scroll view it sits in.
class UITLEditingDocumentViewWidget : public UITLDocumentViewWidget {
public:
    UITLEditingDocumentViewWidget(UITLDocumentView* view, const TLQtImageCatalogue* images, QWidget* parent = nullptr);
    ~UITLEditingDocumentViewWidget() override;

    UITLDocumentView* editingView() const { return m_editing; }
    TLQtCursorArea* cursorArea() const { return m_cursorArea.get(); }

    void scrollToPoint(TLPoint origin) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QMouseEvent* event, int32_t clickCount);

    UITLDocumentView* m_editing;
    std::unique_ptr<TLQtCursorArea> m_cursorArea;
};
