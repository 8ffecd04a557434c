#pragma once
// The page of a packing list, for the set preview's window and printing (composition/frmPreview,
// PreviewPrint): a bold title, the names of the trip's sets, and the garments they need, each
// once, grouped under their storage location, every line with a tick box before it.
//
// The page is a PreviewContent whose one "garment" is the tick box's picture, and a PageLayout of
// texts and of that picture placed once per line. Printed, the lines are paginated: a line never
// straddles two sheets, and a location's name never ends a sheet without a garment under it.
#include "composition/PreviewPage.h"
#include "composition/PreviewPrint.h"
#include "insights/InsightsStore.h"

#include <QList>
#include <QStringList>

class frmPreview;
class QPrinter;

struct PackingPage {
    QStringList sets;          // the trip's sets, by name
    QList<PackingItem> items;  // as InsightsStore::PackingList orders them
};

// The heading of a group: the location's name, or "No location".
QString PackingGroupTitle(const QString& location);

// The content of the page: title and the tick box's picture.
PreviewContent PackingContent(const PackingPage& page);

// Lays the page out with the given text positions and measure; sheetHeight > 0 paginates for
// sheets of that printable height (twips).
PageLayout ComposePackingPage(const PackingPage& page, const PageMetrics& metrics, const TextMeasure& measure,
                              int sheetHeight = 0);

// Prints the page on printer (set up, not yet begun) as one document of as many sheets as it needs.
PrintOutcome PrintPackingPage(QPrinter& printer, const PackingPage& page);

// Makes the preview window show and print the page (before it is shown).
void SetPackingPage(frmPreview& preview, const PackingPage& page);
