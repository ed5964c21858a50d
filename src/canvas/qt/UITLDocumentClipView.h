#pragma once

#include <QWidget>

// The clip view of a canvas's scroll view: white behind what it shows.
class UITLDocumentClipView : public QWidget {
public:
    explicit UITLDocumentClipView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
