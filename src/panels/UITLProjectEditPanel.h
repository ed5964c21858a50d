#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QColorDialog>
#include <QPointer>
#include <QWidget>

#include "platform/TLObserverToken.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class TLBacklogDnDController;
class TLDocument;
class TLNotificationCenter;
class UITLBacklogRecord;
class UITLBacklogScrollView;
class UITLBacklogWindow;
class UITLDocumentView;
class UITLProjectView;
class UITLSeparatorView;
struct TLNotification;

// The side panel's page for a project: its title (written per keystroke),
// its colour, delete, the four moves, and its backlog as a list of cards in
// priority order, with an add button and an edit mode in which every card
// offers a delete button. The page keeps no copy of the project or of its
// entries; every change is an undo step of its own.
class UITLProjectEditPanel : public QWidget {
public:
    static constexpr const char* kEditModeChanged = "NOTIFICATION_BACKLOG_RDIT_MODE_CHANGED";
    static constexpr const char* kBacklogModified = "NOTIFICATION_BACKLOG_MODIFIED";
    static constexpr const char* kProjectRemoved = "NOTIFICATION_PROJECT_REMOVED";
    static constexpr const char* kProjectPropertiesModified = "NOTIFICATION_PROJECT_PROPERTIES_MODIFIED";
    static constexpr const char* kProjectObject = "PROJECT_OBJECT";

    explicit UITLProjectEditPanel(UITLDocumentView* documentView, QWidget* parent = nullptr);
    ~UITLProjectEditPanel() override;

    // A row to show; none is ignored.
    void applyProjectValues(UITLProjectView* projectView);
    UITLProjectView* project() const;
    void updateMoveButtons();
    void onMoveUp();
    void onMoveUp1Step();
    void onMoveDown1Step();
    void onMoveDown();
    void updateProjectTitle(const QString& text);
    void onColorChanged(const QColor& colour);
    void onDeleteProject();
    void onProjectModified(const TLNotification& notification);
    void applyBacklog();
    // Called from the card's own button: the card is freed later.
    void removeBacklog(UITLBacklogRecord* card);
    UITLBacklogWindow* onAddBacklog();
    void onEditBacklog();
    bool isEditMode() const { return editMode; }
    // Opens the colour panel over the page.
    void showColorPanel();

    UITLDocumentView* documentView() const { return _documentView; }
    TLDocument* kernelDocument() const;
    TLNotificationCenter* notifications() const;
    QString localizedText(const char* key) const;
    UITLBacklogScrollView* backlogScroll() const { return _backlogScroll; }
    // The cards of the list, top to bottom.
    const std::vector<UITLBacklogRecord*>& records() const { return m_records; }
    TLBacklogDnDController* dndController() const { return m_dndController.get(); }
    // The canvas widget of the window, through which the drag maps points.
    void setCanvasWidget(QWidget* canvas);
    QWidget* canvasWidget() const { return m_canvasWidget.data(); }

    QLineEdit* titleField() const { return _titleField; }
    QToolButton* colorWell() const { return _colorWell; }
    QColorDialog* colorPanel() const { return m_colorPanel.data(); }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* up1StepBtn() const { return m_up1StepBtn; }
    QPushButton* upBtn() const { return m_upBtn; }
    QPushButton* down1StepBtn() const { return m_down1StepBtn; }
    QPushButton* downBtn() const { return m_downBtn; }
    QPushButton* addBacklogButton() const { return m_addButton; }
    QPushButton* backlogEditButton() const { return m_backlogEditButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildView();
    void moveTo(int position);
    int indexOfActive() const;
    void showColor(const QColor& colour);

    UITLDocumentView* _documentView;
    std::weak_ptr<UITLProjectView> _activeProject;
    QLineEdit* _titleField = nullptr;
    QToolButton* _colorWell = nullptr;
    QPointer<QColorDialog> m_colorPanel;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_down1StepBtn = nullptr;
    QPushButton* m_downBtn = nullptr;
    QPushButton* m_up1StepBtn = nullptr;
    QPushButton* m_upBtn = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_backlogEditButton = nullptr;
    UITLBacklogScrollView* _backlogScroll = nullptr;
    UITLSeparatorView* backgroundLine = nullptr;
    std::vector<UITLBacklogRecord*> m_records;
    std::unique_ptr<TLBacklogDnDController> m_dndController;
    QPointer<QWidget> m_canvasWidget;
    bool editMode = false;
    bool m_loading = false;
    TLObserverToken m_projectModifiedObserver;
    TLObserverToken m_backlogModifiedObserver;
    TLObserverToken m_editModeObserver;
};
