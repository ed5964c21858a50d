/*
 * Takes documents through the real view, Qt services and widgets, and checks the colours that come
 * out. The first tests build a document, save it to disk and load it into a Canvas, which owns the
 * services, the view and the window around it; the later ones use a view with no window and look
 * only at its preview. Window pictures are grabbed after settle has let drawing and queued work
 * follow each other a few times. Preview pictures come from whichever renderer the view was last
 * given.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "canvas/UITLDrawableDocumentView.h"
#include "canvas/UITLDrawableFoundation.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/TLQtPictureRenderer.h"
#include "canvas/qt/UITLDocumentViewWidget.h"
#include "canvas/qt/UITLDrawableFoundationWidget.h"
#include "canvas/qt/UITLFootenotesWidget.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtSurface.h"
#include "platform/qt/TLQtTextMeasurer.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kD0 = 1893456000;  // 2030-01-01

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-canvas-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

// Days count from kD0, and the finish day belongs to the item: 8 to 8 is a bar of one day. The
// project receives the new item through addChild; the returned pointer is for the caller's use and
// is not deleted here.
TLItem* addItem(TLProject* project, int startDay, int finishDay, const std::string& title)
{
    auto* item = new TLItem(project);
    item->setTitle(title);
    item->setStartDate(kD0 + startDay * kDay);
    item->setFinishDate(kD0 + finishDay * kDay);
    project->addChild(item);
    return item;
}

TLProject* addProject(TLDocument& document, const std::string& title, TLColor color)
{
    auto* project = new TLProject(&document);
    document.addChild(project);
    project->setTitle(title);
    project->setColor(color);
    return project;
}

// Saved with the kernel and the document file, the way the program saves.
std::string makeDocumentFile()
{
    // A local document, gone when the function returns, so a test that loads the path sees only
    // what went through the file.
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 30 * kDay);  // January, whole
    auto* design = addProject(document, "Design", TLColor(0.85f, 0.25f, 0.2f, 1.0f));
    addItem(design, 1, 3, "Sketches");
    addItem(design, 2, 6, "Review of the first sketches with the whole team");
    addItem(design, 8, 8, "Sign-off");
    auto* build = addProject(document, "Build", TLColor(0.2f, 0.6f, 0.3f, 1.0f));
    addItem(build, 4, 12, "Prototype");
    addItem(build, 14, 20, "Pilot");
    auto* launch = addProject(document, "Launch", TLColor(0.2f, 0.4f, 0.85f, 1.0f));
    addItem(launch, 22, 22, "Go");
    // One file per test: CTest runs the tests of this file in parallel.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto path = std::filesystem::current_path() / ("canvas-e2e-" + test + ".tvd");
    TLSerializeContext context;
    EXPECT_TRUE(context.saveToFile(path.string(), &document, nullptr, true));
    return path.string();
}

// The largest difference in any one colour channel, with alpha left out: (10, 20, 30) against (12,
// 20, 25) gives 5.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour a fill leaves on white paper, which is what a grabbed pixel shows. For the row band's
// (0.2, 0.4, 0.85) at alpha 0.2 the red is 0.2 * 0.2 + 0.8 = 0.84, or 214 of 255, and the whole
// colour is about (214, 224, 247).
QColor expected(float r, float g, float b, double alpha = 1.0)
{
    // Over white.
    auto mix = [alpha](float c) { return static_cast<int>(std::lround((c * alpha + (1.0 - alpha)) * 255.0)); };
    return QColor(mix(r), mix(g), mix(b));
}

// The services passed to the view are pointers to these members, so the view and window come after
// them and must go before them. The object has to stay where it was built for the same reason.
struct Canvas {
    TLFixedClock clock{kD0 + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLQtPictureRenderer renderer{&images};
    TLDocument document;
    std::unique_ptr<UITLDrawableDocumentView> view;
    std::unique_ptr<UITLDrawableFoundationWidget> window;

    // The document is loaded before the view receives it, and the window is sized and shown before
    // fitDocument, since the fit is made to the width the scroll area shows. The last settle
    // leaves the canvas drawn, so a test can start from a quiet state.
    explicit Canvas(const std::string& path)
    {
        TLSerializeContext context;
        EXPECT_TRUE(context.loadFromFile(path, &document));
        TLPlatformServices services;
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        services.scheduler = &scheduler;
        services.clock = &clock;
        view = std::make_unique<UITLDrawableDocumentView>(services, TLRect(0, 0, 1400, 900));
        view->setPictureRenderer(&renderer);
        view->setKernelDocument(&document);
        window = std::make_unique<UITLDrawableFoundationWidget>(view.get(), &images);
        window->resize(1400, 900);
        view->prepareUI();
        window->show();
        view->fitDocument();
        settle();
    }

    // The window was built on a raw pointer to the view, so it goes first.
    ~Canvas()
    {
        window.reset();
        view.reset();
    }

    void settle()
    {
        // Drawing registers footnotes; the strip follows on the main queue.
        for (int i = 0; i < 3; ++i) {
            // Grabbing paints the widgets at once, without waiting for the platform to expose the
            // window. Events queued by that painting run next, and another round draws whatever
            // layout they changed.
            window->grab();
            QApplication::processEvents();
        }
    }

    QImage shot(const std::string& name)
    {
        settle();
        // A format without alpha, so the colours read later are plain opaque ones. The picture is
        // also written to the working directory for a person to look at.
        QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(QString::fromStdString((std::filesystem::current_path() / name).string()));
        return image;
    }
};

TEST(CanvasEndToEnd, SavedDocumentDrawnAtThreeZooms)
{
    ensureApplication();
    Canvas c(makeDocumentFile());
    ASSERT_EQ(c.view->projectViews().size(), 3u);
    ASSERT_NE(c.images.imageNamed("floating_plus"), std::nullopt);

    // Zoom 1: a day is 150 points; the first row starts 20 + 52 points down.
    c.view->setZoom(1.0f);
    QImage one = c.shot("canvas-e2e-zoom-1.png");
    const QColor design = expected(0.85f, 0.25f, 0.2f);
    // The point lies 6 below the first row's top at 72, inside the Design project's title.
    EXPECT_LE(distance(one.pixelColor(20, 78), design), 3) << "title cell";
    // Sketches starts on day 1, so one day of 150 is added, and the last 12 step in past the
    // rounded end, giving x 330. The next check leaves those 12 out and goes up near the row's
    // top, where the rounding must keep the project's colour away.
    EXPECT_LE(distance(one.pixelColor(163 + 150 + 5 + 12, 102), design), 3) << "Sketches bar";
    EXPECT_GE(distance(one.pixelColor(163 + 150 + 5, 80), design), 60) << "the pill's corner stays clear";
    EXPECT_LE(distance(one.pixelColor(60, 600), QColor(255, 255, 255)), 2) << "background below the rows";
    // The second day's stripe is white, under the last row's band.
    EXPECT_LE(distance(one.pixelColor(400, 300), expected(0.2f, 0.4f, 0.85f, 0.2)), 3) << "row band";
    EXPECT_TRUE(c.window->footnoteWidget()->isHidden());

    // Zoom 3: one-day bars are narrow and go to the footnotes strip.
    c.view->setZoom(3.0f);
    QImage three = c.shot("canvas-e2e-zoom-3.png");
    EXPECT_FALSE(c.window->footnoteWidget()->isHidden());
    // Sign-off and Go, the two items that start and finish on the same day.
    EXPECT_EQ(c.view->_itemsCache().footnotes().size(), 2u);
    EXPECT_LE(distance(three.pixelColor(3, 900 - 3), QColor(241, 241, 241)), 2) << "strip";
    // The strip takes 60 of the window's 900 points and the scroll area keeps the rest.
    EXPECT_EQ(c.window->documentScroll()->height(), 840);

    // Fitted: the whole span in the window.
    c.view->fitDocument();
    QImage fit = c.shot("canvas-e2e-zoom-fit.png");
    EXPECT_NEAR(c.view->frame().width, c.window->documentScroll()->viewport()->width(), 1.0);
    EXPECT_LE(distance(fit.pixelColor(20, 78), design), 3);
}

TEST(CanvasEndToEnd, PreviewCoversTheWholeDocument)
{
    ensureApplication();
    Canvas c(makeDocumentFile());
    c.view->setZoom(1.0f);
    c.settle();
    const TLRect bounds = c.view->boundsRect();
    // Without this the Pilot bar could already be on screen, and finding it in the preview would
    // prove nothing about the part outside the window.
    ASSERT_GT(bounds.width, 1400.0);  // wider than the window
    auto preview = c.view->generatePreview();
    ASSERT_TRUE(preview);
    // Drawn straight at the kept size, each axis scaled on its own.
    EXPECT_EQ(preview->pixelWidth(), 300);
    EXPECT_EQ(preview->pixelHeight(), 300);
    // The PNG is only for looking at; the checks below read the pixels directly.
    std::string png;
    ASSERT_TRUE(preview->saveToBuffer(png, preview->width(), preview->height()));
    std::ofstream(std::filesystem::current_path() / "canvas-e2e-preview.png", std::ios::binary) << png;
    // The Pilot bar lies beyond the window (days 14 to 20).
    const auto& px = preview->pixels();
    // Points to preview pixels, one factor for each axis because the picture is square and the
    // canvas is not. The sizes are rounded up to whole points first.
    const double sx = 300.0 / std::ceil(bounds.width), sy = 300.0 / std::ceil(bounds.height);
    // A point inside Pilot at zoom 1, in canvas points: 14 days of 150 and the offsets make x
    // 2283, and the rows above with the offsets make y 229. Both are then scaled down to the
    // preview.
    const int x = static_cast<int>((163 + 14 * 150 + 5 + 15) * sx), y = static_cast<int>((20 + 52 + 112 + 15 + 8 + 22) * sy);
    // Rows follow each other without padding, four bytes to a pixel in the order red, green, blue,
    // alpha. The cast comes first so that the product is worked out in size_t.
    const std::size_t at = (static_cast<std::size_t>(y) * preview->pixelWidth() + x) * 4;
    EXPECT_NEAR(px[at + 0], 0.2 * 255, 3);
    EXPECT_NEAR(px[at + 1], 0.6 * 255, 3);
    EXPECT_NEAR(px[at + 2], 0.3 * 255, 3);
    EXPECT_EQ(px[at + 3], 255);
}

TEST(CanvasEndToEnd, LongDocumentPreviewIsDrawnAtTheKeptSize)
{
    ensureApplication();
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 200 * kDay);
    auto* p = addProject(document, "Long", TLColor(0.5f, 0.2f, 0.7f, 1.0f));
    // The item covers each of the 200 days, so any column clear of the picture's left edge should
    // cross it.
    addItem(p, 0, 199, "Everything");
    TLFixedClock clock(kD0);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.clock = &clock;
    TLQtPictureRenderer renderer(&images);
    // Declared after the document, services and renderer it points to, so it is destroyed before
    // them.
    UITLDrawableDocumentView view(services, TLRect(0, 0, 1000, 600));
    view.setPictureRenderer(&renderer);
    view.setKernelDocument(&document);
    view.prepareUI();
    view.setZoom(1.0f);
    // At 150 points a day, 200 days make 30000 before anything beside the days is added. Squeezed
    // into 300 pixels, that is over a hundred points for each pixel across.
    ASSERT_GT(view.boundsRect().width, 30000.0);
    auto preview = view.generatePreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pixelWidth(), 300);
    EXPECT_EQ(preview->pixelHeight(), 300);
    // The one bar spans the whole width in the project's colour.
    const auto& px = preview->pixels();
    // Columns near the left, in the middle and near the right. Each is searched from top to
    // bottom, so the test does not rely on the height at which the bar lands.
    for (int x : {20, 150, 280}) {
        int found = 0;
        for (int y = 0; y < 300; ++y) {
            const std::size_t at = (static_cast<std::size_t>(y) * 300 + x) * 4;
            found += std::abs(px[at] - 0.5 * 255) < 4 && std::abs(px[at + 1] - 0.2 * 255) < 4 && std::abs(px[at + 2] - 0.7 * 255) < 4;
        }
        EXPECT_GT(found, 0) << "x " << x;
    }
}

// The picture renderer set up as the program's, drawing into a pixmap:
// there every small shape goes to Qt as an image of its own.
class PixmapPictureRenderer : public ITLPictureRenderer {
public:
    // One factor for both axes is the special case of the overload below, so both take the same
    // path.
    std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scale,
                                           const std::function<void(IDrawingSurface&)>& draw) const override
    {
        return renderPicture(pixelSize, pointSize, scale, scale, draw);
    }
    std::unique_ptr<TLImage> renderPicture(TLSize pixelSize, TLSize pointSize, double scaleX, double scaleY,
                                           const std::function<void(IDrawingSurface&)>& draw) const override
    {
        const int w = static_cast<int>(pixelSize.width), h = static_cast<int>(pixelSize.height);
        QPixmap pixmap(w, h);
        // A new pixmap holds undefined pixels, so it is cleared before drawing. Transparent also
        // lets the alpha bytes show where something was painted.
        pixmap.fill(Qt::transparent);
        {
            // The painter lives in a block of its own, so it has finished with the pixmap before
            // the pixmap is read.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.scale(scaleX, scaleY);
            TLQtSurface surface(painter);
            draw(surface);
        }
        // Brings the pixels to the byte order and unmultiplied alpha that the comparison needs,
        // whatever format the pixmap uses inside.
        const QImage rgba = pixmap.toImage().convertToFormat(QImage::Format_RGBA8888);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
        // Copied row by row, so the result is tightly packed without counting on the image's own
        // line length.
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * w * 4, rgba.constScanLine(y),
                        static_cast<std::size_t>(w) * 4);
        return TLImage::imageWithPixels(w, h, std::move(pixels), static_cast<float>(pointSize.width),
                                        static_cast<float>(pointSize.height));
    }
};

// A plan of a few hundred bars stacked in many lines, so that its preview
// draws them a pixel or less high: drawn into the picture's own pixels it
// is the picture Qt's own image drawing gives, at zoom 1 and at the fit
// (every bar a footnote with its badge).
TEST(CanvasEndToEnd, PreviewOfManySmallBarsLooksAsQtDrawsIt)
{
    ensureApplication();
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 120 * kDay);
    for (int p = 0; p < 3; ++p) {
        auto* project = addProject(document, "Project " + std::to_string(p),
                                   TLColor(0.2f + 0.3f * p, 0.6f - 0.2f * p, 0.3f + 0.1f * p, 1.0f));
        for (int i = 0; i < 120; ++i) {
            // All starts fall in days 0 to 23 and items run 2 to 11 days past them, so the 120
            // items of a project overlap heavily and stack into many lines. Item 1 of project 1
            // starts at 48 % 24 = 0 and finishes on day 9.
            const int start = (i * 37 + p * 11) % 24;
            addItem(project, start, start + 2 + (i * 7) % 10, "Item " + std::to_string(i));
        }
    }
    TLFixedClock clock(kD0);
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.clock = &clock;
    TLQtPictureRenderer renderer(&images);
    PixmapPictureRenderer viaQt;
    UITLDrawableDocumentView view(services, TLRect(0, 0, 1000, 600));
    view.setKernelDocument(&document);
    view.prepareUI();
    // One view serves both renderers and both zooms. Only the renderer changes between the two
    // previews of a round, so a difference between them comes from the way the shapes are drawn.
    for (const bool footnotes : {false, true}) {
        view.setZoom(footnotes ? 40.0f : 1.0f);
        view.setPictureRenderer(&renderer);
        auto ours = view.generatePreview();
        view.setPictureRenderer(&viaQt);
        auto expected = view.generatePreview();
        ASSERT_TRUE(ours && expected);
        // The loop below indexes both pictures with one counter, so their sizes must agree before
        // it runs. The height check that follows holds once the canvas is more than 4500 points
        // high, as 30 * 300 / 4500 = 2.
        ASSERT_EQ(ours->pixels().size(), expected->pixels().size());
        // Bars less than two pixels high: what goes through small masks.
        EXPECT_LT(30.0 * 300.0 / view.boundsRect().height, 2.0);
        int worst = 0;
        long inked = 0;
        for (std::size_t i = 0; i < ours->pixels().size(); ++i) {
            // Bytes widen to int before the subtraction, so the difference can be negative until
            // abs. Alpha is compared along with the colours.
            worst = std::max(worst, std::abs(ours->pixels()[i] - expected->pixels()[i]));
            // Every fourth byte is alpha, so this counts pixels with anything painted on them. It
            // guards against two empty pictures passing as equal.
            inked += i % 4 == 3 && ours->pixels()[i] > 0;
        }
        EXPECT_GT(inked, 20000) << footnotes;
        EXPECT_LE(worst, 2) << (footnotes ? "with footnotes" : "at zoom 1");
        std::string png;
        ASSERT_TRUE(ours->saveToBuffer(png, ours->width(), ours->height()));
        std::ofstream(std::filesystem::current_path() / (footnotes ? "canvas-e2e-small-footnotes.png" : "canvas-e2e-small-bars.png"),
                      std::ios::binary)
            << png;
    }
}

}  // namespace
