#pragma once

#include <QAbstractButton>

// A link: only its title, blue and underlined, centred, with the
// pointing hand over the whole button.
class TLAboutLinkButton : public QAbstractButton {
public:
    explicit TLAboutLinkButton(const QString& title = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
