/*
 * Dialog for listing garments in a grid, filtered by category, location and search text, with a
 * detail pane that shows the current garment's photo, wear dates and sets. RefillList rebuilds
 * list_ from the filters, search_ and sortClause_ and then fills the grid. DataGrid1_SelChange
 * sets tekKey and fills the details, so most actions that change rows end by calling it. Load must
 * run before the dialog is shown. done() saves placement, widths and filters once per load. In
 * pick mode, set by pbSelect before loading, the chosen garments end up in pbSelectKeys and
 * pbSelectNames and the dialog is accepted.
 */
#include "catalogue/frmClothes.h"

#include "core/Boxes.h"
#include "core/FillControls.h"
#include "platform/AppError.h"
#include "catalogue/GarmentStore.h"
#include "catalogue/PhotoImport.h"
#include "catalogue/PhotoImporter.h"
#include "catalogue/SearchBox.h"
#include "catalogue/StatisticsOpener.h"
#include "catalogue/frmEdit.h"
#include "catalogue/frmPictureViewer.h"
#include "controls/FlexGrid.h"
#include "controls/PlainTextDelegate.h"
#include "controls/ImageControl.h"
#include "controls/KeyCodes.h"
#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/Settings.h"
#include "platform/Placement.h"
#include "platform/ScreenColours.h"
#include "platform/ShownDates.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "core/PhotoStore.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QUrl>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QResizeEvent>
#include <exception>

namespace {

// The text of the catch-all entry that FillLookupCombo puts in both filter combos.
const QString AllEntry = QStringLiteral("   ---- All -----");
constexpr int GridColumns = 9;
// The ninth grid column, whose header is "Cost per wear".
constexpr int kCostPerWearColumn = 8;

// Geometry in twips, in the control's container.
QRect twipsOf(const QWidget* w) {
    // Qt geometry is in pixels; the layout code works in twips, so each read goes through this
    // conversion and each write through placeTwips.
    return platform::PixelsToTwips(w->geometry());
}
void placeTwips(QWidget* w, int left, int top, int width, int height) {
    // Negative sizes become 0, because the sums in Form_Resize can go below zero in a very small
    // window.
    w->setGeometry(platform::TwipsToPixels(QRect(left, top, std::max(width, 0), std::max(height, 0))));
}
void placeTwips(QWidget* w, const QRect& r) {
    placeTwips(w, r.x(), r.y(), r.width(), r.height());
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, const char* icon) {
    auto* button = new isButton(QString::fromLatin1(text), QString::fromLatin1(icon), parent);
    button->setObjectName(QString::fromLatin1(name));
    // No button becomes the default, so Enter reaches the grid rather than pressing a button.
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QFrame* makeShape(QWidget* parent, const char* name) {
    auto* shape = new QFrame(parent);
    shape->setObjectName(QString::fromLatin1(name));
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Sunken);
    // The box frame lies over other controls and lets their mouse clicks pass through.
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

// The sort indicator's arrow: pointing up for ascending, down for descending.
QImage arrowImage(bool up, const QColor& colour) {
    // A transparent 16x16 canvas, so only the triangle shows over the header.
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The up triangle has its point at (8,3) and its base along y=13; the down triangle is the
    // same shape flipped.
    const QPolygon triangle = up ? QPolygon({QPoint(8, 3), QPoint(14, 13), QPoint(2, 13)})
                                 : QPolygon({QPoint(2, 3), QPoint(14, 3), QPoint(8, 13)});
    painter.drawPolygon(triangle);
    return image;
}

QString wearDateText(const QVariant& value) {
    const QDateTime when = value.toDateTime();
    // An invalid or null date gives an empty text, and ShowDetails leaves empty texts out of the
    // list.
    if (!when.isValid())
        return QString();
    return platform::ShownDate(when.date());
}

// The local files and folders a drag or the clipboard carries.
QStringList localPaths(const QMimeData* data) {
    QStringList paths;
    // Non-local URLs are dropped, so a web link gives an empty list and counts as carrying no
    // file.
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

// The longest list of refused files one message shows.
constexpr int kRefusedShown = 15;

} // namespace

// All positions below are in twips, in the coordinates of each control's parent; Form_Resize later
// stretches the grid, the lower frame and the lists.
frmClothes::frmClothes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmClothes"));
    setProperty("helpTopic", QStringLiteral("clothes.html"));
    setWindowTitle(QStringLiteral("Clothes"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    cmdNew = makeButton(this, "cmdNew", "&New", "new");
    cmdEditC = makeButton(this, "cmdEditC", "&Edit", "edit");
    cmdDelete = makeButton(this, "cmdDelete", "&Delete", "delete");
    cmdImage = makeButton(this, "cmdImage", "&Photo", "photo");
    cmdSelect = makeButton(this, "cmdSelect", "&Select", "select");
    cmdHelp = makeButton(this, "cmdHelp", "&Help", "help");
    cmdSelect0 = makeButton(this, "cmdSelect0", "&Close", "close");
    cmdNewPhotos = makeButton(this, "cmdNewPhotos", "Im&port", "");
    cmdNewPhotos->setToolTip(QStringLiteral("New garments from photos: several files, a folder or a pasted picture "
                                            "(photo files can also be dropped on this window)"));
    // Import opens this menu instead of acting itself; each entry leads to ImportPhotos or
    // ImportPicture.
    auto* importMenu = new QMenu(cmdNewPhotos);
    importMenu->setObjectName(QStringLiteral("importMenu"));
    mnuPhotoFiles = importMenu->addAction(QStringLiteral("Photo &files..."));
    mnuPhotoFiles->setObjectName(QStringLiteral("mnuPhotoFiles"));
    mnuPhotoFolder = importMenu->addAction(QStringLiteral("A f&older of photos..."));
    mnuPhotoFolder->setObjectName(QStringLiteral("mnuPhotoFolder"));
    mnuPastePicture = importMenu->addAction(QStringLiteral("&Paste picture"));
    mnuPastePicture->setObjectName(QStringLiteral("mnuPastePicture"));
    mnuPastePicture->setShortcut(QKeySequence::Paste);
    mnuPastePicture->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog makes its Paste shortcut work anywhere in the window, not
    // only while the menu is open.
    addAction(mnuPastePicture);
    cmdNewPhotos->setMenu(importMenu);
    placeTwips(cmdNew, 50, 100, 1000, 400);
    placeTwips(cmdEditC, 1080, 100, 1000, 400);
    placeTwips(cmdDelete, 2110, 100, 1000, 400);
    placeTwips(cmdImage, 3140, 100, 1000, 400);
    placeTwips(cmdSelect, 50, 600, 1000, 400);
    placeTwips(cmdHelp, 2110, 600, 1000, 400);
    placeTwips(cmdSelect0, 3140, 600, 1000, 400);
    placeTwips(cmdNewPhotos, 1080, 600, 1000, 400);

    // The search box under the buttons, the statistics beside it when they can be shown.
    txtSearch = new SearchBox(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Garments whose name, category, location or comments hold this text "
                                         "(Ctrl+F; Escape empties it)"));
    cmdStatistics = makeButton(this, "cmdStatistics", "S&tatistics", "");
    // An empty std::function converts to false, so the button stays hidden when no opener was
    // installed.
    const bool statistics = static_cast<bool>(StatisticsOpenerInUse());
    cmdStatistics->setVisible(statistics);
    // Without the button, the box widens from 3060 to 4090 so that it ends at 4140, where the
    // button's right edge would be (3140 + 1000).
    placeTwips(txtSearch, 50, 1170, statistics ? 3060 : 4090, 360);
    placeTwips(cmdStatistics, 3140, 1150, 1000, 400);
    mnuFind = new QAction(QStringLiteral("Search"), this);
    mnuFind->setObjectName(QStringLiteral("mnuFind"));
    mnuFind->setShortcut(QKeySequence::Find);
    mnuFind->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuFind);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // 4200 is the filter frame's left edge in a narrow window; Form_Resize moves it to the right
    // edge when there is room.
    placeTwips(Frame1, 4200, 30, 4400, 1080);
    Shape2 = makeShape(Frame1, "Shape2");
    placeTwips(Shape2, 5, 5, 4390, 1070);
    Label4 = makeLabel(Frame1, "Label4", "Show only for");
    placeTwips(Label4, 120, 60, 4100, 270);
    Label1 = makeLabel(Frame1, "Label1", "Category");
    placeTwips(Label1, 120, 360, 1100, 300);
    cmbCategory = new QComboBox(Frame1);
    cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    placeTwips(cmbCategory, 1250, 330, 3000, 330);
    Label2 = makeLabel(Frame1, "Label2", "Location");
    placeTwips(Label2, 120, 720, 1100, 300);
    cmbLocation = new QComboBox(Frame1);
    cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    placeTwips(cmbLocation, 1250, 690, 3000, 330);

    DataGrid1 = new FlexGrid(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // Its size here is replaced on the first Form_Resize, which fills the width and gives the grid
    // half of the height below its top.
    placeTwips(DataGrid1, 50, 1620, 9550, 2800);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    placeTwips(Frame2, 50, 4050, 9550, 3000);
    Shape1 = makeShape(Frame2, "Shape1");
    lblName = makeLabel(Frame2, "lblName", "");
    QFont bold = lblName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblName->setFont(bold);
    placeTwips(lblName, 150, 100, 9000, 330);
    Picture1 = new QFrame(Frame2);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    placeTwips(Picture1, 150, 480, 2700, 2400);
    picDoc = new QWidget(Picture1);
    picDoc->setObjectName(QStringLiteral("picDoc"));
    picDoc->setAutoFillBackground(true);
    picDoc->setBackgroundRole(QPalette::Base);
    picImage[0] = new ImageControl(Picture1);
    picImage[0]->setObjectName(QStringLiteral("picImage0"));
    // A double click on the photo shows it at full size.
    picImage[0]->installEventFilter(this);
    // picDoc covers Picture1 behind the photo, so a double click beside a smaller photo also opens
    // the viewer.
    picDoc->installEventFilter(this);
    Label5 = makeLabel(Frame2, "Label5", "When dressed");
    placeTwips(Label5, 3000, 480, 2000, 270);
    lstDressed = new QListWidget(Frame2);
    lstDressed->setObjectName(QStringLiteral("lstDressed"));
    placeTwips(lstDressed, 3000, 750, 2000, 2000);
    // One line per entry: the list lays out without measuring every entry on each selection.
    lstDressed->setUniformItemSizes(true);
    lstDressed->setItemDelegate(new PlainTextDelegate(lstDressed));
    Label3 = makeLabel(Frame2, "Label3", "Using in sets");
    placeTwips(Label3, 5150, 480, 2500, 270);
    lstUsing = new QListWidget(Frame2);
    lstUsing->setObjectName(QStringLiteral("lstUsing"));
    placeTwips(lstUsing, 5150, 750, 2500, 2000);
    lstUsing->setUniformItemSizes(true);
    lstUsing->setItemDelegate(new PlainTextDelegate(lstUsing));

    pctSort = new QWidget(this);
    pctSort->setObjectName(QStringLiteral("pctSort"));
    // The sort arrow lies over the grid header and passes clicks through to it, so a column can be
    // sorted again through the arrow.
    pctSort->setAttribute(Qt::WA_TransparentForMouseEvents);
    pctSort->hide();
    imgAsc = new ImageControl(pctSort);
    imgAsc->setObjectName(QStringLiteral("imgAsc"));
    imgAsc->SetStretch(true);
    // The colour is taken against the button role because the arrow is drawn over the header.
    const QColor arrowColour = platform::SymbolColour(palette(), QPalette::Button); // over the header
    imgAsc->SetPicture(arrowImage(true, arrowColour));
    imgDesc = new ImageControl(pctSort);
    imgDesc->setObjectName(QStringLiteral("imgDesc"));
    imgDesc->SetStretch(true);
    imgDesc->SetPicture(arrowImage(false, arrowColour));

    // The tab order follows the eye: the buttons, the filters, the list.
    setTabOrder(cmdNew, cmdEditC);
    setTabOrder(cmdEditC, cmdDelete);
    setTabOrder(cmdDelete, cmdImage);
    setTabOrder(cmdImage, cmdSelect);
    setTabOrder(cmdSelect, cmdNewPhotos);
    setTabOrder(cmdNewPhotos, cmdHelp);
    setTabOrder(cmdHelp, cmdSelect0);
    setTabOrder(cmdSelect0, cmbCategory);
    setTabOrder(cmbCategory, cmbLocation);
    setTabOrder(cmbLocation, txtSearch);
    setTabOrder(txtSearch, cmdStatistics);
    setTabOrder(cmdStatistics, DataGrid1);
    setTabOrder(DataGrid1, lstDressed);
    setTabOrder(lstDressed, lstUsing);

    // activated fires only on a user's choice, so the setCurrentIndex calls in Form_Load,
    // ShowGarmentRow and FollowEditedGarment do not refill the list twice.
    connect(cmbCategory, &QComboBox::activated, this, &frmClothes::cmbCategory_Click);
    connect(cmbLocation, &QComboBox::activated, this, &frmClothes::cmbLocation_Click);
    connect(DataGrid1, &FlexGrid::SelChange, this, &frmClothes::DataGrid1_SelChange);
    connect(DataGrid1, &FlexGrid::MouseDown, this, &frmClothes::DataGrid1_MouseDown);
    connect(DataGrid1, &FlexGrid::DblClick, this, &frmClothes::DataGrid1_DblClick);
    connect(DataGrid1, &FlexGrid::KeyDown, this, &frmClothes::DataGrid1_KeyDown);
    connect(cmdNew, &QPushButton::clicked, this, &frmClothes::cmdNew_Click);
    connect(cmdEditC, &QPushButton::clicked, this, &frmClothes::cmdEditC_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClothes::cmdDelete_Click);
    connect(cmdImage, &QPushButton::clicked, this, &frmClothes::cmdImage_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmClothes::cmdSelect_Click);
    connect(cmdSelect0, &QPushButton::clicked, this, &frmClothes::cmdSelect0_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmClothes::cmdHelp_Click);
    connect(mnuPhotoFiles, &QAction::triggered, this, &frmClothes::mnuPhotoFiles_Click);
    connect(mnuPhotoFolder, &QAction::triggered, this, &frmClothes::mnuPhotoFolder_Click);
    connect(mnuPastePicture, &QAction::triggered, this, &frmClothes::mnuPastePicture_Click);
    connect(txtSearch, &SearchBox::Search, this, &frmClothes::txtSearch_Change);
    // Enter hands the keys to the list.
    connect(txtSearch, &SearchBox::Entered, DataGrid1, [this] { DataGrid1->setFocus(Qt::OtherFocusReason); });
    connect(mnuFind, &QAction::triggered, this, &frmClothes::mnuFind_Click);
    connect(cmdStatistics, &QPushButton::clicked, this, &frmClothes::cmdStatistics_Click);
    // Files and pictures dropped anywhere on the dialog reach dragEnterEvent and dropEvent.
    setAcceptDrops(true);

    // A starting size only: Form_Load replaces it with the saved one.
    resize(platform::TwipsToPixelsX(9750), platform::TwipsToPixelsY(7200));
}

frmClothes::~frmClothes() = default;

void frmClothes::Load() {
    // loaded_ makes Form_Load run once per showing; done() clears it so the next ShowModal loads
    // the dialog again.
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

int frmClothes::ShowModal() {
    Load();
    return platform::ExecDialog(this);
}

bool frmClothes::PickMode() const {
    // isHidden tells whether the button was hidden, which holds even before the dialog is shown,
    // when isVisible would still be false.
    return !cmdSelect->isHidden();
}

int frmClothes::CurrentKey() const {
    const int row = DataGrid1->Row();
    // Row 0 is the header; column 0 holds the garment key.
    return row >= 1 ? ToLong(DataGrid1->TextMatrix(row, 0)) : 0;
}

void frmClothes::ShowError(const QString& description) {
    platform::MsgBox(description);
}

void frmClothes::Form_Load() {
    try {
        // The saved placement is in twips; KeepOnScreen then brings the window back onto the
        // screen when those values point elsewhere.
        move(platform::TwipsToPixelsX(ReadSettingLong(keys::ClothLeft)),
             platform::TwipsToPixelsY(ReadSettingLong(keys::ClothTop)));
        resize(platform::TwipsToPixelsX(ReadSettingLong(keys::ClothWidth)),
               platform::TwipsToPixelsY(ReadSettingLong(keys::ClothHeight)));
        platform::KeepOnScreen(this);
        FillFilterCombos();
        cmdSelect->setVisible(pbSelect);
        // Picking takes several garments at once, chosen with Ctrl and Shift.
        DataGrid1->setSelectionMode(pbSelect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
        // The state of a previous showing is dropped: picks, sort, sort arrow and search all start
        // empty.
        pbSelectKeys.clear();
        pbSelectNames.clear();
        sortDirection_.clear();
        sortClause_.clear();
        pctSort->hide();
        ClearSearch();

        // The saved list positions; one beyond the list leaves that combo without a selection, which
        // is no filter. The list is then filled once, with the counts, whatever was restored.
        const int category = ReadSettingLong(keys::ClothCategory);
        // Out-of-range values become -1: with 5 entries a saved 7 gives -1, which ComboItemKey
        // turns into no filter, and so does the -1 that Form_QueryUnload saves for an empty combo.
        cmbCategory->setCurrentIndex(category >= 0 && category < cmbCategory->count() ? category : -1);
        const int location = ReadSettingLong(keys::ClothLocation);
        cmbLocation->setCurrentIndex(location >= 0 && location < cmbLocation->count() ? location : -1);
        RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
        // pbShowKey, when above 0, selects that garment, clearing the filters if they hide it.
        ShowGarmentRow(pbShowKey);

        // The top of the first data row is the header's height; DataGrid1_MouseDown takes presses
        // above it as header presses.
        headerHeight_ = DataGrid1->RowPos(1);
        Form_Resize();
        // Fills the detail pane for the row selected after the fill.
        DataGrid1_SelChange();
        ApplyCaptions();
        // Keys go to the list first, so Enter picks the highlighted garment rather than pressing New.
        DataGrid1->setFocus();
    } catch (const std::exception& e) {
        // The form's name is appended so the message tells where the failure came from.
        ShowError(ErrorText(e) + QStringLiteral(" ") + objectName());
    }
}

int frmClothes::RowOfKey(int garmentKey) const {
    // A linear scan over the data rows from 1; -1 means the key is not in the list.
    for (int row = 1; row < DataGrid1->Rows(); ++row)
        if (ToLong(DataGrid1->TextMatrix(row, 0)) == garmentKey)
            return row;
    return -1;
}

void frmClothes::ShowGarmentRow(int garmentKey) {
    if (garmentKey <= 0)
        return;
    int row = RowOfKey(garmentKey);
    if (row < 0) {
        // A filter or the search hides the garment: the list shows every garment instead.
        cmbCategory->setCurrentIndex(-1);
        cmbLocation->setCurrentIndex(-1);
        ClearSearch();
        RefillList(0, 0);
        row = RowOfKey(garmentKey);
    }
    // Row 0 is never taken: a key that is still absent after the refill leaves the selection as it
    // is.
    if (row > 0) {
        DataGrid1->SetRow(row);
        DataGrid1->SetTopRow(row);
    }
}

// Each number picks a caption for the control, through ApplyCaption.
void frmClothes::ApplyCaptions() {
    ApplyCaption(cmdNew, 13);
    ApplyCaption(cmdEditC, 1);
    ApplyCaption(cmdDelete, 2);
    ApplyCaption(cmdSelect, 14);
    ApplyCaption(Label4, 5);
    ApplyCaption(Label1, 15);
    ApplyCaption(Label2, 16);
    ApplyCaption(cmdHelp, 4);
    ApplyCaption(Label5, 12);
    ApplyCaption(Label3, 22);
    ApplyCaption(this, 25);
}

void frmClothes::FillFilterCombos() {
    FillLookupCombo(cmbCategory, QStringLiteral("Category"), QStringLiteral("Category"), AllEntry, QString());
    FillLookupCombo(cmbLocation, QStringLiteral("Location"), QStringLiteral("Location"), AllEntry, QString());
}

void frmClothes::RefillList(int categoryKey, int locationKey) {
    // The query takes the combo keys and search_; the sort is applied after opening, so
    // sortClause_ survives every refill.
    const QString sql = GarmentStore::ListQuery(categoryKey, locationKey, search_);
    if (list_.IsOpen())
        list_.Close();
    // The list's figures are prepared before the query that reads them is opened.
    GarmentStore::PrepareListFigures();
    OpenRecordset(list_, sql);
    list_.SetSort(sortClause_);
    // The grid always has one data row: a blank record that is never saved.
    if (list_.RecordCount() == 0)
        list_.AddNew();
    FillListGrid();
    // Names are emptied first, so grid columns past the record's fields have none, and
    // DataGrid1_MouseDown will not sort by them.
    fieldNames_.fill(QString());
    for (int i = 0; i < list_.FieldCount() && i < int(fieldNames_.size()); ++i)
        fieldNames_[size_t(i)] = list_.FieldName(i);
    SetGridHeaders();
}

void frmClothes::FillListGrid() {
    // Cost per wear to two decimals, empty when there is none (the grid shows a missing number as 0).
    FillGrid(list_, DataGrid1, false, {{kCostPerWearColumn, [](const QVariant& value) {
                                            return IsNull(value) ? QString()
                                                                 : QString::number(ToDouble(value), 'f', 2);
                                        }}});
    if (list_.RecordCount() > 0)
        list_.MoveFirst();
}

void frmClothes::SetGridHeaders() {
    // -1 keeps the built-in text; any other number is a caption, with the built-in text used when
    // that caption is missing.
    static const std::array<std::pair<int, const char*>, GridColumns> headers = {
        {{-1, "No."}, {25, "Clothes"}, {15, "Category"}, {16, "Location"}, {27, "worn"}, {26, "Sets"},
         {-1, "Last worn"}, {-1, "Days worn"}, {-1, "Cost per wear"}}};
    // The grid gains columns up to 9 but never loses any.
    if (DataGrid1->Cols() < GridColumns)
        DataGrid1->SetCols(GridColumns);
    for (int i = 0; i < GridColumns; ++i) {
        const auto& [caption, text] = headers[size_t(i)];
        const QString builtIn = QString::fromLatin1(text);
        DataGrid1->SetTextMatrix(0, i, caption < 0 ? builtIn : CaptionOr(caption, builtIn));
        // Widths come from settings each time, so WriteColumnWidths must run before this whenever
        // the user's widths are to be kept.
        DataGrid1->SetColWidth(i, ReadSettingLong(keys::ClothGridCol(i)));
    }
}

void frmClothes::WriteColumnWidths() {
    for (int i = 0; i < GridColumns; ++i)
        WriteSetting(keys::ClothGridCol(i), DataGrid1->ColWidth(i));
}

void frmClothes::cmbCategory_Click() {
    try {
        // Both combos always apply together; the new list starts unsorted only if sortClause_ is
        // empty.
        RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::cmbLocation_Click() {
    // A location choice refills exactly as a category choice does.
    cmbCategory_Click();
}

// ---- search ----

// The list follows the search; the garment shown stays current while the list holds it.
void frmClothes::txtSearch_Change(const QString& text) {
    try {
        search_ = text;
        // tekKey is the garment in the detail pane, kept while RefillList rebuilds the grid.
        const int shown = tekKey;
        RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
        const int row = RowOfKey(shown);
        if (row > 0) {
            DataGrid1->SetRow(row);
            DataGrid1->SetRowSel(row);
        }
        // When the shown garment is still in the list and current, the pane is left alone and its
        // photo is not read again; otherwise the pane follows the new current row.
        if (row <= 0 || CurrentKey() != tekKey)
            DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

bool frmClothes::ClearSearch() {
    // Both are checked because the box may hold text that has not yet been reported after the
    // pause.
    const bool searched = !search_.isEmpty() || !txtSearch->text().isEmpty();
    // Reset emits no Search, so search_ is cleared here directly.
    txtSearch->Reset();
    search_.clear();
    return searched;
}

void frmClothes::ShowDespiteSearch(int garmentKey) {
    // The list is refilled only when the garment is missing and a search was active; the filters
    // stay, so a garment they hide stays hidden.
    if (garmentKey <= 0 || RowOfKey(garmentKey) > 0 || !ClearSearch())
        return;
    RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
}

void frmClothes::mnuFind_Click() {
    txtSearch->TakeFocus();
}

void frmClothes::cmdStatistics_Click() {
    const StatisticsOpener& opener = StatisticsOpenerInUse();
    if (!opener)
        return;
    try {
        // The opener runs modally; its result is a garment key, and 0 or less means the user
        // picked none.
        const int key = opener(this);
        if (key <= 0)
            return;
        // ShowGarmentRow may clear filters and search to find the garment; the pane then follows
        // the row.
        ShowGarmentRow(key);
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::DataGrid1_SelChange() {
    const int row = DataGrid1->Row();
    // No data row is current, so tekKey and the pane keep their old values.
    if (row < 1)
        return;
    // tekKey is updated even when ShowDetails then fails, so it always names the row that was
    // selected.
    tekKey = ToLong(DataGrid1->TextMatrix(row, 0));
    try {
        ShowDetails(tekKey);
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::ShowDetails(int key) {
    // Everything is cleared first, so a key of 0 (the blank record) leaves an empty pane.
    picImage[0]->ClearPicture();
    lstDressed->clear();
    lstUsing->clear();
    if (key <= 0) {
        lblName->clear();
        return;
    }
    // The photo is read once, here where it is shown; the list's rows never hold it.
    const GarmentStore::NameAndPhoto garment = GarmentStore::PhotoOf(key);
    lblName->setText(garment.name);
    const QRect box = twipsOf(Picture1);
    // The photo decodes while the wear dates and sets are read.
    PendingPhoto photo(picImage[0], garment.photo, box.height(), box.width());
    QString previous;
    QStringList dates;
    for (const QVariant& date : GarmentStore::WearDates(key)) {
        const QString text = wearDateText(date);
        // Two wears on one day are one date in the list.
        if (!text.isEmpty() && text != previous)
            dates << text;
        previous = text;
    }
    lstDressed->addItems(dates);
    lstUsing->addItems(GarmentStore::SetNames(key));
    // The decoded photo goes into the control only after the lists are filled.
    photo.Show(picImage[0]);
}

void frmClothes::DataGrid1_MouseDown(int button, int, int x, int y) {
    // Only left presses in the header sort; presses at or below the first data row's top are
    // ignored.
    if (button == controls::vbRightButton || y >= headerHeight_)
        return;
    int col = -1;
    for (int i = 0; i < GridColumns; ++i) {
        const int left = DataGrid1->ColPos(i);
        // Strict bounds: a press exactly on a column border falls in no column.
        if (left < x && x < left + DataGrid1->ColWidth(i)) {
            col = i;
            break;
        }
    }
    // A press right of the last column sorts nothing.
    if (col < 0 || fieldNames_[size_t(col)].isEmpty())
        return;
    try {
        // The arrow's side is the header row's height less 20, but at least 15: a 300-high header
        // gives 280.
        const int side = std::max(DataGrid1->RowHeight(0) - 20, 15);
        imgAsc->Move(0, 0, side, side);
        imgDesc->Move(0, 0, side, side);
        // The direction alternates on every header press, whatever column was pressed; the first
        // press gives ascending.
        if (sortDirection_ != QLatin1String("asc")) {
            sortDirection_ = QStringLiteral("asc");
            imgAsc->show();
            imgDesc->hide();
        } else {
            sortDirection_ = QStringLiteral("desc");
            imgDesc->show();
            imgAsc->hide();
        }
        // Saves the current widths, because SetGridHeaders below reads them back from settings.
        WriteColumnWidths();

        // Redraw is off while the grid is cleared and refilled, so the empty grid never shows.
        DataGrid1->SetRedraw(false);
        list_.SetSort(fieldNames_[size_t(col)] + QLatin1Char(' ') + sortDirection_);
        // The recordset's own form of the clause is kept, for RefillList to apply it again.
        sortClause_ = list_.Sort();
        const QRect grid = twipsOf(DataGrid1);
        placeTwips(pctSort, 0, grid.top() + 15, side, side);
        DataGrid1->Clear();
        FillListGrid();
        // After sorting, row 1 is selected across columns 1 to the last, and the pane follows it.
        DataGrid1->SetRow(1);
        DataGrid1->SetCol(1);
        DataGrid1->SetRowSel(1);
        DataGrid1->SetColSel(DataGrid1->Cols() - 1);
        SetGridHeaders();
        DataGrid1->SetRedraw(true);
        // The arrow is placed inside the sorted column's header at its right edge: the grid's left
        // edge plus the column's right edge, less the arrow's side.
        placeTwips(pctSort, grid.left() + DataGrid1->ColPos(col) + DataGrid1->ColWidth(col) - side,
                   grid.top() + 15, side, side);
        pctSort->show();
        pctSort->raise();
        // The detail pane follows the row now selected.
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        // Redraw is turned back on, so a failed sort does not leave the grid frozen.
        DataGrid1->SetRedraw(true);
        ShowError(ErrorText(e));
    }
}

void frmClothes::DataGrid1_DblClick() {
    // In pick mode a double click picks the row; otherwise it opens the editor.
    if (PickMode())
        PickCurrentRow();
    else
        cmdEditC_Click();
}

void frmClothes::DataGrid1_KeyDown(int keyCode, int) {
    // Enter picks only in pick mode; otherwise the grid handles it.
    if (keyCode == controls::vbKeyReturn && PickMode())
        PickCurrentRow();
}

void frmClothes::cmdSelect_Click() {
    PickCurrentRow();
}

void frmClothes::PickCurrentRow() {
    const int row = DataGrid1->Row();
    if (row < 1)
        return;
    pbSelectKey = ToLong(DataGrid1->TextMatrix(row, 0));
    // The current row sets the single pick; the lists below hold the whole selection.
    pbDescription = DataGrid1->TextMatrix(row, 1);
    QList<int> rows;
    for (const QModelIndex& index : DataGrid1->selectionModel()->selectedRows())
        rows << index.row() + 1;
    if (rows.isEmpty())
        rows << row;
    // Sorting gives the picks in list order, not in the order they were clicked.
    std::sort(rows.begin(), rows.end());
    pbSelectKeys.clear();
    pbSelectNames.clear();
    for (const int r : rows) {
        const int key = ToLong(DataGrid1->TextMatrix(r, 0));
        // Rows with key 0, such as the blank record, are left out of the picks.
        if (key > 0) {
            pbSelectKeys << key;
            pbSelectNames << DataGrid1->TextMatrix(r, 1);
        }
    }
    // accept() goes through done(), which saves the settings.
    accept();
}

void frmClothes::cmdSelect0_Click() {
    reject();
}

void frmClothes::cmdHelp_Click() {
    platform::ShowHelp(QStringLiteral("clothes.html"));
}

void frmClothes::FollowEditedGarment(bool categoryFiltered, bool locationFiltered, int categoryKey,
                                     int locationKey) {
    // The combos are filled again, since the editor may have added a category or location.
    FillFilterCombos();
    cmbCategory->setCurrentIndex(cmbCategory->count() > 0 ? 0 : -1);
    cmbLocation->setCurrentIndex(cmbLocation->count() > 0 ? 0 : -1);
    // A filter that was set follows the garment's new value: with Category filtered on 3 and the
    // garment moved to 5, the combo now shows 5.
    if (categoryFiltered)
        SelectComboItem(cmbCategory, categoryKey);
    if (locationFiltered)
        SelectComboItem(cmbLocation, locationKey);
    RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
}

void frmClothes::cmdNew_Click() {
    NewGarment(QString());
}

void frmClothes::NewGarment(const QString& photoFile) {
    const int row = DataGrid1->Row();
    // The grid always has a data row, even if only the blank record, so this check passes whenever
    // the list has loaded.
    if (row < 1)
        return;
    const int category = ComboItemKey(cmbCategory);
    const int location = ComboItemKey(cmbLocation);
    frmEdit editor(this);
    editor.pbNew = true;
    editor.pbRegim = QStringLiteral("Cloth");
    // The current filters are the new garment's defaults; the editor hands back the chosen values
    // in these same fields.
    editor.pbCategory = category;
    editor.pbLocation = location;
    editor.pbPhotoFile = photoFile;
    editor.ShowModal();
    // A cancelled editor changes nothing, so the list is not refilled.
    if (!editor.pbOk)
        return;
    try {
        // A key above 0 means that combo was filtering.
        FollowEditedGarment(category > 0, location > 0, editor.pbCategory, editor.pbLocation);
        ShowDespiteSearch(editor.pbKey);
        if (editor.pbKey <= 0) {
            // Without a new key, the selection goes back to the earlier row if the list is still
            // that long.
            if (row < DataGrid1->Rows())
                DataGrid1->SetRow(row);
        } else {
            for (int r = 1; r < DataGrid1->Rows(); ++r) {
                if (ToLong(DataGrid1->TextMatrix(r, 0)) == editor.pbKey) {
                    DataGrid1->SetRow(r);
                    DataGrid1->SetRowSel(r);
                    DataGrid1->SetTopRow(r);
                    break;
                }
            }
        }
        // The pane shows whichever row is now current.
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::cmdEditC_Click() {
    const int row = DataGrid1->Row();
    const int key = CurrentKey();
    if (row < 1 || key < 1)
        return;
    // The first visible row is kept so that the scroll position comes back after the refill.
    const int topRow = DataGrid1->TopRow();
    const int category = ComboItemKey(cmbCategory);
    const int location = ComboItemKey(cmbLocation);
    frmEdit editor(this);
    editor.pbNew = false;
    editor.pbRegim = QStringLiteral("Cloth");
    editor.pbKey = key;
    editor.ShowModal();
    if (!editor.pbOk)
        return;
    try {
        FollowEditedGarment(category > 0, location > 0, editor.pbCategory, editor.pbLocation);
        // With a search the row numbers change, so the garment is found by its key rather than by
        // its old row.
        if (!search_.isEmpty()) {
            // The search's rows move with what was edited: the garment itself stays current, shown
            // even when it no longer matches.
            ShowDespiteSearch(key);
            const int edited = RowOfKey(key);
            if (edited > 0) {
                DataGrid1->SetRow(edited);
                DataGrid1->SetRowSel(edited);
            }
        } else if (row < DataGrid1->Rows()) {
            DataGrid1->SetRow(row);
            // The old top row is kept when it still exists; otherwise the edited row is scrolled
            // to the top.
            DataGrid1->SetTopRow(topRow < DataGrid1->Rows() ? topRow : row);
        }
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::cmdDelete_Click() {
    int row = DataGrid1->Row();
    const int key = CurrentKey();
    if (row < 1 || key <= 0)
        return;
    QString question = CaptionOr(37, QStringLiteral("Are you sure you want to delete this record?"));
    try {
        const GarmentStore::Usage usage = GarmentStore::UsageOf(key);
        // An example: 1 set and 3 days worn reads "used in 1 clothing set, worn on 3 days. It will
        // be removed from that set."
        if (usage.sets > 0)
            question += QStringLiteral("\n\nThis garment is used in %1 clothing %2, worn on %3 %4. It will be "
                                       "removed from %5.")
                            .arg(usage.sets)
                            .arg(usage.sets == 1 ? QStringLiteral("set") : QStringLiteral("sets"))
                            .arg(usage.daysWorn)
                            .arg(usage.daysWorn == 1 ? QStringLiteral("day") : QStringLiteral("days"))
                            .arg(usage.sets == 1 ? QStringLiteral("that set") : QStringLiteral("those sets"));
    } catch (const std::exception& e) {
        // If the usage cannot be read, nothing is asked and nothing is deleted.
        ShowError(ErrorText(e));
        return;
    }
    // The dialog's title is caption 2, the same as the Delete button's, with a built-in fallback.
    if (!AskYesNo(question, CaptionOr(2, QStringLiteral("Delete garment"))))
        return;
    try {
        // The last row is about to go, so the selection steps up one: with data rows 1 to 9,
        // deleting row 9 selects row 8.
        if (row == DataGrid1->Rows() - 1)
            --row;
        // The garment goes with its places in the sets, or not at all.
        GarmentStore::Remove(key);
        RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
        // After the refill the row may be past the end, so it is selected only while it is still
        // within the grid.
        if (row > 0 && row < DataGrid1->Rows()) {
            DataGrid1->SetRow(row);
            DataGrid1->SetTopRow(row);
        }
        DataGrid1_SelChange();
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::cmdImage_Click() {
    try {
        // The chosen path stays in imageFile_; an empty one means the dialog was cancelled.
        imageFile_ = ChoosePictureFile(this);
        if (imageFile_.isEmpty())
            return;
        // Only shown: the stored photo is unchanged and comes back with the next selection.
        const QRect box = twipsOf(Picture1);
        LoadPictureFit(picImage[0], imageFile_, box.height(), box.width());
    } catch (const std::exception& e) {
        // Puts back the cursor that the photo load may have left set.
        unsetCursor();
        platform::MsgBox(ErrorText(e), platform::vbOKOnly, QStringLiteral("Error Message"));
    }
}

void frmClothes::mnuPhotoFiles_Click() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Open;
    request.title = QStringLiteral("Photos of new garments");
    request.nameFilters = {QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.tif *.tiff *.ico)"),
                           QStringLiteral("All files (*)")};
    request.multiSelect = true;
    request.parent = this;
    // Cancelling gives an empty list, and nothing is imported.
    const QStringList files = platform::FileDialog(request).files;
    if (!files.isEmpty())
        ImportPhotos(files);
}

void frmClothes::mnuPhotoFolder_Click() {
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Folder;
    request.title = QStringLiteral("A folder of photos of new garments");
    request.parent = this;
    // In folder mode the list holds the chosen folder; PhotoImporter::PictureFiles then finds the
    // pictures in it.
    const QStringList folders = platform::FileDialog(request).files;
    if (!folders.isEmpty())
        ImportPhotos(folders);
}

void frmClothes::mnuPastePicture_Click() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QStringList paths = localPaths(data);
    // Files on the clipboard win over picture data it may also carry.
    if (!paths.isEmpty()) {
        ImportPhotos(paths);
        return;
    }
    // Reading the image only when one is offered keeps a null clipboard or a text-only clipboard
    // from reaching the cast.
    const QImage picture = data != nullptr && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    if (picture.isNull()) {
        platform::MsgBox(QStringLiteral("The clipboard holds no picture."), platform::vbOKOnly | platform::vbExclamation);
        return;
    }
    ImportPicture(picture);
}

void frmClothes::ImportPhotos(const QStringList& paths) {
    try {
        // The paths may mix files and folders; this gives the picture files among them.
        const QStringList files = PhotoImporter::PictureFiles(paths);
        if (files.isEmpty()) {
            platform::MsgBox(QStringLiteral("No picture files were found there."),
                             platform::vbOKOnly | platform::vbExclamation);
            return;
        }
        // One photo goes through the editor so its details can be filled in; several are imported
        // directly, with the current filters as their category and location.
        if (files.size() == 1) {
            NewGarment(files.first());
            return;
        }
        const PhotoImporter importer(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
        const PhotoImporter::Outcome outcome = importer.ImportFilesShowingProgress(files, this);
        // The list is refilled and moves to the last garment added, even when some files were
        // refused.
        ShowAddedGarments(outcome.keys);
        if (outcome.refused.isEmpty())
            return;
        // With 12 files and 10 imported, the message reads "10 of 12 photos were imported"; with
        // 20 refused, 15 names are listed and "... and 5 more" follows.
        QString text = QStringLiteral("%1 of %2 photos were imported. These files were not:\n\n")
                           .arg(outcome.keys.size())
                           .arg(files.size());
        text += outcome.refused.mid(0, kRefusedShown).join(QLatin1Char('\n'));
        if (outcome.refused.size() > kRefusedShown)
            text += QStringLiteral("\n... and %1 more").arg(outcome.refused.size() - kRefusedShown);
        platform::MsgBox(text, platform::vbOKOnly | platform::vbExclamation);
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    }
}

void frmClothes::ImportPicture(const QImage& picture) {
    // The editor takes pictures from files: the picture goes through one named as the garment will be.
    const QString file = DataPath + QStringLiteral("/Pasted picture.png");
    QFile::remove(file);
    if (!picture.save(file, "PNG")) {
        ShowError(QStringLiteral("The picture cannot be written to ") + file);
        return;
    }
    NewGarment(file);
    QFile::remove(file);
}

void frmClothes::ShowAddedGarments(const QList<int>& keys) {
    if (keys.isEmpty())
        return;
    // The list is refilled first, so ShowDespiteSearch can check whether the search hides the last
    // new garment.
    RefillList(ComboItemKey(cmbCategory), ComboItemKey(cmbLocation));
    ShowDespiteSearch(keys.last());
    // Only the last imported garment is selected and scrolled to the top.
    for (int r = 1; r < DataGrid1->Rows(); ++r) {
        if (ToLong(DataGrid1->TextMatrix(r, 0)) == keys.last()) {
            DataGrid1->SetRow(r);
            DataGrid1->SetRowSel(r);
            DataGrid1->SetTopRow(r);
            break;
        }
    }
    DataGrid1_SelChange();
}

void frmClothes::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying local files or a picture are accepted, so others show a refusal cursor.
    if (!localPaths(event->mimeData()).isEmpty() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void frmClothes::dropEvent(QDropEvent* event) {
    const QStringList paths = localPaths(event->mimeData());
    // The picture is read only when offered; files take precedence over it below.
    const QImage picture =
        event->mimeData()->hasImage() ? qvariant_cast<QImage>(event->mimeData()->imageData()) : QImage();
    if (paths.isEmpty() && picture.isNull())
        return;
    event->acceptProposedAction();
    // The import may open the editor: not from inside the drop itself.
    QMetaObject::invokeMethod(
        this,
        [this, paths, picture] {
            if (!paths.isEmpty())
                ImportPhotos(paths);
            else
                ImportPicture(picture);
        },
        Qt::QueuedConnection);
}

bool frmClothes::eventFilter(QObject* watched, QEvent* event) {
    // Double clicks are consumed even when no garment is shown, so they never reach the photo
    // control itself.
    if ((watched == picImage[0] || watched == picDoc) && event->type() == QEvent::MouseButtonDblClick) {
        if (tekKey > 0)
            ShowPictureViewer(this, tekKey);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmClothes::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmClothes::Form_Resize() {
    // The layout works in twips: at 9750 x 7200 with the grid at top 1620, the grid is 9600 wide
    // and (7200 - 1620) / 2 = 2790 high.
    const int innerWidth = platform::PixelsToTwipsX(width());
    const int innerHeight = platform::PixelsToTwipsY(height());

    QRect grid = twipsOf(DataGrid1);
    grid.moveLeft(50);
    if (innerWidth > 500)
        grid.setWidth(innerWidth - grid.left() - 100);
    if (innerHeight - grid.top() > 500)
        grid.setHeight((innerHeight - grid.top()) / 2);
    placeTwips(DataGrid1, grid);

    QRect frame2 = twipsOf(Frame2);
    frame2.setLeft(grid.left());
    frame2.setWidth(grid.width());
    // The detail frame starts 50 twips under the grid: 1620 + 2790 + 50 = 4460 in the example, and
    // its height becomes 7200 - 4460 - 60 = 2680.
    frame2.moveTop(grid.top() + grid.height() + 50);
    if (innerHeight - frame2.top() - 350 > 200)
        frame2.setHeight(innerHeight - frame2.top() - 60);
    placeTwips(Frame2, frame2);

    QRect dressed = twipsOf(lstDressed);
    QRect using_ = twipsOf(lstUsing);
    // The two lists share their top and height; only the sets list widens with the frame.
    using_.moveTop(dressed.top());
    if (frame2.height() - dressed.top() - 100 > 50)
        dressed.setHeight(frame2.height() - dressed.top() - 100);
    using_.setHeight(dressed.height());
    if (frame2.width() - using_.left() > 500)
        using_.setWidth(frame2.width() - using_.left() - 200);
    placeTwips(lstDressed, dressed);
    placeTwips(lstUsing, using_);

    QRect picture = twipsOf(Picture1);
    if (frame2.height() - picture.top() - 100 > 50)
        picture.setHeight(frame2.height() - picture.top() - 100);
    placeTwips(Picture1, picture);
    // picDoc is sized in pixels to the whole of Picture1, so it can catch double clicks around the
    // photo.
    picDoc->setGeometry(0, 0, Picture1->width(), Picture1->height());
    QRect name = twipsOf(lblName);
    // The name label keeps at least 500 twips of width.
    name.setWidth(std::max(frame2.width() - name.left() - 150, 500));
    placeTwips(lblName, name);

    placeTwips(Shape1, 5, 5, frame2.width() - 10, frame2.height() - 10);

    QRect frame1 = twipsOf(Frame1);
    // The filter frame moves to the right edge only when the window is wider than 8750 twips (4400
    // + 150 + 4200); at 9750 its left edge is 9750 - 4400 - 250 = 5100.
    if (innerWidth - frame1.width() - 150 > 4200) {
        frame1.moveLeft(innerWidth - frame1.width() - 250);
        QRect shape = twipsOf(Shape2);
        shape.moveTopLeft(QPoint(5, 5));
        if (frame1.width() - 10 > 50)
            shape.setWidth(frame1.width() - 10);
        placeTwips(Shape2, shape);
    } else {
        // A narrower window puts it back at 4200, next to the buttons.
        frame1.moveLeft(4200);
    }
    placeTwips(Frame1, frame1);
}

void frmClothes::done(int result) {
    // done() runs for both accept and reject, and loaded_ makes the settings save once per
    // showing.
    if (loaded_) {
        Form_QueryUnload();
        loaded_ = false;
    }
    QDialog::done(result);
}

void frmClothes::Form_QueryUnload() {
    // Placement and column widths are saved only from a normal window, so a maximised or minimised
    // size never becomes the saved one.
    if (windowState() == Qt::WindowNoState) {
        WriteSetting(keys::ClothTop, platform::PixelsToTwipsY(y()));
        WriteSetting(keys::ClothLeft, platform::PixelsToTwipsX(x()));
        WriteSetting(keys::ClothHeight, platform::PixelsToTwipsY(height()));
        WriteSetting(keys::ClothWidth, platform::PixelsToTwipsX(width()));
        WriteColumnWidths();
    }
    // The combo indices are saved in every window state; -1 means no selection and Form_Load reads
    // it back as no filter.
    WriteSetting(keys::ClothCategory, cmbCategory->currentIndex());
    WriteSetting(keys::ClothLocation, cmbLocation->currentIndex());
    // The recordset is closed here, and the next Load opens it again through RefillList.
    if (list_.IsOpen())
        list_.Close();
}
