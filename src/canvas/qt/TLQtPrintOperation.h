#pragma once

#include <memory>
#include <string>

#include <QString>

#include "platform/TLPlatformServices.h"

class QPrinter;
class QWidget;
class TLDocument;
class TLQtImageCatalogue;
class UITLDocumentPrintingView;

// One print run of a document: landscape paper with 36-point margins, each
// page of the printing view scaled uniformly into the printable area and
// clipped to it, with a header (job title and date) and a footer ("Page n
// of m") in the margins. A document with nothing to print makes no sheet.
class TLQtPrintOperation {
public:
    static constexpr double kMargin = 36.0;

    // The printing view is built now, with the canvas's zoom.
    TLQtPrintOperation(const TLPlatformServices& services, const TLQtImageCatalogue* images, TLDocument* document,
                       float zoom, const std::string& jobTitle);
    ~TLQtPrintOperation();
    TLQtPrintOperation(const TLQtPrintOperation&) = delete;
    TLQtPrintOperation& operator=(const TLQtPrintOperation&) = delete;

    // The window's print command: the system print dialog, then the pages.
    // False when the dialog is cancelled or printing fails.
    bool runWithDialog(QWidget* parent);
    // The pages as a PDF file, with no printer involved.
    bool printToPdf(const QString& path);
    // The pages onto a printer set up by the caller (configure() first);
    // the printer's page range, when set, picks the pages.
    bool print(QPrinter& printer);
    // Landscape, 36-point margins, the job's name.
    void configure(QPrinter& printer) const;

    // Pages printed by the last print().
    int pagesPrinted() const { return m_pagesPrinted; }
    UITLDocumentPrintingView& printingView() { return *m_view; }

private:
    int pageCount(QPrinter& printer);

    const TLQtImageCatalogue* m_images;
    std::unique_ptr<UITLDocumentPrintingView> m_view;
    std::string m_jobTitle;
    int m_pagesPrinted = 0;
};
