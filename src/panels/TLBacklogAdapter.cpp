/*
 * Moves a backlog entry between the sheet's controls and the document's store. fillProjects has to
 * run first: it fills the popup and keeps a pointer to the document's own project list, which save
 * later indexes by popup row. setBacklogItem remembers which entry is being edited, and save uses
 * that to choose between changing it and adding a new one, then selects the project's row on the
 * canvas and posts a notification.
 */
#include "panels/TLBacklogAdapter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "canvas/ITLDnDController.h"
#include "canvas/UITLDocumentView.h"
#include "canvas/UITLProjectView.h"
#include "kernel/TLBacklogDB.h"
#include "kernel/TLDocument.h"
#include "kernel/TLProject.h"
#include "panels/UITLPriorityView.h"
#include "panels/UITLProjectEditPanel.h"
#include "platform/TLNotificationCenter.h"

TLBacklogAdapter::TLBacklogAdapter(UITLDocumentView* documentView, QLineEdit* title, QPlainTextEdit* notes,
                                   QComboBox* projectsPopup, UITLPriorityView* priority)
    : m_documentView(documentView), m_title(title), m_notes(notes), m_projectsPopup(projectsPopup), m_priority(priority)
{
}

void TLBacklogAdapter::fillProjects(const QString& notSelected)
{
    m_projectsPopup->clear();
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    // This points into the document and isn't a copy, so it is valid only as long as the
    // document's list is. Without a document it is null, and save then refuses.
    m_projects = document ? &document->getProjects() : nullptr;
    // The placeholder takes row 0, which puts project i at row i + 1. save depends on this offset.
    m_projectsPopup->addItem(notSelected, QString());
    if (!m_projects)
        return;
    for (const TLProject* project : *m_projects)
        m_projectsPopup->addItem(QString::fromStdString(project->getTitle()), QString::fromStdString(project->getID()));
}

void TLBacklogAdapter::selectProjectID(const std::string& projectID)
{
    const int index = m_projectsPopup->findData(QString::fromStdString(projectID));
    // An ID that isn't in the popup leaves the current choice alone.
    if (index >= 0)
        m_projectsPopup->setCurrentIndex(index);
}

void TLBacklogAdapter::setProject(const UITLProjectView* projectView)
{
    if (projectView && projectView->kernelProject())
        selectProjectID(projectView->kernelProject()->getID());
}

void TLBacklogAdapter::setBacklogItem(const std::string& identifier)
{
    // Remembered even when the entry can't be found; the controls then keep their contents and
    // save adds a new entry.
    m_editItem = identifier;
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    if (identifier.empty() || !document)
        return;
    const TLBacklogItem* entry = document->getBacklogDB()->find(identifier);
    if (!entry)
        return;
    m_title->setText(QString::fromStdString(entry->getTitle()));
    m_notes->setPlainText(QString::fromStdString(entry->getNotes()));
    m_priority->setPriority(entry->getPriority());
    m_priority->update();
    selectProjectID(entry->getProjectID());
}

bool TLBacklogAdapter::save()
{
    const int selected = m_projectsPopup->currentIndex();
    TLDocument* document = m_documentView ? m_documentView->kernelDocument() : nullptr;
    // Row 0 is the placeholder and -1 means no current row, so both count as no project. All the
    // checks come before the first write, so a false result leaves the store unchanged.
    if (m_title->text().isEmpty() || selected < 1 || !document || !m_projects)
        return false;
    if (static_cast<std::size_t>(selected - 1) >= m_projects->size())
        return false;
    // Row 1 is the first project, at position 0. The popup and the list must therefore keep the
    // same order.
    TLProject* project = (*m_projects)[static_cast<std::size_t>(selected - 1)];
    if (!project)
        return false;
    TLBacklogItem entry;
    entry.setTitle(m_title->text().toStdString());
    entry.setNotes(m_notes->toPlainText().toStdString());
    entry.setProjectID(project->getID());
    entry.setPriority(m_priority->priority());
    TLBacklogDB* store = document->getBacklogDB();
    // An entry deleted while the sheet was open is saved as a new one.
    if (!m_editItem.empty() && store->find(m_editItem))
        store->edit(m_editItem, entry);
    else
        store->add(entry);
    // m_documentView needs no test here, because document could only be obtained through it.
    if (UITLProjectView* row = m_documentView->projectWithID(project->getID()))
        if (ITLDnDController* gestures = m_documentView->dndController())
            gestures->selectProject(row);
    if (TLNotificationCenter* centre = m_documentView->services().notifications)
        centre->post(UITLProjectEditPanel::kBacklogModified, static_cast<const UITLDrawableDocumentView*>(m_documentView));
    return true;
}
