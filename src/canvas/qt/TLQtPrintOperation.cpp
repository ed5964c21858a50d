/*
 * Prints a document through one printing view, either after a print dialog or straight to a PDF
 * file. Both routes set up a QPrinter with configure() and end in print(), which counts the pages
 * for the printer's paper, settles which of them to draw and paints each one as a header, a footer
 * and a scaled page. Layout is worked out in points (1/72 inch) and the painter is scaled to
 * device pixels. The view holds the paper size between calls, so the pages are counted before
 * anything is drawn.
 */
#include "canvas/qt/TLQtPrintOperation.h"

#include <algorithm>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimeZone>

#include "canvas/UITLDocumentPrintingView.h"
#include "platform/TLFont.h"
#include "platform/TLTextHelpers.h"
#include "platform/TLTextStyle.h"
#include "platform/qt/TLQtSurface.h"

namespace {
// Shadows are rasterised at the device's resolution; this is plenty on
// paper and keeps a long document's PDF quick to make.
constexpr int kPdfResolution = 300;

// The whole sheet, margins included, with the orientation applied: landscape A4 gives about 842 by
// 595.
TLSize paperPoints(const QPrinter& printer)
{
    const QRectF full = printer.pageLayout().fullRect(QPageLayout::Point);
    return TLSize(full.width(), full.height());
}
}  // namespace

TLQtPrintOperation::TLQtPrintOperation(const TLPlatformServices& services, const TLQtImageCatalogue* images,
                                       TLDocument* document, float zoom, const std::string& jobTitle)
    : m_images(images), m_view(std::make_unique<UITLDocumentPrintingView>(services, TLRect(0, 0, 500, 300))),
      m_jobTitle(jobTitle)
{
    m_view->setKernelDocument(document);
    m_view->prepareUI();
    m_view->setZoom(zoom);
    m_view->setPrintJobTitle(jobTitle);
}

TLQtPrintOperation::~TLQtPrintOperation() = default;

void TLQtPrintOperation::configure(QPrinter& printer) const
{
    printer.setDocName(QString::fromStdString(m_view->printJobTitle()));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point);
    // The margins are ours to draw the header and footer in.
    printer.setFullPage(true);
}

// The paper size goes to the view before the range is asked for, and print() reads that same size
// back from the view for its layout.
int TLQtPrintOperation::pageCount(QPrinter& printer)
{
    m_view->setPaperSize(paperPoints(printer));
    UITLDocumentPrintingView::PageRange range;
    m_view->knowsPageRange(range);
    return range.length;
}

bool TLQtPrintOperation::runWithDialog(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    configure(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QString::fromStdString(m_jobTitle));
    // A document without pages still gives the dialog a valid range, 1 to 1; print() then makes no
    // sheet.
    dialog.setMinMax(1, std::max(1, pageCount(printer)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog may have changed the paper; the orientation and margins
    // stay ours.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    // print() counts the pages again, because other paper chosen in the dialog can change the
    // number shown there.
    return print(printer);
}

bool TLQtPrintOperation::printToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(kPdfResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    configure(printer);
    return print(printer);
}

bool TLQtPrintOperation::print(QPrinter& printer)
{
    m_pagesPrinted = 0;
    const int count = pageCount(printer);
    int first = 1;
    int last = count;
    // A chosen range is cut to the pages that exist: 3 to 9 of 5 pages prints 3 to 5, while 7 to 9
    // leaves first at 7 and last at 5, which counts as nothing to print. An end of 0 means up to
    // the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (count == 0 || first > last)
        return true;  // nothing to print: no sheet at all
    m_view->beginDocument();

    const TLSize paper = m_view->paperSize();
    const QRectF printable(kMargin, kMargin, paper.width - 2 * kMargin, paper.height - 2 * kMargin);
    // The smaller ratio wins, so the page fits both ways without distortion. On 842 by 595 paper
    // the printable area is 770 by 523, the ratios are 0.914 and 0.879, and the page is drawn at
    // 0.879.
    const double scale = std::min(printable.width() / paper.width, printable.height() / paper.height);
    // The day is taken in UTC from the view's clock, then written in the default locale's short
    // form.
    const QString date = QLocale().toString(
        QDateTime::fromSecsSinceEpoch(m_view->now(), QTimeZone::utc()).date(), QLocale::ShortFormat);
    const QString title = QString::fromStdString(m_jobTitle);

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Painter units become points.
    const double device = printer.resolution() / 72.0;
    const TLFont font("HelveticaNeue", 9.0);
    const TLDrawColor ink = TLDrawColor::grey(0.35);
    for (int p = first; p <= last; ++p) {
        // begin() has already opened the first sheet, so a new one is asked for only from the
        // second page on.
        if (p > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        // Scale, translation and clip are undone after each page; otherwise they would pile up
        // from sheet to sheet.
        painter.save();
        painter.scale(device, device);
        {
            TLQtSurface surface(painter, m_images);
            // Centres the 14-point line in the top margin: 18 - 7 puts it from 11 to 25. The
            // footer mirrors this at the bottom.
            const double textY = kMargin / 2 - 7;
            surface.drawText(TLTextHelpers::stringWithstring(m_jobTitle),
                             TLRect(kMargin, textY, printable.width() / 2, 14),
                             TLTextStyle{font, ink, TLTextAlignment::Left});
            surface.drawText(date.toStdU16String(), TLRect(paper.width / 2, textY, paper.width / 2 - kMargin, 14),
                             TLTextStyle{font, ink, TLTextAlignment::Right});
            // Numbers refer to the whole document, also when only a range is printed.
            const QString footer = QStringLiteral("Page %1 of %2").arg(p).arg(count);
            surface.drawText(footer.toStdU16String(),
                             TLRect(kMargin, paper.height - kMargin / 2 - 7, printable.width(), 14),
                             TLTextStyle{font, ink, TLTextAlignment::Center});
        }
        // The page, scaled uniformly into the printable area and centred
        // across it, cut at its edges.
        const double left = printable.x() + (printable.width() - paper.width * scale) / 2;
        painter.translate(left, printable.y());
        painter.scale(scale, scale);
        painter.setClipRect(QRectF(0, 0, paper.width, paper.height));
        {
            TLQtSurface surface(painter, m_images);
            m_view->setCurrentPrintPage(p);
            m_view->drawRect(surface, m_view->rectForPage(p));
        }
        painter.restore();
        ++m_pagesPrinted;
    }
    return painter.end();
}
