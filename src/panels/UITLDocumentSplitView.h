#pragma once

#include <QWidget>

#include "platform/TLObserverToken.h"

class UITLDocumentView;
class UITLEditPanel;
class UITLSeparatorView;
struct TLNotification;

// A document window's content: the canvas pane on the left and the side
// panel, always 250 points wide, on the right. There is no divider to drag:
// the panel is shown or hidden as a whole, and opens by itself when the
// user selects something on this window's canvas while it is hidden.
class UITLDocumentSplitView : public QWidget {
public:
    static constexpr int kPanelWidth = 250;

    // The canvas pane is taken over; the canvas is the one whose selection
    // the panel follows.
    UITLDocumentSplitView(UITLDocumentView* documentView, QWidget* canvasPane, QWidget* parent = nullptr);
    ~UITLDocumentSplitView() override;

    UITLEditPanel* editPanel() const { return _editPanel; }
    QWidget* canvasPane() const { return m_canvasPane; }
    UITLDocumentView* documentView() const { return _documentView; }

    void setupPanel();
    // Where the panel's left edge sits when it is shown.
    int panelLeft() const;
    bool floatingPanelVisible() const;
    void toggle();
    void onShowItemInfo(const TLNotification& notification);

private:
    UITLDocumentView* _documentView;
    QWidget* m_canvasPane;
    QWidget* m_panelPane = nullptr;
    UITLEditPanel* _editPanel = nullptr;
    TLObserverToken m_showObserver;
};
