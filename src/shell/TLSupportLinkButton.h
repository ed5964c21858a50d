#pragma once

#include <QAbstractButton>

// A link: only its title, blue and underlined, at the natural (left) side, with the
// pointing hand over the whole button.
class TLSupportLinkButton : public QAbstractButton {
public:
    explicit TLSupportLinkButton(const QString& title = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
