#pragma once

#include <memory>

#include "canvas/qt/UITLDocumentViewWidget.h"
#include "platform/TLClickCounter.h"

class TLQtCursorArea;
class TLQtMenuPresenter;
class TLQtTextFieldHost;
class UITLDocumentView;

// The platform view of the editing canvas: besides painting and sizing it
// hands the mouse, Esc and the pointer's entering and leaving to the
// canvas as plain events in the canvas's coordinates, shows the canvas's
// cursor, its context menus and its title fields, and scrolls the scroll
// view it sits in.
//
// Qt reports a double click as an event of its own and counts nothing, so
// clicks are counted here from the presses. A move with the left button
// down since its press is a drag; a move with no button is a hover; moves
// with another button held are neither. The right button reaches the
// canvas as press and release only, never as a context-menu event.
class UITLEditingDocumentViewWidget : public UITLDocumentViewWidget {
public:
    UITLEditingDocumentViewWidget(UITLDocumentView* view, const TLQtImageCatalogue* images, QWidget* parent = nullptr);
    ~UITLEditingDocumentViewWidget() override;

    UITLDocumentView* editingView() const { return m_editing; }
    TLQtCursorArea* cursorArea() const { return m_cursorArea.get(); }
    TLQtMenuPresenter* menuPresenter() const { return m_menus.get(); }
    TLQtTextFieldHost* fieldHost() const { return m_textFields.get(); }

    void scrollToPoint(TLPoint origin) override;
    std::optional<TLPoint> pointerLocation() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void press(QMouseEvent* event);

    UITLDocumentView* m_editing;
    std::unique_ptr<TLQtCursorArea> m_cursorArea;
    std::unique_ptr<TLQtMenuPresenter> m_menus;
    std::unique_ptr<TLQtTextFieldHost> m_textFields;
    TLClickCounter m_clicks;
    // The button whose press the next drags and release belong to.
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};
