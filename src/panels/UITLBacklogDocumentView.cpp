/*
 * A named widget that receives mouse moves without a button held.
 */
#include "panels/UITLBacklogDocumentView.h"

UITLBacklogDocumentView::UITLBacklogDocumentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backlogDocumentView"));
    setMouseTracking(true);
}
