#pragma once

#include <QWidget>

// The backlog list's content: cards stacked from its top edge.
class UITLBacklogDocumentView : public QWidget {
public:
    explicit UITLBacklogDocumentView(QWidget* parent = nullptr);
};
