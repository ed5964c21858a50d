#pragma once

#include <memory>
#include <string>

#include <QDialog>
#include <QPointer>
#include <QPropertyAnimation>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLBacklogAdapter;
class UITLDocumentView;
class UITLPriorityView;
class UITLProjectView;

// The sheet that creates or edits a backlog entry: title, notes, project
// and stars. It is window-modal on the document window and never runs a
// loop of its own, so that a save is a step of its own after whatever
// gesture opened it. A missing title or project beeps and shakes the sheet.
class UITLBacklogWindow : public QDialog {
public:
    static constexpr int kShakeMilliseconds = 500;
    static constexpr int kRefocusMilliseconds = 200;

    UITLBacklogWindow(UITLDocumentView* documentView, QWidget* documentWindow);
    ~UITLBacklogWindow() override;

    // A new sheet, begun on the window, with the canvas's selected project
    // (or the selected item's) chosen.
    static UITLBacklogWindow* showBacklogSheet(UITLDocumentView* documentView, QWidget* documentWindow);

    void setProject(const UITLProjectView* projectView);
    void setBacklogItem(const std::string& identifier);
    void saveBacklogItem();
    void close();
    void shakeWindow();
    bool shakeInProgress() const { return m_shakeInProgress; }
    // Beeps and shakes started since the sheet opened; tests read them.
    int beepCount() const { return m_beeps; }
    int shakeCount() const { return m_shakes; }

    QPushButton* createButton() const { return m_createButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLineEdit* titleField() const { return m_titleField; }
    QPlainTextEdit* notesField() const { return m_notesField; }
    QComboBox* projectsPopup() const { return m_projectsPopup; }
    UITLPriorityView* priorityView() const { return m_priority; }
    TLBacklogAdapter* adapter() const { return m_adapter.get(); }

protected:
    void reject() override;

private:
    void beep();
    void refocusLater(QWidget* control);

    UITLDocumentView* m_documentView;
    QLineEdit* m_titleField = nullptr;
    QPlainTextEdit* m_notesField = nullptr;
    QComboBox* m_projectsPopup = nullptr;
    UITLPriorityView* m_priority = nullptr;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    std::unique_ptr<TLBacklogAdapter> m_adapter;
    QPointer<QPropertyAnimation> m_shake;
    bool m_shakeInProgress = false;
    bool m_closed = false;
    int m_beeps = 0;
    int m_shakes = 0;
};
