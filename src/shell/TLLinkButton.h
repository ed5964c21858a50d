#pragma once

#include <QAbstractButton>

// A link: only its title, blue and underlined, with the pointing hand over
// the whole button; the kinds of link differ in where the title sits.
class TLLinkButton : public QAbstractButton {
public:
    QSize sizeHint() const override;

protected:
    TLLinkButton(const QString& title, Qt::Alignment alignment, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_alignment;
};
