#pragma once

#include <QWidget>

// The light grey strip behind the side panel's page switch, framed, with a
// faint line down its middle.
class UITLEditPanelBGView : public QWidget {
public:
    explicit UITLEditPanelBGView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
