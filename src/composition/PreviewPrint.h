#pragma once
// Printing the page of a set (PreviewPage.h) on a printer: the header at 700 twips from the top
// and left of the printable area, 12-point text, names wrapped at 7000 twips.
//
// A picture placed beyond the printable area is never lost. Where the printer takes paper of any
// size (a PDF file always does; a real printer when its driver says so), the page is made larger
// to hold it, 200 twips beyond its edge. Otherwise, or when the printer refuses the larger size,
// the page continues on further sheets: the page is cut into pieces the size of the printable
// area, row by row, and every piece that holds something is printed on a sheet of its own.
#include "composition/PreviewPage.h"

#include <QFont>
#include <functional>
#include <memory>

class QPrinter;

enum class PageGrowth {
    Auto,         // enlarge the page when the printer takes custom sizes, else further sheets
    Enlarge,      // try to enlarge the page (further sheets for what still does not fit)
    FurtherSheets // keep the printer's page size and continue on further sheets
};

struct PrintOutcome {
    bool ok = false;           // false when the printer could not be started
    int sheets = 0;            // sheets printed
    bool pageEnlarged = false; // the printer's page was made larger for the pictures
};

// The font of the printed page: the program's font at 12 points.
QFont PrintFont();

// True when the printer accepts a page size of our choosing.
bool PrinterTakesCustomSizes(const QPrinter& printer);

// Prints the page of content on printer (set up, not yet begun) as one document.
PrintOutcome PrintPreviewPage(QPrinter& printer, const PreviewContent& content,
                              PageGrowth growth = PageGrowth::Auto);

// The printable area of the printer's page, in twips.
QSize PrintableTwips(const QPrinter& printer);
// Prints a page already composed for printer (with font, as MeasureOn(font, &printer) measures)
// as one document, the page enlarged or continued on further sheets as growth says.
PrintOutcome PrintPageLayout(QPrinter& printer, const PreviewContent& content, const PageLayout& layout,
                             const QFont& font, PageGrowth growth);

// The system's default printer (the first installed printer when none is marked default); null
// when no printer is installed.
std::unique_ptr<QPrinter> DefaultPrinter();

namespace preview::testing {
// Replaces DefaultPrinter() (return null for "no printer installed"); pass {} to restore it.
void SetDefaultPrinterSource(std::function<std::unique_ptr<QPrinter>()> source);
} // namespace preview::testing
