#pragma once

#include <QAbstractButton>

// A tab button of the start window: when selected, a blue arrow pointing
// right with the title in white; otherwise the title alone, in black.
class TLNavigationSelectorButton : public QAbstractButton {
public:
    explicit TLNavigationSelectorButton(const QString& title, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {150, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected = false;
};
