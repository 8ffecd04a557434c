/*
 * Shows one composed page in a scrolled container and prints it. On first show, Form_Load restores
 * the stored window placement and composes content_ and layout_, either from pbPage or from the
 * set pbKitKey. It then hands picDoc pointers to both, and picDoc paints them. Form_Resize lays
 * out the bars and calls ScrollSetup, which either centres a small page or enables the bars; the
 * bars' handlers move picDoc through placePage. Positions are kept in twips and turned into pixels
 * only when the page is placed, and done stores the placement on close.
 */
#include "composition/frmPreview.h"

#include "composition/PreviewPrint.h"
#include "controls/isButton.h"
#include "core/Settings.h"
#include "platform/Placement.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

namespace {

// Height of the area above the page that holds the print button, pixels.
constexpr int TopAreaHeight = 44;
// Scroll values count steps of 10 twips and, like the classic scroll bar, stay within 16 bits.
constexpr int ScrollUnit = 10;
// With steps of 10 twips, this limit covers 327670 twips of scrolling; any larger range is cut to
// it.
constexpr int ScrollLimit = 32767;

// A page 3000 twips wider than the view gives a range of 0 to 300; a negative difference, for a
// smaller page, gives 0.
int scrollRange(int twips) { return std::clamp(twips / ScrollUnit, 0, ScrollLimit); }

// A file name made of the set's name, without characters a file system may refuse.
QString fileNameFor(const QString& setName) {
    QString name = setName.trimmed();
    // Slashes and control characters become underscores, so "Summer/Winter" gives
    // Summer_Winter.pdf; a blank name falls back to "clothing set.pdf".
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("clothing set") : name) + QStringLiteral(".pdf");
}

} // namespace

PreviewPageWidget::PreviewPageWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picDoc"));
    // paintEvent fills the whole rect white itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Only the pointers are kept; the caller owns the content and layout and must keep them alive
// while the widget paints.
void PreviewPageWidget::setPage(const PreviewContent* content, const PageLayout* layout) {
    content_ = content;
    layout_ = layout;
    update();
}

void PreviewPageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Only white is drawn until setPage has supplied both; the scales are pixels per twip, for
    // example 1/15 at 15 twips per pixel.
    if (content_ && layout_)
        PaintPage(painter, *content_, *layout_, font(), 1.0 / platform::TwipsPerPixelX(),
                  1.0 / platform::TwipsPerPixelY());
}

frmPreview::frmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreview"));
    setProperty("helpTopic", QStringLiteral("preview.html"));
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(false);

    isButton1 = new isButton(QStringLiteral("&Print"), QStringLiteral("print"), this);
    isButton1->setObjectName(QStringLiteral("isButton1"));
    isButton1->SetTooltip(QStringLiteral("Print"), QStringLiteral("Prints the page on the default printer"));
    // The button is placed 7 pixels below the top, and its height leaves 7 pixels below it inside
    // the top strip.
    isButton1->setGeometry(8, 7, 110, TopAreaHeight - 14);
    connect(isButton1, &QAbstractButton::clicked, this, &frmPreview::isButton1_Click);

    picCont = new QWidget(this);
    picCont->setObjectName(QStringLiteral("picCont"));
    picCont->setAutoFillBackground(true);
    picCont->setBackgroundRole(QPalette::Dark);
    // The container holds everything below the button strip; Form_Resize sets its size.
    picCont->move(0, TopAreaHeight);

    picDoc = new PreviewPageWidget(picCont);
    hs = new QScrollBar(Qt::Horizontal, picCont);
    hs->setObjectName(QStringLiteral("hs"));
    vs = new QScrollBar(Qt::Vertical, picCont);
    vs->setObjectName(QStringLiteral("vs"));
    cmdDummy = new QPushButton(picCont);
    cmdDummy->setObjectName(QStringLiteral("cmdDummy"));
    // It only fills the corner square between the two bars, so it never takes focus.
    cmdDummy->setFocusPolicy(Qt::NoFocus);
    connect(hs, &QScrollBar::valueChanged, this, &frmPreview::hs_Change);
    connect(vs, &QScrollBar::valueChanged, this, &frmPreview::vs_Change);
}

void frmPreview::setVisible(bool visible) {
    // Form_Load runs on the first showing only; each later show just clears unloaded_, so the next
    // close stores the placement again.
    if (visible && !loaded_) {
        loaded_ = true;
        Form_Load();
    }
    if (visible)
        unloaded_ = false;
    QDialog::setVisible(visible);
}

void frmPreview::Form_Load() {
    move(platform::TwipsToPixelsX(ReadSettingLong(keys::PreviewLeft)),
         platform::TwipsToPixelsY(ReadSettingLong(keys::PreviewTop)));
    resize(platform::TwipsToPixelsX(ReadSettingLong(keys::PreviewWidth)),
           platform::TwipsToPixelsY(ReadSettingLong(keys::PreviewHeight)));
    platform::KeepOnScreen(this);
    const TextMeasure measure = MeasureOn(picDoc->font(), picDoc);
    // A pbPage is composed with its own function; otherwise the set's content is loaded and laid
    // out for the screen's metrics.
    if (pbPage) {
        content_ = pbPage->content;
        layout_ = pbPage->compose(content_, measure);
    } else {
        try {
            content_ = LoadPreviewContent(pbKitKey);
        } catch (const AppError& e) {
            platform::MsgBox(e.description(), platform::vbCritical, QStringLiteral("Preview"));
        }
        layout_ = ComposePage(content_, ScreenMetrics(), measure);
    }
    // picDoc keeps pointers into these members, which live as long as the window.
    picDoc->setPage(&content_, &layout_);
    // The layout must exist first, because Form_Resize sizes and shows the bars from its extent.
    Form_Resize();
}

void frmPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmPreview::Form_Resize() {
    // A window lower than the strip gives the container a height of 0 rather than a negative one.
    picCont->setGeometry(0, TopAreaHeight, width(), std::max(0, height() - TopAreaHeight));
    const int cw = picCont->width();
    const int ch = picCont->height();
    const int barW = vs->sizeHint().width();
    const int barH = hs->sizeHint().height();
    // The vertical bar runs down the right edge and the horizontal bar along the bottom; each
    // stops short of the corner square that cmdDummy fills.
    vs->setGeometry(cw - barW, 0, barW, std::max(0, ch - barH));
    hs->setGeometry(0, ch - barH, std::max(0, cw - barW), barH);
    cmdDummy->setGeometry(cw - barW, ch - barH, barW, barH);

    const QSize page = layout_.extent;
    // A bar shows when the page is at least as large as the container in that direction, both
    // measured in twips.
    hs->setVisible(page.width() >= platform::PixelsToTwipsX(cw));
    vs->setVisible(page.height() >= platform::PixelsToTwipsY(ch));
    // The corner button covers the square the bars leave between them.
    cmdDummy->setVisible(!hs->isHidden() || !vs->isHidden());
    ScrollSetup();
}

void frmPreview::ScrollSetup() {
    const int cw = platform::PixelsToTwipsX(picCont->width());
    const int ch = platform::PixelsToTwipsY(picCont->height());
    const int barW = platform::PixelsToTwipsX(vs->width());
    const int barH = platform::PixelsToTwipsY(hs->height());
    const QSize page = layout_.extent;

    // Both bars start at 0. Their change handlers must not run here: they would move a centred
    // page back to the corner.
    const QSignalBlocker blockH(hs);
    const QSignalBlocker blockV(vs);
    hs->setValue(0);
    vs->setValue(0);

    // The page scrolls sideways when it is wider than the container less the vertical bar: a
    // 9000-twip container and a 12000-twip page give a range of 300 and a page step of 900.
    if (cw - barW < page.width()) {
        pageLeft_ = 0;
        hs->setEnabled(true);
        hs->setRange(0, scrollRange(page.width() - cw));
        hs->setSingleStep(ScrollUnit);
        hs->setPageStep(std::max(1, cw / ScrollUnit));
    } else {
        // Otherwise the page is centred in the width beside the bar: a container of 9000, a page
        // of 6000 and a bar of 255 give (9000-6000-255)/2 = 1372 twips.
        pageLeft_ = (cw - page.width() - barW) / 2;
        hs->setEnabled(false);
    }
    // The vertical test compares against the full container height; a shorter page is centred in
    // the height above the horizontal bar.
    if (page.height() > ch) {
        pageTop_ = 0;
        vs->setEnabled(true);
        vs->setRange(0, scrollRange(page.height() - ch));
        vs->setSingleStep(ScrollUnit);
        vs->setPageStep(std::max(1, ch / ScrollUnit));
    } else {
        pageTop_ = (ch - page.height() - barH) / 2;
        vs->setEnabled(false);
    }
    placePage();
}

void frmPreview::hs_Change(int value) {
    // A disabled bar means the page is centred, so the position that ScrollSetup gave it must
    // stand.
    if (!hs->isEnabled())
        return;
    // A value of 120 puts the page's left edge at -1200 twips.
    pageLeft_ = -ScrollUnit * value;
    // At the far end the page moves a further bar's width, so its right edge clears the vertical bar.
    if (value > 0 && value == hs->maximum())
        pageLeft_ -= platform::PixelsToTwipsX(vs->width());
    placePage();
}

void frmPreview::vs_Change(int value) {
    if (!vs->isEnabled())
        return;
    pageTop_ = -ScrollUnit * value;
    // At the bottom end the page moves up a further bar's height, so its lower edge clears the
    // horizontal bar.
    if (value > 0 && value == vs->maximum())
        pageTop_ -= platform::PixelsToTwipsY(hs->height());
    placePage();
}

void frmPreview::placePage() {
    // Twips become pixels only here, and the widget takes the layout's full extent; the container
    // clips the part that lies outside it.
    picDoc->setGeometry(platform::TwipsToPixelsX(pageLeft_), platform::TwipsToPixelsY(pageTop_),
                        platform::TwipsToPixelsX(layout_.extent.width()),
                        platform::TwipsToPixelsY(layout_.extent.height()));
    // Lowering the page keeps the bars and the corner button, which share picCont with it, drawn
    // on top.
    picDoc->lower();
}

// Returns the chosen PDF path, or an empty string when the user declines or cancels the file
// dialog.
QString frmPreview::pdfFileForNoPrinter() {
    const int answer = platform::MsgBox(
        QStringLiteral("No printer is installed on this computer, so the page cannot be printed.\n\n"
                       "Do you want to save the page as a PDF file instead?"),
        platform::vbYesNo | platform::vbQuestion, QStringLiteral("Print"));
    if (answer != platform::vbYes)
        return QString();
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Save;
    request.title = QStringLiteral("Save the page as a PDF file");
    request.nameFilters = {QStringLiteral("PDF files (*.pdf)")};
    request.defaultSuffix = QStringLiteral("pdf");
    // The dialog starts in the home folder, with a name built from the set's name.
    request.fileName = QDir::homePath() + QLatin1Char('/') + fileNameFor(content_.setName);
    request.parent = this;
    const platform::FileDialogResult chosen = platform::FileDialog(request);
    return chosen.files.isEmpty() ? QString() : chosen.files.first();
}

void frmPreview::isButton1_Click() {
    // With no default printer, the page can be written to a PDF file instead; an empty choice ends
    // the click with nothing printed.
    std::unique_ptr<QPrinter> printer = DefaultPrinter();
    if (!printer) {
        const QString file = pdfFileForNoPrinter();
        if (file.isEmpty())
            return;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
    }
    // The job is named after the set, or after the window title when the set has no name.
    printer->setDocName(content_.setName.isEmpty() ? windowTitle() : content_.setName);
    // The content shown on screen is what gets printed, through the page's own print function when
    // pbPage is set.
    const PrintOutcome outcome = pbPage ? pbPage->print(*printer, content_) : PrintPreviewPage(*printer, content_);
    if (!outcome.ok) {
        // The message names the file for PDF output and the printer otherwise.
        const QString where = printer->outputFormat() == QPrinter::PdfFormat
                                  ? QStringLiteral("The page could not be saved as \"%1\".").arg(printer->outputFileName())
                                  : QStringLiteral("The page could not be printed on \"%1\".").arg(printer->printerName());
        platform::MsgBox(where, platform::vbExclamation, QStringLiteral("Print"));
    }
}

void frmPreview::done(int result) {
    // Both accept and reject end in done, so the placement is stored before the dialog closes.
    Form_QueryUnload();
    QDialog::done(result);
}

void frmPreview::Form_QueryUnload() {
    // unloaded_ allows one store per showing, and a window that was never loaded has no placement
    // to keep.
    if (unloaded_ || !loaded_)
        return;
    unloaded_ = true;
    // A minimised, maximised or full-screen window leaves the previously stored placement in
    // place.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // The placement is stored in twips, the unit Form_Load reads back.
    WriteSetting(keys::PreviewTop, platform::PixelsToTwipsY(y()));
    WriteSetting(keys::PreviewLeft, platform::PixelsToTwipsX(x()));
    WriteSetting(keys::PreviewHeight, platform::PixelsToTwipsY(height()));
    WriteSetting(keys::PreviewWidth, platform::PixelsToTwipsX(width()));
}
