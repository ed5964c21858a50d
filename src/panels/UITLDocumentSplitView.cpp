/*
 * Lays out a document window as a canvas pane beside a fixed-width panel pane, and feeds the panel
 * from selection notices. A notice for this window's canvas reaches onShowItemInfo, which works
 * out the selected object, opens the pane if it is hidden and passes the object to the edit panel.
 * The pane's own hidden flag is the only record of whether the panel is open.
 */
#include "panels/UITLDocumentSplitView.h"

#include <QHBoxLayout>

#include "canvas/ITouchable.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLItemView.h"
#include "canvas/UITLProjectView.h"
#include "panels/UITLEditPanel.h"
#include "panels/UITLSeparatorView.h"
#include "platform/TLNotificationCenter.h"

namespace {

constexpr const char* kShowItemEditPanel = "NOTIFICATION_SHOW_ITEM_EDIT_PANEL";
constexpr const char* kItemEditObject = "ITEM_EDIT_OBJECT";

// The selection as posters hand it: a touchable, or the bar or row itself.
ITouchable* selectedObject(const TLNotification& notification)
{
    // The three types are tried in turn under one key and the first non-null value wins; nullptr
    // stands for no selection.
    if (auto* object = notification.userInfoValue<ITouchable*>(kItemEditObject))
        return object;
    if (auto* itemView = notification.userInfoValue<UITLItemView*>(kItemEditObject))
        return itemView;
    if (auto* projectView = notification.userInfoValue<UITLProjectView*>(kItemEditObject))
        return projectView;
    return nullptr;
}

}  // namespace

UITLDocumentSplitView::UITLDocumentSplitView(UITLDocumentView* documentView, QWidget* canvasPane, QWidget* parent)
    : QWidget(parent), _documentView(documentView), m_canvasPane(canvasPane)
{
    setObjectName(QStringLiteral("splitView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_canvasPane)
        layout->addWidget(m_canvasPane, 1);

    // The panel pane: a thin line against the canvas, then the panel.
    m_panelPane = new QWidget(this);
    m_panelPane->setObjectName(QStringLiteral("panelPane"));
    // The line is taken out of this width: 1 for it leaves 249 for the edit panel. The canvas
    // pane, with the layout's only stretch, takes the rest.
    m_panelPane->setFixedWidth(kPanelWidth);
    auto* paneLayout = new QHBoxLayout(m_panelPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    auto* edge = new UITLSeparatorView(m_panelPane);
    edge->setFixedWidth(1);
    paneLayout->addWidget(edge);
    _editPanel = new UITLEditPanel(_documentView, m_panelPane);
    paneLayout->addWidget(_editPanel, 1);
    layout->addWidget(m_panelPane, 0);

    if (_documentView && _documentView->services().notifications) {
        // A void pointer made from another base of the same object could hold a different address,
        // so this cast decides which address names the canvas.
        const void* canvas = static_cast<const UITLDrawableDocumentView*>(_documentView);
        m_showObserver = _documentView->services().notifications->addObserver(
            kShowItemEditPanel, canvas, [this](const TLNotification& n) { onShowItemInfo(n); });
    }
    setupPanel();
}

UITLDocumentSplitView::~UITLDocumentSplitView()
{
    // Dropped before the child widgets go, since the callback uses this object and its edit panel.
    m_showObserver.reset();
}

void UITLDocumentSplitView::setupPanel()
{
    m_panelPane->show();
}

// Computed from the width alone, so it holds while the panel is hidden too: a view 1000 wide gives
// 750.
int UITLDocumentSplitView::panelLeft() const
{
    return width() - kPanelWidth;
}

bool UITLDocumentSplitView::floatingPanelVisible() const
{
    // isHidden() reflects the pane's own state, whereas isVisible() would be false until the
    // window is on screen.
    return !m_panelPane->isHidden();
}

void UITLDocumentSplitView::toggle()
{
    m_panelPane->setVisible(!floatingPanelVisible());
}

void UITLDocumentSplitView::onShowItemInfo(const TLNotification& notification)
{
    ITouchable* object = selectedObject(notification);
    // A cleared selection empties the panel but never opens or closes it.
    if (object && !floatingPanelVisible())
        toggle();
    _editPanel->applyValues(object);
}
