#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "QtTestSupport.h"
#include "platform/qt/TLQtPathConverter.h"
#include "platform/qt/TLQtSurface.h"

namespace {

class QtSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }
};

template <typename Draw>
QImage paint(int w, int h, Draw draw)
{
    QImage image = whiteImage(w, h);
    QPainter painter(&image);
    {
        TLQtSurface surface(painter);
        draw(surface);
    }
    painter.end();
    return image;
}

TEST_F(QtSurface, ShadowFallsBelowTheShapeAndNotAbove)
{
    const QImage image = paint(200, 200, [](TLQtSurface& s) {
        s.setShadow({TLDrawColor::black().withAlpha(0.5), 4, 0, -3});
        s.setFillColor(TLDrawColor::rgb(1, 1, 1));  // white: only the shadow shows
        s.fillPath(TLPath::roundedRect({50, 50, 100, 44}, 22, 22));
    });
    // Just below the bottom edge (y 94) there is shadow, just above the top
    // edge (y 50) none worth speaking of; inside the shape stays white.
    EXPECT_GT(darkness(image, 100, 96), 30);
    EXPECT_LT(darkness(image, 100, 47), 12);
    EXPECT_GT(darkness(image, 100, 96), 3 * std::max(1, darkness(image, 100, 47)));
    EXPECT_LT(darkness(image, 100, 70), 3);
    EXPECT_EQ(darkness(image, 100, 130), 0);
}

TEST_F(QtSurface, ShapeFarWiderThanTheViewKeepsItsShadow)
{
    for (const bool clipped : {false, true}) {
        const QImage image = paint(200, 100, [clipped](TLQtSurface& s) {
            if (clipped)
                s.clipToRect({0, 0, 200, 100});
            s.setShadow({TLDrawColor::black().withAlpha(0.5), 4, 0, -3});
            s.setFillColor(TLDrawColor::white());
            s.fillRect({-20000, 20, 40000, 30});
        });
        EXPECT_GT(darkness(image, 100, 52), 30) << clipped;
        EXPECT_LT(darkness(image, 100, 35), 3) << clipped;
    }
}

TEST_F(QtSurface, ShadowOffSetsNothingAndFollowsSavedState)
{
    const QImage image = paint(200, 100, [](TLQtSurface& s) {
        s.saveState();
        s.setShadow({TLDrawColor::black(), 4, 0, -3});
        s.restoreState();
        s.setFillColor(TLDrawColor::white());
        s.fillRect({50, 20, 100, 40});
        s.restoreState();  // unmatched: ignored
    });
    EXPECT_EQ(inkBounds(image, 0), QRect());
}

TEST_F(QtSurface, ArcEndsWhereThePathSays)
{
    // Decreasing angles from 150 to 300 degrees about (100, 100), radius 40,
    // as the bar outline's lower arc runs.
    TLPath path;
    path.appendArc({100, 100}, 40, 150, 300, TLArcDirection::DecreasingAngles);
    path.setLineWidth(3);
    const TLPoint end = path.currentPoint();
    const TLPoint start = path.firstPoint();
    const QImage image = paint(200, 200, [&](TLQtSurface& s) {
        s.setStrokeColor(TLDrawColor::black());
        s.strokePath(path);
    });
    EXPECT_NEAR(end.x, 100 + 40 * std::cos(300 * M_PI / 180), 1e-9);
    EXPECT_NEAR(end.y, 100 + 40 * std::sin(300 * M_PI / 180), 1e-9);
    EXPECT_GT(darkness(image, static_cast<int>(start.x), static_cast<int>(start.y)), 100);
    EXPECT_GT(darkness(image, static_cast<int>(std::lround(end.x)), static_cast<int>(std::lround(end.y))), 100);
    // Decreasing from 150 passes 90 (below the centre) and not 225 (upper left).
    EXPECT_GT(darkness(image, 100, 140), 100);
    EXPECT_EQ(darkness(image, static_cast<int>(100 + 40 * std::cos(225 * M_PI / 180)),
                       static_cast<int>(100 + 40 * std::sin(225 * M_PI / 180))),
              0);
}

TEST_F(QtSurface, LinesHaveFlatCaps)
{
    TLPath line = TLPath::line({50, 50}, {150, 50});
    line.setLineWidth(10);
    const QImage image = paint(200, 100, [&](TLQtSurface& s) { s.strokePath(line); });
    const QRect ink = inkBounds(image, 128);
    EXPECT_EQ(ink, QRect(50, 45, 100, 10));
}

TEST_F(QtSurface, FillRectStrokeRectClipAndTranslate)
{
    const QImage image = paint(100, 100, [](TLQtSurface& s) {
        s.saveState();
        s.translate(10, 10);
        s.clipToRect({0, 0, 20, 20});
        s.setFillColor(TLDrawColor::rgb(1, 0, 0));
        s.fillRect({0, 0, 50, 50});  // cut to 10..30
        s.restoreState();
        s.setLineWidth(2);
        s.setStrokeColor(TLDrawColor::black());
        s.strokeRect({50, 50, 20, 20});
    });
    EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(31, 31), QColor(Qt::white));
    EXPECT_EQ(inkBounds(image.copy(40, 40, 60, 60), 128).translated(40, 40), QRect(49, 49, 22, 22));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(Qt::white));
}

TEST_F(QtSurface, CopyModeReplacesOpacity)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        TLQtSurface s(painter);
        s.setCompositionMode(TLCompositionMode::Copy);
        s.setFillColor(TLDrawColor::clear());
        s.fillRect({0, 0, 10, 20});
    }
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 5).alpha(), 255);
}

// Rectangles apart are filled one by one; the result must be the path's own
// fill, also at fractional edges and with a translucent colour, and
// rectangles meeting or overlapping must still be covered once.
// Rectangles go to the device as plain fills and small images of their
// edges; each pixel must come out as Qt's antialiased fill of the same path
// gives it: apart, meeting, overlapping, a band of stripes taller than
// Qt's own row batches, one rectangle alone, opaque and translucent, at
// scales that put the edges anywhere in a pixel, and cut by a clip. An
// edge pixel is rounded twice (its colour at its coverage, then the
// blend), where Qt rounds once.
TEST_F(QtSurface, PathOfRectanglesFillsLikeThePath)
{
    std::vector<std::vector<TLRect>> shapes = {
        {{10.3, 5.5, 12.85, 60}, {36.0, 5.5, 12.85, 60}, {61.7, 5.5, 12.85, 60}},  // apart
        {{10.3, 5.5, 12.85, 60}, {23.15, 5.5, 12.85, 60}},                        // meeting
        {{10.0, 10.0, 40.0, 40.0}, {30.0, 20.0, 40.0, 40.0}},                     // overlapping
        {{3.7, 2.2, 80.6, 71.3}},                                                 // alone
        {{40.2, 30.1, 0.7, 0.8}},                                                  // under a pixel
        {{20.0, 10.0, 50.0, 1.0}, {20.0, 40.0, 50.0, 1.0}},                       // lines
    };
    std::vector<TLRect> stripes;
    for (int i = 0; i < 30; i += 2)
        stripes.push_back({1.37 + 3.41 * i, 1.6, 3.41, 220.0});
    shapes.push_back(stripes);
    struct Scale {
        double sx, sy;
    } scales[] = {{1.0, 1.0}, {0.73, 1.31}, {1.9, 0.37}};
    const TLDrawColor colors[] = {TLDrawColor::rgb(0.2, 0.4, 0.8, 0.6), TLDrawColor::rgb(0.98, 0.3, 0.05)};
    const int w = 180, h = 300;
    long inkedAnywhere = 0;
    for (const auto& rects : shapes)
        for (const Scale& scale : scales)
            for (const TLDrawColor& color : colors)
                for (const bool clipped : {false, true}) {
                    TLPath path;
                    for (const TLRect& r : rects)
                        path.appendRect(r);
                    const QRect clip(7, 4, 61, 150);
                    QImage ours = whiteImage(w, h);
                    {
                        QPainter painter(&ours);
                        if (clipped)
                            painter.setClipRect(clip);
                        painter.scale(scale.sx, scale.sy);
                        TLQtSurface s(painter);
                        s.setFillColor(color);
                        s.fillPath(path);
                    }
                    QImage expected = whiteImage(w, h);
                    {
                        QPainter painter(&expected);
                        painter.setRenderHint(QPainter::Antialiasing);
                        if (clipped)
                            painter.setClipRect(clip);
                        painter.scale(scale.sx, scale.sy);
                        QPainterPath qp;
                        qp.setFillRule(Qt::WindingFill);
                        for (const TLRect& r : rects)
                            qp.addRect(QRectF(r.x, r.y, r.width, r.height));
                        painter.fillPath(qp, TLQtSurface::toQColor(color));
                    }
                    int worst = 0;
                    long inked = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const QColor a = ours.pixelColor(x, y);
                            const QColor b = expected.pixelColor(x, y);
                            inked += b != QColor(Qt::white);
                            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                              std::abs(a.blue() - b.blue())});
                        }
                    inkedAnywhere += inked;
                    EXPECT_LE(worst, 2) << rects.size() << " rectangles from x " << rects[0].x << " at " << scale.sx
                                        << " x " << scale.sy << (clipped ? ", clipped" : "")
                                        << " alpha " << color.alphaComponent();
                }
    EXPECT_GT(inkedAnywhere, 10000);
}

// A path of separate small shapes (the time scale's nodes) is filled piece
// by piece; pieces that share pixels (a badge and its pointer, overlapping
// ovals) keep the one fill. Either way the pixels are Qt's fill of the
// whole path.
TEST_F(QtSurface, SeparatePiecesFillLikeTheWholePath)
{
    TLPath nodes;
    for (int i = 0; i < 40; ++i)
        nodes.appendOval({5.3 + 13.64 * i, 20.0 - 3.0, 6.0, 6.0});
    for (int i = 0; i < 12; ++i)
        nodes.appendOval({7.0 + 41.3 * i, 60.5 + 9.7 * (i % 4), 9.0 + i % 3, 7.5});
    TLPath touching = TLPath::roundedRect({100.2, 120.3, 20.0, 12.0}, 4.0, 4.0);
    touching.appendPolygon({{106.2, 132.3}, {114.2, 132.3}, {110.2, 138.3}});
    touching.appendOval({200.0, 120.0, 30.0, 20.0});
    touching.appendOval({215.0, 125.0, 30.0, 20.0});
    for (const TLPath& path : {nodes, touching})
        for (const double scale : {1.0, 0.61, 1.7}) {
            const TLDrawColor color = TLDrawColor::rgb(0.1, 0.5, 0.3, 0.8);
            const QImage ours = paint(600, 260, [&](TLQtSurface& s) {
                s.scale(scale, scale);
                s.setFillColor(color);
                s.fillPath(path);
            });
            QImage expected = whiteImage(600, 260);
            {
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.scale(scale, scale);
                painter.fillPath(TLQtPathConverter::toQPainterPath(path), TLQtSurface::toQColor(color));
            }
            EXPECT_EQ(ours, expected) << path.elements().size() << " elements at " << scale;
        }
}

// A translucent line's long vertical runs are filled as rectangles and the
// rest stroked by Qt, cut at whole rows; the pixels must be Qt's stroke of
// the whole line: a connector going down and one going up, a loop back
// with two runs above each other, the time scale's frame with two runs side
// by side, runs close enough to share pixels, a closed outline (left to
// Qt), at several scales and cut by a clip.
TEST_F(QtSurface, LongStraightRunsStrokeLikeTheWholeLine)
{
    auto connector = [](double fx, double fy, double tx, double ty) {
        TLPath p;
        const double mx = (fx + tx) / 2.0, r = 9.0, sigma = ty > fy ? 1.0 : -1.0;
        p.moveTo({fx, fy});
        p.lineTo({mx - r, fy});
        p.curveTo({mx, fy + r * sigma}, {mx - r * 0.45, fy}, {mx, fy + r * sigma * 0.55});
        p.lineTo({mx, ty - r * sigma});
        p.curveTo({mx + r, ty}, {mx, ty - r * sigma * 0.45}, {mx + r * 0.55, ty});
        p.lineTo({tx, ty});
        return p;
    };
    std::vector<TLPath> paths = {connector(20.3, 10.5, 160.7, 250.2), connector(30.1, 270.4, 150.9, 15.6)};
    TLPath loop;
    loop.moveTo({100.5, 20.5});
    loop.lineTo({112.5, 20.5});
    loop.lineTo({112.5, 120.5});
    loop.lineTo({88.5, 120.5});
    loop.lineTo({88.5, 260.5});
    loop.lineTo({100.5, 260.5});
    paths.push_back(loop);
    TLPath frame;
    frame.moveTo({10.0, 280.0});
    frame.lineTo({10.0, 8.0});
    frame.lineTo({170.37, 8.0});
    frame.lineTo({170.37, 280.0});
    paths.push_back(frame);
    TLPath close;
    close.moveTo({60.2, 20.0});
    close.lineTo({60.2, 270.0});
    close.moveTo({61.9, 30.0});
    close.lineTo({61.9, 250.0});
    paths.push_back(close);
    paths.push_back(TLPath::rect({40.5, 30.5, 90.0, 200.0}));
    const TLDrawColor color = TLDrawColor::rgb(0.1, 0.2, 0.6, 0.5);
    const int w = 200, h = 300;
    for (TLPath& path : paths)
        for (const double width : {1.0, 2.0})
            for (const double scale : {1.0, 0.83, 1.13})
                for (const bool clipped : {false, true}) {
                    path.setLineWidth(width);
                    const QRect clip(0, 40, 200, 150);
                    QImage ours = whiteImage(w, h);
                    {
                        QPainter painter(&ours);
                        if (clipped)
                            painter.setClipRect(clip);
                        TLQtSurface s(painter);
                        s.scale(scale, scale);
                        s.setStrokeColor(color);
                        s.strokePath(path);
                    }
                    QImage expected = whiteImage(w, h);
                    {
                        QPainter painter(&expected);
                        painter.setRenderHint(QPainter::Antialiasing);
                        if (clipped)
                            painter.setClipRect(clip);
                        painter.scale(scale, scale);
                        QPen pen(TLQtSurface::toQColor(color));
                        pen.setWidthF(width);
                        pen.setCapStyle(Qt::FlatCap);
                        pen.setJoinStyle(Qt::MiterJoin);
                        pen.setMiterLimit(path.miterLimit());
                        painter.setPen(pen);
                        painter.setBrush(Qt::NoBrush);
                        painter.drawPath(TLQtPathConverter::toQPainterPath(path));
                    }
                    int worst = 0;
                    long inked = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const QColor a = ours.pixelColor(x, y), b = expected.pixelColor(x, y);
                            inked += b != QColor(Qt::white);
                            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                              std::abs(a.blue() - b.blue())});
                        }
                    EXPECT_GT(inked, 100);
                    EXPECT_LE(worst, 2) << path.elements().size() << " elements, " << width << " wide at " << scale
                                        << (clipped ? ", clipped" : "");
                }
}

// A small picture of a large plan: bars a pixel or less high, filled and
// outlined, with footnote badges, overlapping one another, at a different
// scale on each axis; drawn as Qt draws the same paths.
TEST_F(QtSurface, TinyShapesLookAsQtDrawsThem)
{
    // The outline is drawn as the exact ring where Qt's stroker bends the
    // corners its own way: a little apart where the line is a twentieth of
    // a pixel wide and the corners a few tenths.
    struct Case {
        double sx, sy;
        int tolerance;
    } cases[] = {{0.214, 0.00705, 3}, {0.3, 0.05, 6}, {0.05, 0.05, 10}, {1.0, 0.06, 5}};
    std::vector<TLPath> fills, strokes;
    for (int i = 0; i < 60; ++i) {
        const double x = 17.3 * i + 3.1 * (i % 7), y = 20.0 + 310.7 * (i % 13) + 0.37 * i;
        const double w = 7.0 + 4.3 * (i % 9), h = i % 3 == 0 ? 20.0 : 30.0;
        TLPath bar = TLPath::roundedRect({x, y, w, h}, i % 3 == 0 ? 6.0 : h / 2.0, i % 3 == 0 ? 6.0 : h / 2.0);
        fills.push_back(bar);
        bar.setLineWidth(1.0);
        strokes.push_back(bar);
        if (i % 3 == 0) {
            const double cx = x + w / 2.0;
            TLPath badge = TLPath::roundedRect({cx - 10.0, y - 18.0, 20.0, 12.0}, 4.0, 4.0);
            badge.appendPolygon({{cx - 4.0, y - 6.0}, {cx + 4.0, y - 6.0}, {cx, y}});
            fills.push_back(badge);
            strokes.push_back(TLPath());
        } else {
            fills.push_back(TLPath());
            strokes.push_back(TLPath());
        }
    }
    const TLDrawColor fill = TLDrawColor::rgb(0.2, 0.45, 0.8, 0.9);
    const TLDrawColor line = TLDrawColor::rgb(0.15, 0.3, 0.6);
    for (const Case& c : cases) {
        const int w = 300, h = 300;
        QImage ours(w, h, QImage::Format_ARGB32_Premultiplied);
        ours.fill(Qt::transparent);
        {
            QPainter painter(&ours);
            painter.scale(c.sx, c.sy);
            TLQtSurface s(painter);
            for (std::size_t i = 0; i < fills.size(); ++i) {
                s.setFillColor(fill);
                s.setStrokeColor(line);
                if (!fills[i].isEmpty())
                    s.fillPath(fills[i]);
                if (!strokes[i].isEmpty())
                    s.strokePath(strokes[i]);
            }
        }
        QImage expected(w, h, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.sx, c.sy);
            for (std::size_t i = 0; i < fills.size(); ++i) {
                if (!fills[i].isEmpty())
                    painter.fillPath(TLQtPathConverter::toQPainterPath(fills[i]), TLQtSurface::toQColor(fill));
                if (!strokes[i].isEmpty()) {
                    QPen pen(TLQtSurface::toQColor(line));
                    pen.setWidthF(1.0);
                    pen.setCapStyle(Qt::FlatCap);
                    pen.setJoinStyle(Qt::MiterJoin);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(TLQtPathConverter::toQPainterPath(strokes[i]));
                }
            }
        }
        int worst = 0;
        long inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb a = ours.pixel(x, y), b = expected.pixel(x, y);
                inked += qAlpha(b) > 0;
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_GT(inked, 100) << c.sx << " x " << c.sy;
        EXPECT_LE(worst, c.tolerance) << c.sx << " x " << c.sy;
    }
}

}  // namespace

namespace {

// Bars and badges of a small preview over a background of stripes in
// opaque and translucent colours: what the masks blend onto.
void drawTinyPlan(QPainter& painter, double sx, double sy)
{
    for (int y = 0; y < 120; y += 7)
        painter.fillRect(QRect(0, y, 160, 4), QColor::fromRgb(40 * (y % 5), 200 - y, 90, y % 2 ? 255 : 110));
    painter.scale(sx, sy);
    TLQtSurface s(painter);
    for (int i = 0; i < 90; ++i) {
        const double x = 13.1 * i + 2.7 * (i % 5), y = 20.0 + 150.3 * (i % 11) + 0.41 * i;
        const double w = 6.0 + 5.3 * (i % 7), h = i % 3 == 0 ? 20.0 : 30.0;
        const double radius = i % 3 == 0 ? 6.0 : h / 2.0;
        TLPath bar = TLPath::roundedRect({x, y, w, h}, radius, radius);
        s.setFillColor(TLDrawColor::rgb(0.1 + 0.01 * (i % 60), 0.45, 0.8, i % 4 ? 1.0 : 0.7));
        s.fillPath(bar);
        bar.setLineWidth(1.0);
        s.setStrokeColor(TLDrawColor::rgb(0.15, 0.3, 0.6));
        s.strokePath(bar);
        if (i % 3 == 0) {
            const double cx = x + w / 2.0;
            TLPath badge = TLPath::roundedRect({cx - 10.0, y - 18.0, 20.0, 12.0}, 4.0, 4.0);
            badge.appendPolygon({{cx - 4.0, y - 6.0}, {cx + 4.0, y - 6.0}, {cx, y}});
            s.fillPath(badge);
        }
    }
}

// Into an image the masks blend straight into its pixels; into a pixmap
// Qt draws each mask as an image. Both must give the same pixels, with the
// painter's clip a whole-pixel rectangle, a rectangle Qt cuts itself (at
// fractions of a pixel) or an oval.
TEST_F(QtSurface, TinyShapesBlendIntoAnImageAsQtDrawsThemAsImages)
{
    enum class Clip { None, WholePixels, Fractional, Oval };
    for (const Clip clip : {Clip::None, Clip::WholePixels, Clip::Fractional, Clip::Oval}) {
        auto draw = [clip](QPainter& painter) {
            switch (clip) {
            case Clip::None: break;
            case Clip::WholePixels: painter.setClipRect(QRect(17, 9, 101, 77)); break;
            case Clip::Fractional: painter.setClipRect(QRectF(17.3, 9.6, 101.5, 77.25)); break;
            case Clip::Oval: {
                QPainterPath oval;
                oval.addEllipse(QRectF(10, 5, 120, 90));
                painter.setClipPath(oval);
                break;
            }
            }
            drawTinyPlan(painter, 0.11, 0.0071);
        };
        QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            draw(painter);
        }
        QPixmap pixmap(160, 120);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            draw(painter);
        }
        const QImage viaQt = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        long inked = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                inked += image.pixel(x, y) != 0;
        EXPECT_GT(inked, 500) << static_cast<int>(clip);
        EXPECT_EQ(worstDifference(image, viaQt), 0) << static_cast<int>(clip);
    }
}

// A small path laid out as a round-cornered rectangle but with corners
// bent otherwise (its control points at the corners) is filled as the path
// it is, not as the rounded rectangle it resembles.
TEST_F(QtSurface, TinyPathBentUnlikeARoundedRectFillsAsItself)
{
    const double l = 10.0, t = 20.0, r = 70.0, b = 50.0, radius = 15.0;
    TLPath sharp;
    sharp.moveTo({l + radius, t});
    sharp.lineTo({r - radius, t});
    sharp.curveTo({r, t + radius}, {r, t}, {r, t});
    sharp.lineTo({r, b - radius});
    sharp.curveTo({r - radius, b}, {r, b}, {r, b});
    sharp.lineTo({l + radius, b});
    sharp.curveTo({l, b - radius}, {l, b}, {l, b});
    sharp.lineTo({l, t + radius});
    sharp.curveTo({l + radius, t}, {l, t}, {l, t});
    sharp.close();
    const TLDrawColor fill = TLDrawColor::rgb(0.2, 0.45, 0.8);
    QImage ours(80, 8, QImage::Format_ARGB32_Premultiplied);
    ours.fill(Qt::transparent);
    QImage expected = ours;
    {
        QPainter painter(&ours);
        painter.scale(1.0, 0.06);
        TLQtSurface s(painter);
        s.setFillColor(fill);
        s.fillPath(sharp);
    }
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1.0, 0.06);
        painter.fillPath(TLQtPathConverter::toQPainterPath(sharp), TLQtSurface::toQColor(fill));
    }
    EXPECT_LE(worstDifference(ours, expected), 5);
}

}  // namespace
