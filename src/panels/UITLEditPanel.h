#pragma once

#include <functional>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/TLObserverToken.h"

class ITouchable;
class QLabel;
class UITLDocumentView;
class UITLEditPanelBGView;
class UITLEditPanelSegment;
class UITLItemEditPanel;
class UITLProjectView;
class UITLSeparatorView;

// The side panel of a document window: a two-segment switch at the top
// (item page, project page) and below it the page for what is selected on
// the canvas, or the no-selection label. At most one of the two pages and
// the label is shown. Removing the shown item or project empties it.
class UITLEditPanel : public QWidget {
public:
    static constexpr int kSegmentHeight = 23;
    using ProjectValuesHandler = std::function<void(UITLProjectView*)>;

    explicit UITLEditPanel(UITLDocumentView* documentView, QWidget* parent = nullptr);
    ~UITLEditPanel() override;

    UITLItemEditPanel* itemEditPanel() const { return m_itemEditPanel; }
    QWidget* projectEditPanel() const { return m_projectEditPanel.data(); }
    // Another project page, taken over, and how it is handed a project row.
    void setProjectEditPanel(QWidget* page, ProjectValuesHandler applyProjectValues);
    QLabel* noItemsField() const { return m_noItemsField; }
    UITLEditPanelSegment* segments() const { return m_segments; }
    // The page or label now shown.
    QWidget* shownPage() const;

    // An item bar, a project row, or anything else (none included) to empty.
    void applyValues(ITouchable* object);
    void onEditTabChanged(UITLEditPanelSegment* segments);
    QRect editPanelFrame() const;
    void showItemEditPanel();
    void showProjectEditPanel();
    void onItemRemoved();
    void onProjectRemoved();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showOnly(QWidget* page);
    void placeChildren();

    UITLDocumentView* _documentView;
    UITLEditPanelBGView* m_background = nullptr;
    UITLEditPanelSegment* m_segments = nullptr;
    UITLSeparatorView* m_headerLine = nullptr;
    UITLItemEditPanel* m_itemEditPanel = nullptr;
    QPointer<QWidget> m_projectEditPanel;
    ProjectValuesHandler m_applyProjectValues;
    QLabel* m_noItemsField = nullptr;
    TLObserverToken m_itemRemovedObserver;
    TLObserverToken m_projectRemovedObserver;
};
