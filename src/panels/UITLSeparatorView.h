#pragma once

#include <QColor>
#include <QWidget>

// A plain filled view: separator lines and background strips.
class UITLSeparatorView : public QWidget {
public:
    explicit UITLSeparatorView(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    // Stores the colour only; whoever changes it asks for the repaint.
    void setFillColor(const QColor& color) { m_fillColor = color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fillColor{210, 210, 210};
};
