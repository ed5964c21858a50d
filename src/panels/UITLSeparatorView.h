#pragma once

#include <QColor>
#include <QWidget>

// A plain filled view, used as a separator line and as a background strip.
class UITLSeparatorView : public QWidget {
public:
    explicit UITLSeparatorView(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    // Takes effect at the next redraw; the caller asks for one if needed.
    void setFillColor(const QColor& color) { m_fillColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fillColor;
};
