#include "panels/UITLBacklogScrollView.h"

#include <QScrollBar>

#include "panels/UITLBacklogDocumentView.h"

UITLBacklogScrollView::UITLBacklogScrollView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("backlogScroll"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so that the cards keep one width whatever their number.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The page sizes the content itself.
    setWidgetResizable(false);
    m_documentView = new UITLBacklogDocumentView;
    m_documentView->resize(viewport()->size());
    setWidget(m_documentView);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(15);
}
