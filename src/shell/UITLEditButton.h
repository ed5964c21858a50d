#pragma once

#include <QAbstractButton>

// A small rounded grey button with a red title.
class UITLEditButton : public QAbstractButton {
public:
    explicit UITLEditButton(const QString& title = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
