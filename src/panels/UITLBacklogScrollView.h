#pragma once

#include <QScrollArea>

class UITLBacklogDocumentView;

// The backlog list of the project page: a vertical scroller over a
// UITLBacklogDocumentView whose size the page sets.
class UITLBacklogScrollView : public QScrollArea {
public:
    explicit UITLBacklogScrollView(QWidget* parent = nullptr);
    UITLBacklogDocumentView* documentView() const { return m_documentView; }

private:
    UITLBacklogDocumentView* m_documentView;
};
