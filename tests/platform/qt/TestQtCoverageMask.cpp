/*
 * Checks the coverage mask that small shapes are drawn with. The first test builds the same ring
 * twice, from general paths and from rectangles with radii, and compares the resulting images. The
 * second blends a mask straight into an image's pixels and compares that with QPainter drawing the
 * mask's image over the same background.
 */
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>

#include "QtTestSupport.h"
#include "platform/TLPath.h"
#include "platform/qt/TLQtCoverageMask.h"

namespace {

// A rounded rectangle traced from its rectangle and radii covers what its
// path covers: corners wide, tall, clamped to the sides, absent; as a
// hole; at the scales of a small preview and at one to one.
TEST(QtCoverageMask, RoundedRectCoversWhatItsPathCovers)
{
    ensureGuiApplication();
    struct Case {
        TLRect rect;
        double rx, ry;
    } cases[] = {
        {{3.25, 1.5, 40.0, 30.0}, 15.0, 15.0}, {{1003.7, 807.3, 13.0, 20.0}, 6.0, 6.0},
        {{50.1, 20.9, 9.0, 30.0}, 15.0, 15.0}, {{7.0, 9.0, 31.0, 12.0}, 4.0, 2.5},
        {{12.5, 3.5, 20.0, 11.0}, 0.0, 3.0},   {{0.0, 0.0, 64.0, 30.0}, 40.0, 40.0},
    };
    const QTransform scales[] = {QTransform::fromScale(0.214, 0.00705), QTransform::fromScale(0.3, 0.05),
                                 QTransform(1.0, 0, 0, 1.0, 0.5, 0.25), QTransform::fromScale(1.7, 1.1)};
    const QColor color = QColor::fromRgbF(0.2f, 0.45f, 0.8f, 0.9f);
    for (const Case& c : cases)
        for (const QTransform& transform : scales) {
            // The ring is a one-unit outline centred on the rectangle's edge. The first case gives
            // an outer shape of 41 by 31 and a hole of 39 by 29, whose radius of 15 is more than
            // half its height, so the clamping of radii is exercised too.
            const TLRect outer = c.rect.insetBy(-0.5, -0.5);
            const TLPath path = TLPath::roundedRect(outer, c.rx + 0.5, c.ry + 0.5);
            const TLPath hole = TLPath::roundedRect(c.rect.insetBy(0.5, 0.5), c.rx, c.ry);
            const QRectF bounds = TLQtCoverageMask::deviceBounds(path, transform);
            // Both ways of finding the bounds must agree, since the two masks share them and their
            // images are compared pixel by pixel.
            EXPECT_EQ(TLQtCoverageMask::deviceBounds(outer, transform), bounds);
            TLQtCoverageMask fromPath(bounds), traced(bounds);
            // Without the path in the mask there would be no reference to compare with, so a
            // refusal ends the test.
            ASSERT_TRUE(fromPath.addPath(path, transform));
            ASSERT_TRUE(fromPath.addPath(hole, transform, true));
            traced.addRoundedRect(outer, c.rx + 0.5, c.ry + 0.5, transform);
            traced.addRoundedRect(c.rect.insetBy(0.5, 0.5), c.rx, c.ry, transform, true);
            const QImage expected = fromPath.toImage(color), ours = traced.toImage(color);
            EXPECT_LE(worstDifference(ours, expected), 1) << c.rect.x << ", " << c.rx << " x " << c.ry << " at "
                                                          << transform.m11() << " x " << transform.m22();
        }
}

// Blending straight into pixels, within a limit, gives what drawing the
// mask's image there gives.
TEST(QtCoverageMask, BlendsAsItsImageIsDrawn)
{
    ensureGuiApplication();
    const QTransform transform = QTransform::fromScale(0.37, 0.09);
    TLQtCoverageMask mask(TLQtCoverageMask::deviceBounds(TLRect(20.0, 30.0, 90.0, 40.0), transform));
    mask.addRoundedRect(TLRect(20.0, 30.0, 90.0, 40.0), 20.0, 20.0, transform);
    for (const QColor& color : {QColor::fromRgbF(0.9f, 0.1f, 0.3f, 1.0f), QColor::fromRgbF(0.2f, 0.7f, 0.5f, 0.45f)})
        for (const QRect& limit : {QRect(0, 0, 64, 16), QRect(14, 3, 9, 2)}) {
            QImage direct(64, 16, QImage::Format_ARGB32_Premultiplied);
            // A background that differs from pixel to pixel, in alpha as well, so that blending is
            // tried over many values. The colours are premultiplied because setPixel stores them
            // as given in this format.
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 64; ++x)
                    direct.setPixel(x, y, qPremultiply(qRgba(x * 4, 255 - x * 3, y * 15, (x * 37 + y * 11) % 256)));
            QImage drawn = direct;
            {
                QPainter painter(&drawn);
                painter.setClipRect(limit);
                painter.drawImage(mask.origin(), mask.toImage(color));
            }
            // The other image began as a shared copy of this one; the raw writes below must reach
            // pixels that this image alone owns.
            direct.detach();
            mask.blendOnto(direct.bits(), direct.bytesPerLine(), limit, TLQtCoverageMask::componentsOf(color));
            // No tolerance here: both sides start from the same mask, so the blend has to round
            // just as QPainter does.
            EXPECT_EQ(worstDifference(direct, drawn), 0) << color.alphaF() << " within " << limit.width();
        }
}

}  // namespace
