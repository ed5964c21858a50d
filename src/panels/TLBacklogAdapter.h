#pragma once

#include <string>
#include <vector>

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TLProject;
class UITLDocumentView;
class UITLPriorityView;
class UITLProjectView;

// What the backlog sheet's controls stand for: fills the project choice
// ("S_NOT_SELECTED", then the projects in document order), loads an entry
// to edit and writes the entry back to the store.
class TLBacklogAdapter {
public:
    TLBacklogAdapter(UITLDocumentView* documentView, QLineEdit* title, QPlainTextEdit* notes, QComboBox* projectsPopup,
                     UITLPriorityView* priority);

    void fillProjects(const QString& notSelected);
    void setProject(const UITLProjectView* projectView);
    void setBacklogItem(const std::string& identifier);
    // The caller holds the undo transaction.
    bool save();
    const std::string& editItem() const { return m_editItem; }

private:
    void selectProjectID(const std::string& projectID);

    UITLDocumentView* m_documentView;
    QLineEdit* m_title;
    QPlainTextEdit* m_notes;
    QComboBox* m_projectsPopup;
    UITLPriorityView* m_priority;
    const std::vector<TLProject*>* m_projects = nullptr;
    std::string m_editItem;
};
