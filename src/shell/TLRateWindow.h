#pragma once

#include <QPoint>
#include <QWidget>

// A borderless window with rounded corners that moves when its
// background is dragged.
class TLRateWindow : public QWidget {
public:
    static constexpr int kCornerRadius = 10;

    explicit TLRateWindow(QWidget* parent = nullptr);

    // Installs the view as the window's whole content, clipped to the
    // rounded outline.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void updateMask();

    QWidget* m_contentView = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
