#pragma once

#include <QWidget>

class TLQtImageCatalogue;
class TLToolsView;

// The platform view of the presentation's tools panel: paints it at its
// opacity over the canvas and turns clicks into its button actions.
class TLToolsViewWidget : public QWidget {
public:
    TLToolsViewWidget(TLToolsView* panel, const TLQtImageCatalogue* images, QWidget* parent);
    ~TLToolsViewWidget() override;

    TLToolsView* panel() const { return m_panel; }
    // The panel is going away: the widget stops referring to it.
    void detach();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TLToolsView* m_panel;
    const TLQtImageCatalogue* m_images;
    int m_pressed = -1;
};
