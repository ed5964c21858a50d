#pragma once

#include <QWidget>

// The bottom bar of the start window: a soft grey gradient with a thin edge.
class TLNavigationBottomView : public QWidget {
public:
    explicit TLNavigationBottomView(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
