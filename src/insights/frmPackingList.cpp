/*
 * A dialog that lists the stored sets with tick boxes and turns the ticked ones into a
 * PackingPage, which it shows in a frmPreview window or prints to a PDF file. LoadContents fills
 * the list from InsightsStore::SetNames and ticks the keys found in pbSetKeys. Each list item
 * carries its set key under Qt::UserRole, and CheckedSets, CheckSet and Page read that key back.
 * Both action buttons first pass HasSets and then build the page again from the current ticks, so
 * the garments are fetched from the store on every click. An AppError is shown in a message box
 * and is not passed on.
 */
#include "insights/frmPackingList.h"

#include "composition/frmPreview.h"
#include "insights/InsightsViews.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

frmPackingList::frmPackingList(QWidget* parent) : PlacedDialog(keys::PackingList, parent) {
    setObjectName(QStringLiteral("frmPackingList"));
    setProperty("helpTopic", QStringLiteral("packing-list.html"));
    setWindowTitle(QStringLiteral("Packing list"));

    lblSets = new QLabel(QStringLiteral("Tick the &sets of the trip:"), this);
    lblSets->setObjectName(QStringLiteral("lblSets"));
    lstSets = new QListWidget(this);
    lstSets->setObjectName(QStringLiteral("lstSets"));
    lblSets->setBuddy(lstSets);

    // Auto-default is turned off so that, with cmdPreview made the default below, Enter always
    // means Preview and not whichever button has focus.
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdPreview = button(QStringLiteral("&Preview"), "cmdPreview");
    cmdPdf = button(QStringLiteral("Save as P&DF"), "cmdPdf");
    cmdClose = button(QStringLiteral("&Close"), "cmdClose");
    cmdPreview->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdPdf);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSets);
    layout->addWidget(lstSets, 1);
    layout->addLayout(buttons);

    connect(cmdPreview, &QPushButton::clicked, this, &frmPackingList::cmdPreview_Click);
    connect(cmdPdf, &QPushButton::clicked, this, &frmPackingList::cmdPdf_Click);
    // Close rejects the dialog, so it leaves nothing behind for the caller.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPackingList::LoadContents() {
    // Cleared first so that loading again does not list each set twice.
    lstSets->clear();
    try {
        // The name is what the user sees and the key is what the other methods use, so two sets
        // with the same name stay apart.
        for (const auto& [key, name] : InsightsStore::SetNames()) {
            auto* item = new QListWidgetItem(name, lstSets);
            item->setData(Qt::UserRole, key);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A key in pbSetKeys that the store does not return is skipped without notice.
            item->setCheckState(pbSetKeys.contains(key) ? Qt::Checked : Qt::Unchecked);
        }
    } catch (const AppError& e) {
        // The items added before the error stay in the list.
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
    }
}

QList<int> frmPackingList::CheckedSets() const {
    QList<int> keys;
    for (int i = 0; i < lstSets->count(); ++i)
        if (lstSets->item(i)->checkState() == Qt::Checked)
            keys.append(lstSets->item(i)->data(Qt::UserRole).toInt());
    return keys;
}

bool frmPackingList::CheckSet(int setKey, bool checked) {
    for (int i = 0; i < lstSets->count(); ++i) {
        // Only the first item with that key is changed.
        if (lstSets->item(i)->data(Qt::UserRole).toInt() == setKey) {
            lstSets->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return false;
}

PackingPage frmPackingList::Page() const {
    PackingPage page;
    // Names and keys are read in two passes over the same list, both in list order.
    for (int i = 0; i < lstSets->count(); ++i)
        if (lstSets->item(i)->checkState() == Qt::Checked)
            page.sets.append(lstSets->item(i)->text());
    // Asks the store on every call, so it can throw AppError; both callers catch it.
    page.items = InsightsStore::PackingList(CheckedSets());
    return page;
}

bool frmPackingList::HasSets() {
    if (!CheckedSets().isEmpty())
        return true;
    platform::MsgBox(QStringLiteral("Tick one or more sets first."), platform::vbInformation, windowTitle());
    return false;
}

void frmPackingList::cmdPreview_Click() {
    if (!HasSets())
        return;
    try {
        // The preview is a local modal dialog; it lives until ExecDialog returns.
        frmPreview preview(this);
        // Must be done before the window is shown.
        SetPackingPage(preview, Page());
        platform::ExecDialog(&preview);
    } catch (const AppError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
    }
}

void frmPackingList::cmdPdf_Click() {
    if (!HasSets())
        return;
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Save;
    request.title = QStringLiteral("Save the packing list as a PDF file");
    request.nameFilters = {QStringLiteral("PDF files (*.pdf)")};
    request.defaultSuffix = QStringLiteral("pdf");
    request.fileName = QDir::homePath() + QStringLiteral("/Packing list.pdf");
    request.parent = this;
    const platform::FileDialogResult chosen = platform::FileDialog(request);
    // An empty list means the user cancelled the dialog.
    if (chosen.files.isEmpty())
        return;
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen.files.first());
        printer.setDocName(QStringLiteral("Packing list"));
        // A failed print is reported through ok and not by an exception; the message names the
        // chosen file.
        if (!PrintPackingPage(printer, Page()).ok)
            platform::MsgBox(QStringLiteral("The packing list could not be saved as \"%1\".").arg(chosen.files.first()),
                             platform::vbExclamation, windowTitle());
    } catch (const AppError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
    }
}
