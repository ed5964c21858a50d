// Writes the sample document of resources/samples/ with the kernel's own
// save: a small plan of three projects and its picture. The picture is
// painted here in the canvas's manner (rows, bars, day grid) without text, so
// that no font or display is needed.
//
//   quicklook_make_sample OUTPUT.tvd

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <vector>

#include "Serialization/TLImage.h"
#include "Serialization/TLSerializeContext.h"
#include "kernel/TLColor.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kStart = 1799020800;  // 2027-01-04 00:00 UTC, a Monday

// startDay counts from kStart, beginning at 0, and days includes the first day: {6, 8} covers days
// 6 to 13.
struct Bar {
    int startDay, days;
    const char* title;
};

struct Plan {
    const char* title;
    QColor colour;
    std::vector<Bar> bars;
};

// Feeds both the document and its picture, so the two agree. The latest bars end after day 22,
// inside the 24 columns that paintPicture draws; a longer bar would run off the picture.
const std::vector<Plan> kPlans = {
    {"Website", QColor(88, 156, 230), {{0, 5, "Sketches"}, {6, 8, "Build pages"}, {15, 4, "Launch"}}},
    {"Brochure", QColor(240, 150, 60), {{2, 6, "Copy"}, {9, 5, "Layout"}, {16, 6, "Print run"}}},
    {"Fair stand", QColor(110, 190, 110), {{4, 10, "Stand design"}, {15, 7, "Set-up"}}},
};

// Lengths are derived from side, so the layout scales with it. At 300 a day is 12.5 pixels wide,
// the header 36 high and each of the three rows 88 high.
QImage paintPicture(int side) {
    // Four bytes per pixel leave no padding at the row ends, which lets main copy the buffer out
    // in one piece.
    QImage image(side, side, QImage::Format_RGBA8888);
    image.fill(QColor(250, 250, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double dayWidth = side / 24.0;
    const double header = side * 0.12;
    p.fillRect(QRectF(0, 0, side, header), QColor(235, 235, 240));
    p.setPen(QPen(QColor(220, 220, 225), 1));
    for (int d = 0; d <= 24; ++d) p.drawLine(QPointF(d * dayWidth, header), QPointF(d * dayWidth, side));
    const double rowHeight = (side - header) / kPlans.size();
    for (std::size_t r = 0; r < kPlans.size(); ++r) {
        const Plan& plan = kPlans[r];
        const double top = header + r * rowHeight;
        QColor band = plan.colour;
        band.setAlpha(40);
        p.fillRect(QRectF(0, top + 2, side, rowHeight - 4), band);
        // Without this the grid's grey pen would outline the bars. The grid itself is already
        // finished by then.
        p.setPen(Qt::NoPen);
        p.setBrush(plan.colour);
        for (std::size_t b = 0; b < plan.bars.size(); ++b) {
            const Bar& bar = plan.bars[b];
            // Bars alternate between two heights within the row, so neighbours are staggered. In a
            // row of 88 they start 17.6 or 48.4 below its top and are 22 high.
            const double y = top + rowHeight * (b % 2 ? 0.55 : 0.2);
            // One pixel is taken off at both ends to leave a gap between bars: {6, 8} at 12.5 per
            // day runs from x = 76 to 174.
            QRectF rect(bar.startDay * dayWidth + 1, y, bar.days * dayWidth - 2, rowHeight * 0.25);
            p.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quicklook_make_sample OUTPUT.tvd\n");
        return 1;
    }
    TLDocument document;
    document.setStartDate(kStart);
    document.setFinishDate(kStart + 30 * kDay);
    for (const Plan& plan : kPlans) {
        auto* project = new TLProject(&document);
        document.addChild(project);
        project->setTitle(plan.title);
        project->setColor(TLColor(plan.colour.redF(), plan.colour.greenF(), plan.colour.blueF(), 1.0f));
        for (const Bar& bar : plan.bars) {
            auto* item = new TLItem(project);
            item->setStartDate(kStart + bar.startDay * kDay);
            // The finish date is the start of the last day, hence the minus one: a bar of 5 days
            // from day 0 finishes at kStart + 4 * kDay.
            item->setFinishDate(kStart + (bar.startDay + bar.days - 1) * kDay);
            item->setTitle(bar.title);
            project->addChild(item);
        }
    }

    const QImage picture = paintPicture(300);
    const auto* bits = picture.constBits();
    std::vector<std::uint8_t> rgba(bits, bits + picture.sizeInBytes());
    // The picture has 300 pixels a side but is given a size of 150 by 150, two pixels per unit.
    auto preview = TLImage::imageWithPixels(picture.width(), picture.height(), std::move(rgba), 150, 150);
    TLSerializeContext context;
    // The null test comes first, so a picture that could not be made is reported like a failed
    // save, with exit code 1.
    if (!preview || !context.saveToFile(argv[1], &document, preview.get(), true)) {
        std::fprintf(stderr, "quicklook_make_sample: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
