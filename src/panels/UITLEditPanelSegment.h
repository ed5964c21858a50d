#pragma once

#include <functional>
#include <vector>

#include <QRectF>
#include <QString>
#include <QWidget>

// The side panel's page switch: equal segments side by side, one selected,
// each enabled on its own; the selected one is blue. A click on an enabled
// segment selects it and runs the action.
class UITLEditPanelSegment : public QWidget {
public:
    using Action = std::function<void(UITLEditPanelSegment*)>;

    explicit UITLEditPanelSegment(int segmentCount = 2, QWidget* parent = nullptr);

    int segmentCount() const { return static_cast<int>(m_segments.size()); }
    QString label(int segment) const;
    void setLabel(int segment, const QString& text);
    // -1 for none.
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);
    bool isSegmentEnabled(int segment) const;
    void setSegmentEnabled(int segment, bool enabled);
    void setAction(Action action) { m_action = std::move(action); }

    // Where segment s of n is filled and stroked in a control W x H; the
    // first outline is one point wider so that the two outlines meet.
    static QRectF fillRect(int segment, int count, double width, double height);
    static QRectF strokeRect(int segment, int count, double width, double height);
    int segmentAt(double x) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Segment {
        QString label;
        bool enabled = true;
    };
    std::vector<Segment> m_segments;
    int m_selected = -1;
    Action m_action;
};
