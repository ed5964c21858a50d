#pragma once

#include <QWidget>

class TLQtImageCatalogue;
class UITLFootenotesView;

// The widget of the footnotes strip; its drawing is the strip's.
class UITLFootenotesWidget : public QWidget {
public:
    UITLFootenotesWidget(UITLFootenotesView* strip, const TLQtImageCatalogue* images, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UITLFootenotesView* m_strip;
    const TLQtImageCatalogue* m_images;
};
