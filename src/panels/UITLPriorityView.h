#pragma once

#include <cstdint>

#include <QRectF>
#include <QWidget>

// Five stars that show and set a priority: a press and drag or a click puts
// the priority under the pointer. The value is not limited to 0..5.
class UITLPriorityView : public QWidget {
public:
    explicit UITLPriorityView(QWidget* parent = nullptr);

    int32_t priority() const { return _priority; }
    // Stores only; the caller redraws.
    void setPriority(int32_t priority) { _priority = priority; }
    QRectF starRect() const { return m_starRect; }
    // The priority for a position in the control.
    int32_t priorityAt(double x) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void placeFirstStar();

    int32_t _priority = 0;
    bool mouseDownInsight = false;
    QRectF m_starRect;
};
