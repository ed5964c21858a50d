#pragma once

#include <string>

#include <QAbstractButton>
#include <QImage>

#include "shell/TLNavigationButtonCell.h"

// A tile of the start window: one file's picture with its name. Its
// identifier is the file's full path, kept as the file system's bytes.
class TLNavigationButton : public QAbstractButton {
public:
    TLNavigationButton(std::string identifier, const QString& title, QWidget* parent = nullptr);

    const std::string& identifier() const { return m_identifier; }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    // True once the picture (or the stand-in) has been given.
    bool hasImage() const { return m_hasImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_identifier;
    QImage m_image;
    bool m_hasImage = false;
    TLNavigationButtonCell m_cell;
};
