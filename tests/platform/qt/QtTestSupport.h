#pragma once

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QGuiApplication>
#include <QImage>

// One application object for the whole test program; fonts and images need it.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    (void)app;
}

inline QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The largest difference of any channel between two images of one size.
inline int worstDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// How far a pixel is from white, 0 to 255 (the darkest channel).
inline int darkness(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return 255 - std::min({c.red(), c.green(), c.blue()});
}

// The bounding box of pixels darker than the threshold, or a null rect.
inline QRect inkBounds(const QImage& image, int threshold = 40)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (darkness(image, x, y) > threshold)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}
