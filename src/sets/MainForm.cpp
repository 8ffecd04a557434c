/*
 * The main window: a left pane with the set commands, the filter, three lookup combos, a search
 * box and the set list grid, and a right-hand group box whose SetPanels show the current set's
 * components and wear log, with a draggable divider between the two. The list is read from
 * SetList, opened with SetQuery; SetQuery is built from filter_ by SetStore::ListQuery, and
 * FillSetGrid copies the result into DataGrid1, whose column 0 holds each set's key. CurrentSetKey
 * names the set the panels show, which can differ from the grid's row while pending changes fail
 * to save; most commands call SavePendingChanges first, and a row change only proceeds when it
 * succeeds. Construction runs CreateMenus, CreateControls and Form_Load in that order, and
 * Form_Resize lays the panes out in twips on every resize. Closing saves the panel changes, or
 * asks before discarding them, and writes the window's sizes and choices to the settings.
 */
#include "sets/MainForm.h"

#include "catalogue/SearchBox.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PendingChanges.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "composition/frmPreview.h"
#include "controls/FlexGrid.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "core/Boxes.h"
#include "core/Captions.h"
#include "core/FillControls.h"
#include "core/Settings.h"
#include "core/WindowPlaces.h"
#include "core/frmAbout.h"
#include "core/frmSettings.h"
#include "core/frmSplash.h"
#include "insights/CsvExport.h"
#include "insights/frmPackingList.h"
#include "insights/frmStatistics.h"
#include "insights/frmWhatToWear.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/Placement.h"
#include "platform/Twips.h"
#include "sets/BackupRestore.h"
#include "sets/Handlers.h"
#include "sets/LookupNames.h"
#include "sets/SetStore.h"
#include "sets/frmFilter.h"
#include "sets/frmSetEdit.h"
#include "storage/DataAccess.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>
#include <vector>

using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;
using platform::TwipsToPixelsX;
using platform::TwipsToPixelsY;

namespace {

// A function-local static, so one handler is shared by every MainForm and lives until the program
// ends; an empty function means none is set.
std::function<void()>& EndProgramHandler() {
    static std::function<void()> handler;
    return handler;
}

// An installed handler replaces QCoreApplication::exit(0) entirely.
void EndProgram() {
    if (EndProgramHandler())
        EndProgramHandler()();
    else
        QCoreApplication::exit(0);
}

// An arrow pointing up (ascending) or down, drawn large and scaled to the header's height.
QPixmap ArrowPixmap(bool up, const QColor& colour) {
    // Drawn at 64x64 on a transparent background; the labels that show it scale their contents, so
    // only the triangle's shape matters here.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (up) {
        path.moveTo(32, 18);
        path.lineTo(50, 44);
        path.lineTo(14, 44);
    } else {
        path.moveTo(14, 20);
        path.lineTo(50, 20);
        path.lineTo(32, 46);
    }
    path.closeSubpath();
    painter.fillPath(path, colour);
    return pixmap;
}

// autoDefault is off so no command button becomes the default on focus, and Enter pressed in the
// window never triggers one.
QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, const char* icon = "") {
    auto* button = new isButton(text, QString::fromLatin1(icon), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// An icon-only button whose tooltip names the table, e.g. "Edit and Add Weather"; the fixed size
// policy keeps it from stretching in its grid column.
QPushButton* MakeEditButton(QWidget* parent, const char* name, const QString& what) {
    auto* button = new isButton(QString(), QStringLiteral("edit"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->SetTooltip(QString(), QStringLiteral("Edit and Add ") + what);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QAction* MakeAction(QMenu* menu, const QString& text, const char* name) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Grid columns: header text, the caption entry that replaces it (-1 none).
struct GridColumn {
    const char* header;
    int caption;
};
// Indexed by grid column: SetGridHeaders, the width settings MainGridCol(i) and the sort in
// DataGrid1_MouseDown all use the same position, so the order must match the columns the query
// returns.
constexpr std::array<GridColumn, 5> kGridColumns = {{
    {"No.", -1},
    {"Clothing set", 9},
    {"Destination", 6},
    {"Weather", 7},
    {"Temperature", 8},
}};

// Twips are 1/1440 inch: the divider is 90 twips wide (1/16 inch), and the panes keep a 60-twip
// margin.
constexpr int kDividerTwips = 90;
constexpr int kMarginTwips = 60;
// The least size of the window (pixels), which the panes are laid out to work in.
constexpr QSize kLeastWindow(640, 480);
// Room kept between the header text and the sort arrow (twips).
constexpr int kArrowGapTwips = 45;

// The key's default is stored as text and turned into a number with ToLong.
int DefaultOf(const SettingKey& key) {
    return ToLong(QString::fromLatin1(key.defaultValue));
}

// A stored length (twips) outside least..most is none the window can use: the key's default
// stands instead, and the file keeps what it has until the window writes a good one.
int ReadLength(const SettingKey& key, int least, int most) {
    // For example, a stored Grid1Width of 30 with least 51 falls back to the key's default, while
    // 4000 within the screen width is used as is.
    const int value = ReadSettingLong(key);
    return value >= least && value <= most ? value : DefaultOf(key);
}

// The free area of the largest screen, in twips.
QSize ScreenTwips() {
    // Converted so stored twips lengths can be checked against a screen's size.
    const QSize pixels = platform::LargestScreenSize();
    return QSize(PixelsToTwipsX(pixels.width()), PixelsToTwipsY(pixels.height()));
}

} // namespace

// CreateControls reads the checked state of mnuKeepProportions, and Form_Load needs every control,
// so the three calls must stay in this order.
MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(platform::AppTitle());
    CreateMenus();
    CreateControls();
    Form_Load();
}

MainForm::~MainForm() = default;

// Stored in the shared static, so it takes effect for every later EndProgram call.
void MainForm::SetEndProgramHandler(std::function<void()> handler) {
    EndProgramHandler() = std::move(handler);
}

QString MainForm::BaseQuery() {
    return SetStore::BaseQuery();
}

// ---- construction ----

void MainForm::CreateMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuPrint = MakeAction(mnuFile, QStringLiteral("Print"), "mnuPrint");
    mnuPrint->setShortcut(QKeySequence::Print);
    mnuSettings = MakeAction(mnuFile, QStringLiteral("Settings"), "mnuSettings");
    mnuFile->addSeparator();
    mnuBackup = MakeAction(mnuFile, QStringLiteral("Backup"), "mnuBackup");
    mnuRestore = MakeAction(mnuFile, QStringLiteral("Restore"), "mnuRestore");
    mnuExport = mnuFile->addMenu(QStringLiteral("Export"));
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    mnuExportGarments = MakeAction(mnuExport, QStringLiteral("Garments (CSV)..."), "mnuExportGarments");
    mnuExportSets = MakeAction(mnuExport, QStringLiteral("Clothing sets (CSV)..."), "mnuExportSets");
    mnuExportWearLog = MakeAction(mnuExport, QStringLiteral("Wear log (CSV)..."), "mnuExportWearLog");
    mnuFile->addSeparator();
    mnuClose = MakeAction(mnuFile, QStringLiteral("Close"), "mnuClose");
    mnuClose->setShortcut(QKeySequence::Quit);

    mnuClothing = menuBar()->addMenu(QStringLiteral("Clothing set"));
    mnuClothing->setObjectName(QStringLiteral("mnuClothing"));
    mnuAddNewSet = MakeAction(mnuClothing, QStringLiteral("Add new "), "mnuAddNewSet");
    mnuAddNewSet->setShortcut(QKeySequence::New);
    mnuEditSet = MakeAction(mnuClothing, QStringLiteral("Edit "), "mnuEditSet");
    mnuDeleteSet = MakeAction(mnuClothing, QStringLiteral("Delete "), "mnuDeleteSet");
    mnuClothing->addSeparator();
    mnuClothList = MakeAction(mnuClothing, QStringLiteral("All Clothes"), "mnuClothList");
    mnuFind = MakeAction(mnuClothing, CaptionOr(39, QStringLiteral("Search")), "mnuFind");
    mnuFind->setShortcut(QKeySequence::Find);
    mnuClothing->addSeparator();
    mnuStatistics = MakeAction(mnuClothing, QStringLiteral("Statistics"), "mnuStatistics");
    mnuWhatToWear = MakeAction(mnuClothing, QStringLiteral("What to wear"), "mnuWhatToWear");
    mnuPackingList = MakeAction(mnuClothing, QStringLiteral("Packing list"), "mnuPackingList");
    mnuClothing->addSeparator();
    mnuKeepProportions = MakeAction(mnuClothing, QStringLiteral("Keep picture proportions"), "mnuKeepProportions");
    mnuKeepProportions->setCheckable(true);

    mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuContent = MakeAction(mnuHelp, QStringLiteral("Content"), "mnuContent");
    mnuContent->setShortcut(QKeySequence::HelpContents);
    mnuAbout = MakeAction(mnuHelp, QStringLiteral("About program"), "mnuAbout");

    connect(mnuPrint, &QAction::triggered, this, &MainForm::mnuPrint_Click);
    connect(mnuSettings, &QAction::triggered, this, &MainForm::mnuSettings_Click);
    connect(mnuBackup, &QAction::triggered, this, &MainForm::mnuBackup_Click);
    connect(mnuRestore, &QAction::triggered, this, &MainForm::mnuRestore_Click);
    connect(mnuClose, &QAction::triggered, this, &MainForm::mnuClose_Click);
    connect(mnuAddNewSet, &QAction::triggered, this, &MainForm::cmdNew_Click);
    connect(mnuEditSet, &QAction::triggered, this, &MainForm::cmdEditSet_Click);
    connect(mnuDeleteSet, &QAction::triggered, this, &MainForm::cmdDelete_Click);
    connect(mnuClothList, &QAction::triggered, this, &MainForm::cmdAllCothes_Click);
    connect(mnuFind, &QAction::triggered, this, &MainForm::mnuFind_Click);
    connect(mnuStatistics, &QAction::triggered, this, &MainForm::mnuStatistics_Click);
    connect(mnuWhatToWear, &QAction::triggered, this, &MainForm::mnuWhatToWear_Click);
    connect(mnuPackingList, &QAction::triggered, this, &MainForm::mnuPackingList_Click);
    // The canvas keeps the choice in the settings file; the menu shows it once the panels exist.
    connect(mnuKeepProportions, &QAction::toggled, this,
            [this](bool on) { panels->canvas->SetKeepProportions(on); });
    // kind is copied into the capture by name because a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [action, kind] : {std::pair{mnuExportGarments, ExportKind::Garments},
                                       std::pair{mnuExportSets, ExportKind::Sets},
                                       std::pair{mnuExportWearLog, ExportKind::WearLog}}) {
        connect(action, &QAction::triggered, this, [this, kind = kind] {
            // What the panels show is part of the export.
            RunHandler([this, kind] {
                // The result is not checked: the export runs even when a write failed, and then
                // exports what is stored.
                SavePendingChanges();
                ExportCsvInteractive(kind, this);
            });
        });
    }
    connect(mnuContent, &QAction::triggered, this, &MainForm::cmdHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &MainForm::mnuAbout_Click);
}

// Apart from what sits inside Frame1, these widgets are placed by hand in twips by PlaceWindow and
// Form_Resize rather than by a layout.
void MainForm::CreateControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    Shape2 = new QFrame(central);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    // Shape2 is the shaded backdrop behind Frame1; Form_Resize stretches it from the top-left
    // corner to the frame's bottom.
    Shape2->setAutoFillBackground(true);
    Shape2->setBackgroundRole(QPalette::AlternateBase);

    Frame1 = new QFrame(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    cmdNew = MakeButton(Frame1, QStringLiteral("New Set"), "cmdNew", "new");
    cmdEditSet = MakeButton(Frame1, QStringLiteral("Edit Set"), "cmdEditSet", "edit");
    cmdDelete = MakeButton(Frame1, QStringLiteral("Delete Set"), "cmdDelete", "delete");
    cmdAllCothes = MakeButton(Frame1, QStringLiteral("All clothes"), "cmdAllCothes", "open");
    cmdHelp = MakeButton(Frame1, QStringLiteral("Help"), "cmdHelp", "help");
    cmddFilter = MakeButton(Frame1, QStringLiteral("Show only for"), "cmddFilter", "filter");
    lblFilter = new QLabel(Frame1);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    lblFilter->setTextFormat(Qt::PlainText);

    // Each label is named "lbl" plus the table, e.g. "lblWeather", and shows the table name when
    // its caption entry is absent.
    auto makeLookup = [this](QLabel*& label, QComboBox*& combo, QPushButton*& edit, const QString& table,
                             int caption, const char* comboName, const char* editName) {
        label = new QLabel(CaptionOr(caption, table), Frame1);
        label->setObjectName(QStringLiteral("lbl") + table);
        combo = new QComboBox(Frame1);
        combo->setObjectName(QString::fromLatin1(comboName));
        // A minimum of four characters lets the combos shrink with a narrow pane instead of
        // widening it to fit their longest entry.
        combo->setMinimumContentsLength(4);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(combo);
        edit = MakeEditButton(Frame1, editName, table);
    };
    makeLookup(lblDestination, cmbDestination, cmdEdit, lookup::Destination(), 6, "cmbDestination",
               "cmdEdit");
    makeLookup(lblWeather, cmbWeather, cmdEditW, lookup::Weather(), 7, "cmbWeather", "cmdEditW");
    makeLookup(lblTemperature, cmbTemperature, cmdEditT, lookup::Temperature(), 8, "cmbTemperature",
               "cmdEditT");

    // Two short rows of buttons, so the pane fits beside the set's panels in a small window.
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEditSet, cmdDelete, cmdAllCothes})
        commands->addWidget(b);
    commands->addStretch();
    auto* filter = new QHBoxLayout;
    filter->addWidget(cmddFilter);
    filter->addWidget(lblFilter, 1);
    filter->addWidget(cmdHelp);
    // A long filter text is cut, never widening the pane.
    lblFilter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* lookups = new QGridLayout;
    lookups->setHorizontalSpacing(4);
    const std::array<std::tuple<QLabel*, QComboBox*, QPushButton*>, 3> lookupRows = {
        std::tuple{lblDestination, cmbDestination, cmdEdit}, std::tuple{lblWeather, cmbWeather, cmdEditW},
        std::tuple{lblTemperature, cmbTemperature, cmdEditT}};
    // For i = 1 (Weather) the label spans columns 2 and 3 of row 0, the combo sits in column 2 of
    // row 1 and its edit button in column 3; only the combo columns stretch.
    for (int i = 0; i < 3; ++i) {
        const auto& [label, combo, edit] = lookupRows[size_t(i)];
        lookups->addWidget(label, 0, i * 2, 1, 2);
        lookups->addWidget(combo, 1, i * 2);
        lookups->addWidget(edit, 1, i * 2 + 1);
        lookups->setColumnStretch(i * 2, 1);
    }
    // The search box right above the list it narrows.
    txtSearch = new SearchBox(Frame1);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setToolTip(QStringLiteral("Sets whose name or comments, or one of whose garments' names, hold "
                                         "this text (Ctrl+F; Escape empties it)"));
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(0, 0, 0, 6);
    frameLayout->addLayout(commands);
    frameLayout->addLayout(filter);
    frameLayout->addLayout(lookups);
    frameLayout->addWidget(txtSearch);

    DataGrid1 = new FlexGrid(central);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));

    // pctSort holds the sort arrow over the grid's header; it lets mouse clicks through to the
    // header below and stays hidden until the first sort.
    pctSort = new QWidget(central);
    pctSort->setObjectName(QStringLiteral("pctSort"));
    pctSort->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor arrowColour = palette().color(QPalette::Highlight);
    imgAsc = new QLabel(pctSort);
    imgAsc->setObjectName(QStringLiteral("imgAsc"));
    imgAsc->setPixmap(ArrowPixmap(true, arrowColour));
    imgAsc->setScaledContents(true);
    imgDesc = new QLabel(pctSort);
    imgDesc->setObjectName(QStringLiteral("imgDesc"));
    imgDesc->setPixmap(ArrowPixmap(false, arrowColour));
    imgDesc->setScaledContents(true);
    // Only one of the two arrows shows at a time, and ascending is shown first.
    imgDesc->hide();
    pctSort->hide();

    picDivider1 = new PaneDivider(Qt::Vertical, central);
    picDivider1->setObjectName(QStringLiteral("picDivider1"));
    // A first placement only; PlaceWindow and Form_Resize set the real position and size.
    SetTwipsRect(picDivider1, 0, kMarginTwips, kDividerTwips, 1000);

    frmSet = new QGroupBox(QStringLiteral("Clothing set"), central);
    frmSet->setObjectName(QStringLiteral("frmSet"));
    SetTwipsRect(frmSet, 8000, kMarginTwips, 8000, 8000);
    panels = new SetPanels(frmSet, *this, *this);
    // The menu takes its state from the canvas; checking it emits toggled, which hands the canvas
    // the value it already has.
    mnuKeepProportions->setChecked(panels->canvas->KeepProportions());

    Label5 = new QLabel(Caption(35), central);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setEnabled(false);
    Label10 = new QLabel(frmAbout::WebAddress(), central);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setCursor(Qt::PointingHandCursor);
    Label10->setForegroundRole(QPalette::Link);
    QFont linkFont = Label10->font();
    linkFont.setUnderline(true);
    Label10->setFont(linkFont);
    // The filter turns a left-button release on the label into Label10_Click, so the label behaves
    // like a link.
    Label10->installEventFilter(this);
    for (QLabel* label : {Label5, Label10})
        label->adjustSize();

    // FlexGrid reports selection, mouse and focus changes through its own signals, which drive the
    // list's behaviour below.
    connect(DataGrid1, &FlexGrid::SelChange, this, &MainForm::DataGrid1_SelChange);
    connect(DataGrid1, &FlexGrid::MouseDown, this, &MainForm::DataGrid1_MouseDown);
    connect(DataGrid1, &FlexGrid::LostFocus, this, &MainForm::DataGrid1_LostFocus);
    connect(cmdNew, &QPushButton::clicked, this, &MainForm::cmdNew_Click);
    connect(cmdEditSet, &QPushButton::clicked, this, &MainForm::cmdEditSet_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &MainForm::cmdDelete_Click);
    connect(cmdAllCothes, &QPushButton::clicked, this, &MainForm::cmdAllCothes_Click);
    connect(cmddFilter, &QPushButton::clicked, this, &MainForm::cmddFilter_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &MainForm::cmdHelp_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &MainForm::cmdEdit_Click);
    connect(cmdEditW, &QPushButton::clicked, this, &MainForm::cmdEditW_Click);
    connect(cmdEditT, &QPushButton::clicked, this, &MainForm::cmdEditT_Click);
    connect(txtSearch, &SearchBox::Search, this, &MainForm::txtSearch_Change);
    // Enter hands the keys to the list.
    connect(txtSearch, &SearchBox::Entered, DataGrid1, [this] { DataGrid1->setFocus(Qt::OtherFocusReason); });
    // Dragging the divider resizes the list pane live; the right-hand pane follows on release.
    connect(picDivider1, &PaneDivider::MouseDown, this, &MainForm::picDivider1_MouseDown);
    connect(picDivider1, &PaneDivider::MouseMove, this, &MainForm::picDivider1_MouseMove);
    connect(picDivider1, &PaneDivider::MouseUp, this, &MainForm::picDivider1_MouseUp);
    // The arrow follows its heading when columns are resized or the grid scrolls sideways.
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { PlaceSortArrow(SortColumn); });
    connect(DataGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { PlaceSortArrow(SortColumn); });
}

// ---- start-up ----

void MainForm::Form_Load() {
    // Any failure during start-up is shown in a message box, and the window still comes up, with
    // focus and Loaded set below.
    try {
        // The database, when start-up could not put it in place.
        const QString database = DataPath + QStringLiteral("/closetry.mdb");
        // When no database exists in the data folder, the first of the two installed files found
        // is copied in under the name closetry.mdb.
        if (!QFileInfo::exists(database)) {
            const QString install = platform::InstallFolder();
            for (const char* name : {"/closetry.mdb", "/closetry.ddb"}) {
                const QString pristine = install + QLatin1String(name);
                if (QFileInfo::exists(pristine)) {
                    QFile::copy(pristine, database);
                    // The owner gets read and write access, so the copy can be written even when
                    // the installed file was read-only.
                    QFile::setPermissions(database, QFile::permissions(database) | QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner);
                    platform::WaitSeconds(1);
                    break;
                }
            }
        }

        // The window gets its size before Form_Resize, since the panes are laid out from the
        // central widget's size.
        PlaceWindow();
        // The panes are laid out in the central area of the size just given, before the window
        // is first shown.
        layout()->activate();
        Form_Resize();

        FillMainLookupCombos();
        const std::array<std::pair<QComboBox*, SettingKey>, 3> chosen = {
            std::pair{cmbDestination, keys::MainDestination}, std::pair{cmbWeather, keys::MainWeather},
            std::pair{cmbTemperature, keys::MainTemperature}};
        // A stored index outside the combo selects entry 0 instead, e.g. 5 in a combo with 3
        // entries.
        for (const auto& [combo, key] : chosen) {
            const int index = ReadSettingLong(key);
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
        }
        panels->components->FillClothesCombo();
        panels->wearLog->PickToday();

        SetQuery = BaseQuery();
        OpenRecordset(SetList, SetQuery);
        // FieldNames maps grid columns to the query's field names, which the column sort uses; the
        // loop stops at whichever of the two counts is smaller.
        for (int i = 0; i < SetList.FieldCount() && i < int(FieldNames.size()); ++i)
            FieldNames[size_t(i)] = SetList.FieldName(i);
        // An empty list gets one added blank record so the grid has a data row; FillSetGrid blanks
        // its text.
        blankRow_ = SetList.RecordCount() == 0;
        if (blankRow_)
            SetList.AddNew();
        FillSetGrid();
        ApplyCaptions();
        // The top of row 1 is where the header ends; DataGrid1_MouseDown treats clicks above it as
        // header clicks.
        HeaderHeight = DataGrid1->RowPos(1);
        // Called directly so the panels show the first row's set at start-up.
        DataGrid1_SelChange();

        // Each splash window found among the top-level windows is told that loading is done.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(window))
                splash->ShowReady();
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
    }
    // The set list has the keyboard when the window comes to the front (after the splash), also
    // after an error: Enter then never presses a button the user has not chosen.
    DataGrid1->setFocus(Qt::OtherFocusReason);
    Loaded = true;
}

void MainForm::PlaceWindow() {
    // The 640x480 least size is cut down to the screen on a smaller display; the defaults
    // converted to pixels are handed to UsableWindowRect as the fallback rectangle.
    const QSize least = kLeastWindow.boundedTo(platform::LargestScreenSize());
    setMinimumSize(least);
    const QRect fallback(TwipsToPixelsX(DefaultOf(keys::MainLeft)), TwipsToPixelsY(DefaultOf(keys::MainTop)),
                         TwipsToPixelsX(DefaultOf(keys::MainWidth)),
                         TwipsToPixelsY(DefaultOf(keys::MainHeight)));
    const platform::WindowPlace stored = ReadMainWindowPlace();
    const QRect placed = platform::UsableWindowRect(
        QPoint(TwipsToPixelsX(stored.frame.left()), TwipsToPixelsY(stored.frame.top())),
        QSize(TwipsToPixelsX(stored.frame.width()), TwipsToPixelsY(stored.frame.height())), fallback, least);
    move(placed.topLeft());
    resize(placed.size());
    // A stored state of 2 maximizes the window; any other value leaves it normal.
    setWindowState(stored.state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);

    // Pane sizes: no smaller than a divider drag can make them, no wider or higher than a screen.
    const QSize screen = ScreenTwips();
    // The smallest values accepted (51, 101 and 1 twips) match what a divider drag can produce.
    grid1Width_ = ReadLength(keys::Grid1Width, 51, screen.width());
    Frame1->resize(TwipsToPixelsX(grid1Width_), Frame1->sizeHint().height());
    // The divider starts at Frame1's right edge.
    SetTwipsLeft(picDivider1, TwipsLeft(Frame1) + TwipsWidth(Frame1));
    panels->SetPaneSizes(ReadLength(keys::Grid2Width, 101, screen.width()),
                         ReadLength(keys::Picture1Height, 1, screen.height()));
}

void MainForm::FillMainLookupCombos() {
    // Each combo starts with the All entry; temperatures are listed in their entry order.
    FillLookupCombo(cmbDestination, lookup::Destination(), lookup::Destination(), lookup::AllEntry(),
                    QString());
    FillLookupCombo(cmbWeather, lookup::Weather(), lookup::Weather(), lookup::AllEntry(), QString());
    FillLookupCombo(cmbTemperature, lookup::Temperature(), lookup::Temperature(), lookup::AllEntry(),
                    lookup::TemperatureOrder());
}

void MainForm::SetGridHeaders() {
    // The loop stops at the smaller of the header table and the grid's columns; each width is
    // accepted from 1 twip to a screen's width, otherwise the key's default applies.
    for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i) {
        const GridColumn& column = kGridColumns[size_t(i)];
        DataGrid1->SetTextMatrix(0, i, CaptionOr(column.caption, QString::fromLatin1(column.header)));
        DataGrid1->SetColWidth(i, ReadLength(keys::MainGridCol(i), 1, ScreenTwips().width()));
    }
}

void MainForm::ApplyCaptions() {
    // Each caption entry number is applied to the buttons, menus and frame listed with it,
    // replacing their built-in text.
    const std::array<std::pair<int, std::vector<QObject*>>, 14> captions = {{
        {0, {cmdNew, mnuAddNewSet}},
        {1, {cmdEditSet, mnuEditSet}},
        {2, {cmdDelete, mnuDeleteSet}},
        {3, {cmdAllCothes, mnuClothList}},
        {4, {cmdHelp, mnuHelp}},
        {5, {cmddFilter}},
        {9, {frmSet, mnuClothing}},
        {28, {mnuPrint}},
        {29, {mnuFile}},
        {30, {mnuClose}},
        {31, {mnuSettings}},
        {33, {mnuContent}},
        {34, {mnuAbout}},
        {39, {mnuFind}},
    }};
    for (const auto& [entry, controls] : captions)
        for (QObject* control : controls)
            ApplyCaption(control, entry);
    panels->components->ApplyCaptions();
}

// ---- the set list ----

void MainForm::FillSetGrid() {
    // The headers and stored column widths are set again after every fill.
    FillGrid(SetList, DataGrid1, false);
    // The row that stands in for an empty list shows nothing at all.
    if (blankRow_ && DataGrid1->Rows() > 1)
        for (int col = 0; col < DataGrid1->Cols(); ++col)
            DataGrid1->SetTextMatrix(1, col, QString());
    SetGridHeaders();
}

// Reopens the list with SetQuery; an empty result gets the blank row only when asked. With
// applySort, SortText reapplies the order that the arrow shows. Redraw is off while the grid is
// filled.
void MainForm::RequerySetList(bool applySort, bool blankRowWhenEmpty) {
    SetList.Close();
    OpenRecordset(SetList, SetQuery);
    blankRow_ = blankRowWhenEmpty && SetList.RecordCount() == 0;
    if (blankRow_)
        SetList.AddNew();
    if (applySort)
        SetList.SetSort(SortText);
    DataGrid1->SetRedraw(false);
    FillSetGrid();
    DataGrid1->SetRedraw(true);
}

// filter_ keeps the search text, so a filter change keeps narrowing by it; mnuWhatToWear_Click
// passes 0 for all three keys to drop the filter.
void MainForm::ApplyFilter(int destinationKey, int weatherKey, int temperatureKey) {
    filter_.destinationKey = destinationKey;
    filter_.weatherKey = weatherKey;
    filter_.temperatureKey = temperatureKey;
    SetQuery = SetStore::ListQuery(filter_);
    // The list keeps the order its sort arrow shows.
    RequerySetList(true, true);
    FollowCurrentRow();
}

// ---- search ----

// The list follows the search, within the filter; the set shown stays current while the list
// holds it.
void MainForm::txtSearch_Change(const QString& text) {
    // The text is kept in filter_, so a later filter change keeps it. If the shown set survives
    // the search, its row is selected again; otherwise the panels follow the grid's row, which
    // saves pending changes first.
    RunHandler([this, text] {
        filter_.search = text;
        SetQuery = SetStore::ListQuery(filter_);
        RequerySetList(true, true);
        if (GridHasSet(CurrentSetKey))
            ReturnToShownSet();
        else
            FollowCurrentRow();
    });
}

// Does not requery by itself; mnuWhatToWear_Click follows it with ApplyFilter.
void MainForm::ClearSearch() {
    txtSearch->Reset();
    filter_.search.clear();
}

void MainForm::mnuFind_Click() {
    txtSearch->TakeFocus();
}

// Without the blank row, a list emptied by a deletion leaves the grid with only its header.
void MainForm::RefreshSetList() {
    RequerySetList(true, false);
}

// The row whose column 0 holds setKey is selected; if none does, the row stays where FillSetGrid
// left it. DataGrid1_SelChange is called either way, so the panels follow.
void MainForm::ReloadAndSelect(int setKey) {
    SetList.Close();
    OpenRecordset(SetList, SetQuery);
    blankRow_ = false;
    SetList.SetSort(SortText);
    DataGrid1->SetRedraw(false);
    FillSetGrid();
    for (int row = 1; row < DataGrid1->Rows(); ++row) {
        if (ToLong(DataGrid1->TextMatrix(row, 0)) == setKey) {
            DataGrid1->SetRow(row);
            break;
        }
    }
    DataGrid1->SetRedraw(true);
    DataGrid1_SelChange();
}

// Row 0 is the header, so at least one data row must exist and the current row must be one of
// them.
bool MainForm::HasDataRow() const {
    return DataGrid1->Rows() > 1 && DataGrid1->Row() >= 1 && DataGrid1->Row() < DataGrid1->Rows();
}

// Returns 0 when there is no data row; callers such as cmdDelete_Click treat 0 as no set.
int MainForm::CurrentRowKey() const {
    return HasDataRow() ? ToLong(DataGrid1->TextMatrix(DataGrid1->Row(), 0)) : 0;
}

// Panels are reloaded only when the grid's row now holds a set other than the one shown.
void MainForm::FollowCurrentRow() {
    if (CurrentRowKey() != CurrentSetKey)
        DataGrid1_SelChange();
}

// Each WritePending call gets the shown set's key, that panel's changed flag and a saver; both are
// always attempted, and the result is true only when both writes succeed.
bool MainForm::SavePendingChanges() {
    // The wear log is written even when the components could not be.
    const bool componentsSaved = WritePending(
        CurrentSetKey, ComponentsChanged, [this](int key) { SaveComponents(key); }, ComponentChanges());
    const bool wearLogSaved = WritePending(
        CurrentSetKey, WearLogChanged, [this](int key) { SaveWearLog(key); }, WearLogChanges());
    return componentsSaved && wearLogSaved;
}

// The shown set's row is selected again; when the set is no longer in the grid, nothing changes.
void MainForm::ReturnToShownSet() {
    for (int row = 1; row < DataGrid1->Rows(); ++row) {
        if (ToLong(DataGrid1->TextMatrix(row, 0)) == CurrentSetKey) {
            DataGrid1->SetRedraw(false);
            DataGrid1->SetRow(row);
            DataGrid1->SetRowSel(row);
            DataGrid1->SetRedraw(true);
            return;
        }
    }
}

// When saving fails, the grid goes back to the set whose changes are still on screen, so the grid
// and the panels agree. Otherwise the frame's title takes the name in column 1, and CurrentSetKey
// is updated before the panels load the new set.
void MainForm::DataGrid1_SelChange() {
    RunHandler([this] {
        IsSelected(false);
        // Changes that could not be written stay on screen with their set.
        if (!SavePendingChanges()) {
            ReturnToShownSet();
            return;
        }
        const QString name = HasDataRow() ? DataGrid1->TextMatrix(DataGrid1->Row(), 1) : QString();
        frmSet->setTitle(CaptionOr(9, QStringLiteral("Clothing set")) + QStringLiteral(": ") + name);
        CurrentSetKey = CurrentRowKey();
        ShowComponents(CurrentSetKey);
        ShowWearLog(CurrentSetKey);
    });
}

// Leaving the list also saves, so pending panel changes are written without waiting for the next
// row change.
void MainForm::DataGrid1_LostFocus() {
    // The wear log is written too: a date blanked and left pending is not kept waiting.
    RunHandler([this] { SavePendingChanges(); });
}

// Clicks with button 2, or below the header row, are ignored. The strict comparisons mean a click
// exactly on a column border hits no column.
void MainForm::DataGrid1_MouseDown(int button, int /*shift*/, int x, int y) {
    if (button == 2 || y >= HeaderHeight)
        return;
    int column = -1;
    for (int i = 0; i < DataGrid1->Cols(); ++i) {
        const int left = DataGrid1->ColPos(i);
        if (left < x && x < left + DataGrid1->ColWidth(i)) {
            column = i;
            break;
        }
    }
    if (column < 0)
        return;
    RunHandler([this, column] {
        // The arrow is 20 twips smaller than the header row's height, and at least 1 pixel; e.g. a
        // 300-twip header gives 280 twips, about 18 pixels at 15 twips per pixel.
        const int side = qMax(1, TwipsToPixelsY(DataGrid1->RowHeight(0) - 20));
        imgAsc->setGeometry(0, 0, side, side);
        imgDesc->setGeometry(0, 0, side, side);
        // Each header click flips the direction, starting with ascending when none is set;
        // clicking a different column still flips it rather than starting over.
        const bool ascending = SortDirection != QLatin1String("asc");
        SortDirection = ascending ? QStringLiteral("asc") : QStringLiteral("desc");
        imgAsc->setVisible(ascending);
        imgDesc->setVisible(!ascending);

        SortColumn = column;
        // Column widths are saved with each sort, as well as on closing.
        for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i)
            WriteSetting(keys::MainGridCol(i), DataGrid1->ColWidth(i));

        DataGrid1->SetRedraw(false);
        // The sort text is the column's field name followed by " asc" or " desc"; SortText keeps
        // the recordset's sort, so RequerySetList can reapply it after every requery.
        SetList.SetSort(FieldNames[size_t(column)] + QLatin1Char(' ') + SortDirection);
        SortText = SetList.Sort();
        pctSort->resize(imgAsc->size());
        pctSort->show();
        DataGrid1->Clear();
        FillSetGrid();
        // After a sort the first row is selected across the data columns, and FollowCurrentRow
        // switches the panels if that row holds another set.
        DataGrid1->SetRow(1);
        DataGrid1->SetCol(1);
        DataGrid1->SetRowSel(1);
        DataGrid1->SetColSel(DataGrid1->Cols() - 1);
        DataGrid1->SetRedraw(true);
        PlaceSortArrow(column);
        FollowCurrentRow();
    });
}

// Returns without placing anything before the first sort or for a column the grid no longer has.
void MainForm::PlaceSortArrow(int column) {
    if (SortDirection.isEmpty() || column < 0 || column >= DataGrid1->Cols())
        return;
    // Pixels from the grid's left: the heading's ends, and the part of the header in view.
    const int left = TwipsToPixelsX(DataGrid1->ColPos(column));
    const int right = TwipsToPixelsX(DataGrid1->ColPos(column) + DataGrid1->ColWidth(column));
    const QRect header = DataGrid1->horizontalHeader()->geometry();
    // The arrow sits at the right end of the heading, or at the header's edge while that end is
    // scrolled out of view; with the whole heading out of view (or hidden) there is none.
    const int arrowRight = std::min(right, header.left() + header.width());
    pctSort->move(DataGrid1->x() + arrowRight - pctSort->width(), DataGrid1->y() + TwipsToPixelsY(15));
    pctSort->setVisible(DataGrid1->ColWidth(column) > 0 && arrowRight > std::max(left, header.left()));
    // The heading's text stops short of the arrow.
    DataGrid1->SetHeaderMark(column, PixelsToTwipsX(right - arrowRight + pctSort->width()) + kArrowGapTwips);
    pctSort->raise();
}

// ---- commands ----

void MainForm::OpenSetEditor(bool isNew, int key) {
    // The editor runs modally; after OK the list is reloaded, and the set whose key the editor
    // leaves in pbKey is selected.
    frmSetEdit editor(this);
    editor.pbNew = isNew;
    editor.pbKey = key;
    editor.ShowModal();
    if (editor.pbOk)
        ReloadAndSelect(editor.pbKey);
}

void MainForm::cmdNew_Click() {
    RunHandler([this] { OpenSetEditor(true, 0); });
}

void MainForm::cmdEditSet_Click() {
    RunHandler([this] { OpenSetEditor(false, CurrentRowKey()); });
}

void MainForm::cmdDelete_Click() {
    RunHandler([this] {
        const QString prompt =
            CaptionOr(37, QStringLiteral("Are you sure you want to delete this clothing set?"));
        const QString title = CaptionOr(2, QStringLiteral("Delete clothing set"));
        const int key = CurrentRowKey();
        // There is no question when no set row is selected.
        if (key <= 0 || !AskYesNo(prompt, title))
            return;
        // The set goes with its garments and wear log, or not at all.
        try {
            // Any failure from Remove shows the fixed message and leaves the list and the panels
            // as they were.
            SetStore::Remove(key);
        } catch (const std::exception&) {
            platform::MsgBox(QStringLiteral("Error delete"));
            return;
        }
        // Changes to the panels of a set that is gone are not written anywhere.
        if (key == CurrentSetKey) {
            ComponentsChanged = false;
            WearLogChanged = false;
        }
        // When the last row is deleted, e.g. row 5 of 5 data rows (6 grid rows), the row above it,
        // row 4, is selected afterwards.
        int row = DataGrid1->Row();
        if (DataGrid1->Rows() == row + 1)
            --row;
        RefreshSetList();
        if (row > 0 && row < DataGrid1->Rows())
            DataGrid1->SetRow(row);
        FollowCurrentRow();
    });
}

void MainForm::cmdAllCothes_Click() {
    RunHandler([this] {
        // The list's Sets and Dressed counts include what the panels show.
        const bool saved = SavePendingChanges();
        frmClothes clothes(this);
        clothes.pbSelect = false;
        clothes.ShowModal();
        // Garments may have been renamed or deleted: the set is shown as now stored.
        if (saved && !ComponentsChanged)
            panels->ReloadGarments();
    });
}

void MainForm::cmddFilter_Click() {
    RunHandler([this] {
        frmFilter filter(this);
        filter.ShowModal();
        if (!filter.pbOk)
            return;
        ApplyFilter(filter.pbDestination, filter.pbWeather, filter.pbTemperature);
        // The label shows the three chosen names joined by spaces.
        lblFilter->setText(filter.pbDestinationName + QLatin1Char(' ') + filter.pbWeatherName +
                           QLatin1Char(' ') + filter.pbTemperatureName);
    });
}

void MainForm::cmdHelp_Click() {
    platform::ShowHelp(QStringLiteral("main.html"));
}

void MainForm::EditMainLookup(QComboBox* combo, const QString& table, const QString& orderColumn) {
    RunHandler([this, combo, table, orderColumn] {
        frmEdit::EditLookupEntry(this, {combo, table, lookup::AllEntry(), orderColumn, 1, true});
        // The set list shows the entries' names: a renamed entry shows at once.
        RequerySetList(true, true);
        ReturnToShownSet();
    });
}

void MainForm::cmdEdit_Click() {
    EditMainLookup(cmbDestination, lookup::Destination(), QString());
}
void MainForm::cmdEditW_Click() {
    EditMainLookup(cmbWeather, lookup::Weather(), QString());
}
void MainForm::cmdEditT_Click() {
    EditMainLookup(cmbTemperature, lookup::Temperature(), lookup::TemperatureOrder());
}

void MainForm::mnuPrint_Click() {
    RunHandler([this] {
        if (DataGrid1->Row() < 0)
            return;
        frmPreview preview(this);
        // The preview gets the key in column 0 of the grid's current row.
        preview.pbKitKey = ToLong(DataGrid1->TextMatrix(DataGrid1->Row(), 0));
        platform::ExecDialog(&preview);
    });
}

void MainForm::mnuSettings_Click() {
    frmSettings settings(this);
    platform::ExecDialog(&settings);
}

void MainForm::mnuAbout_Click() {
    frmAbout about(this);
    platform::ExecDialog(&about);
}

void MainForm::Label10_Click() {
    platform::OpenDocument(Label10->text());
}

void MainForm::mnuClose_Click() {
    // Close skips the other closing steps but never the set's pending components and wear dates.
    if (SavePendingOrAskToDiscard())
        EndProgram();
}

// ---- insights ----

void MainForm::mnuStatistics_Click() {
    RunHandler([this] {
        // The figures include what the panels show.
        SavePendingChanges();
        frmStatistics statistics(this);
        statistics.ShowModal();
        // When the statistics window leaves a garment key, the clothes window opens at that
        // garment; the panels are saved again first, and garments are reloaded afterwards under
        // the same condition as cmdAllCothes_Click.
        if (statistics.pbGarmentKey <= 0)
            return;
        const bool saved = SavePendingChanges();
        frmClothes clothes(this);
        clothes.pbSelect = false;
        clothes.pbShowKey = statistics.pbGarmentKey;
        clothes.ShowModal();
        if (saved && !ComponentsChanged)
            panels->ReloadGarments();
    });
}

void MainForm::mnuWhatToWear_Click() {
    RunHandler([this] {
        // The window may add today to a set's wear log: the shown log is written first.
        if (!SavePendingChanges())
            return;
        frmWhatToWear wear(this);
        wear.ShowModal();
        // The panel is refreshed when this window logged the shown set.
        if (wear.pbLoggedSets.contains(CurrentSetKey))
            ShowWearLog(CurrentSetKey);
        if (wear.pbKitKey > 0) {
            // The set is shown even when the filter hid it.
            if (!GridHasSet(wear.pbKitKey)) {
                for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
                    combo->setCurrentIndex(0);
                lblFilter->clear();
                ClearSearch();
                ApplyFilter(0, 0, 0);
            }
            ReloadAndSelect(wear.pbKitKey);
        }
    });
}

void MainForm::mnuPackingList_Click() {
    RunHandler([this] {
        SavePendingChanges();
        frmPackingList packing(this);
        // The packing list starts with the shown set, or with no set when none is shown.
        if (CurrentSetKey > 0)
            packing.pbSetKeys = {CurrentSetKey};
        packing.ShowModal();
    });
}

bool MainForm::GridHasSet(int setKey) const {
    // A linear scan of column 0 for the key.
    for (int row = 1; row < DataGrid1->Rows(); ++row)
        if (ToLong(DataGrid1->TextMatrix(row, 0)) == setKey)
            return true;
    return false;
}

// ---- backup and restore ----

void MainForm::mnuBackup_Click() {
    // A cancelled dialog returns before anything is saved or closed.
    const QString target = backup::ChooseFile(this, false);
    if (target.isEmpty())
        return;
    RunHandler([this] { SavePendingChanges(); });
    // The list is closed before the copy and reopened afterwards, whether the copy succeeded or
    // failed.
    SetList.Close();
    try {
        backup::CopyDataFile(DatabasePath(), target);
        platform::WaitSeconds(1);
        // The path is stored only after a successful copy, so the dialogs propose it next time.
        WriteSetting(keys::Backup, target);
    } catch (const AppError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, QStringLiteral("Backup"));
    }
    RunHandler([this] {
        RequerySetList(true, true);
        FollowCurrentRow();
    });
}

void MainForm::mnuRestore_Click() {
    const QString source = backup::ChooseFile(this, true);
    if (source.isEmpty())
        return;
    RestoreFrom(source);
}

void MainForm::RestoreFrom(const QString& source) {
    // The checks run in this order: the file must exist, RefusalOf must accept it, and only then
    // are the panels saved, the list closed and the user asked.
    if (!QFileInfo(source).isFile()) {
        platform::MsgBox(QStringLiteral("File is absent"));
        return;
    }
    // A damaged or foreign file is refused before anything is asked or moved.
    const QString refusal = backup::RefusalOf(source);
    if (!refusal.isEmpty()) {
        platform::MsgBox(refusal, platform::vbExclamation, QStringLiteral("Restore"));
        return;
    }
    // What the panels hold belongs to the data file in use now, and goes into its safety copy.
    RunHandler([this] { SavePendingChanges(); });
    SetList.Close();
    const QString database = DatabasePath();
    bool restored = false;
    try {
        // Only an existing database is replaced with a safety copy, after asking; when there is
        // none, the backup is simply copied in.
        if (QFileInfo::exists(database)) {
            if (AskYesNo(
                    QStringLiteral("Are you sure you want to replace your database file on the old file from "
                                   "backup?"),
                    QStringLiteral("Yes or not"))) {
                backup::ReplaceDatabase(source, database, backup::SafetyCopyPath());
                restored = true;
            }
        } else {
            backup::CopyDataFile(source, database);
            platform::WaitSeconds(1);
            restored = true;
        }
    } catch (const AppError& e) {
        // Shown for any AppError from the copy or the replacement; restored stays false, so the
        // old list is reopened.
        platform::MsgBox(e.description() +
                             QStringLiteral("\n\nNothing was restored; your data file is unchanged."),
                         platform::vbExclamation, QStringLiteral("Restore"));
    }
    RunHandler([this, restored] {
        // After a restore the lookups and garments are refilled, the filters are reset to All, and
        // the shown set and its change flags are cleared, so nothing held from the old file is
        // written into the restored one.
        if (restored) {
            // Everything shown now comes from the restored file.
            FillMainLookupCombos();
            for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
                combo->setCurrentIndex(0);
            panels->RefillGarmentCombo();
            CurrentSetKey = 0;
            ComponentsChanged = false;
            WearLogChanged = false;
        }
        RequerySetList(true, true);
        // A restore always reloads the panels; otherwise they change only if the grid's row moved.
        if (restored)
            DataGrid1_SelChange();
        else
            FollowCurrentRow();
    });
}

// ---- panels of the right-hand pane ----

void MainForm::ShowComponents(int setKey) {
    // These forward to SetPanels, which holds the right-hand pane's controls.
    panels->ShowComponents(setKey);
}
void MainForm::SaveComponents(int setKey) {
    panels->SaveComponents(setKey);
}
void MainForm::ShowWearLog(int setKey) {
    panels->ShowWearLog(setKey);
}
void MainForm::SaveWearLog(int setKey) {
    panels->SaveWearLog(setKey);
}
void MainForm::IsSelected(bool selected) {
    panels->IsSelected(selected);
}

// ---- layout and closing ----

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Every size change reruns the full layout pass.
    Form_Resize();
}

// The layout pass, in twips; a step that would give a negative size is skipped.
void MainForm::Form_Resize() {
    QWidget* central = centralWidget();
    // Returns when no central widget is set yet.
    if (!central)
        return;
    const int scaleWidth = PixelsToTwipsX(central->width());
    const int scaleHeight = PixelsToTwipsY(central->height());

    Frame1->move(TwipsToPixelsX(kMarginTwips), TwipsToPixelsY(kMarginTwips));
    // In a narrow window the set list pane yields to the set's panels, down to what its own
    // buttons and lists need; it never grows past the width the user gave it.
    const int least = std::min(grid1Width_, PixelsToTwipsX(Frame1->minimumSizeHint().width()));
    const int paneWidth = std::max(least, std::min(grid1Width_, ListPaneMost()));
    Frame1->resize(TwipsToPixelsX(paneWidth), Frame1->sizeHint().height());
    const QRect frame1 = TwipsRect(Frame1);
    // The grid sits under Frame1, with its x and width; its height is kept here and set below.
    SetTwipsRect(DataGrid1, frame1.x(), frame1.y() + frame1.height(), frame1.width(), TwipsHeight(DataGrid1));
    SetTwipsRect(Shape2, 0, 0, frame1.width(), frame1.y() + frame1.height());
    // Both labels sit 100 twips above the bottom, one at the left margin and one right-aligned.
    SetTwipsTop(Label5, scaleHeight - TwipsHeight(Label5) - 100);
    SetTwipsLeft(Label5, frame1.x());
    SetTwipsTop(Label10, scaleHeight - TwipsHeight(Label10) - 100);
    SetTwipsLeft(Label10, scaleWidth - TwipsWidth(Label10) - kMarginTwips);
    // The grid ends 50 twips above Label5 when more than 100 twips are available; otherwise its
    // height stays.
    if (TwipsTop(Label5) - TwipsTop(DataGrid1) > 100)
        SetTwipsHeight(DataGrid1, TwipsTop(Label5) - TwipsTop(DataGrid1) - 50);
    // The divider is placed at the grid's right edge and spans the frame and the grid.
    SetTwipsRect(picDivider1, TwipsLeft(DataGrid1) + TwipsWidth(DataGrid1), frame1.y(),
                 TwipsWidth(picDivider1), TwipsHeight(DataGrid1) + frame1.height());
    SetTwipsLeft(frmSet, TwipsLeft(picDivider1) + TwipsWidth(picDivider1));
    SetTwipsTop(frmSet, frame1.y());
    // frmSet fills the rest of the width, less 100 twips, when more than 200 twips remain.
    if (scaleWidth - TwipsLeft(frmSet) > 200)
        SetTwipsWidth(frmSet, scaleWidth - TwipsLeft(frmSet) - 100);
    if (TwipsTop(Label5) - TwipsTop(frmSet) > 100)
        SetTwipsHeight(frmSet, TwipsTop(Label5) - TwipsTop(frmSet) - 50);
    panels->LayoutPanels();
    // The panels are laid out after frmSet has its size, and the sort arrow follows the grid.
    PlaceSortArrow(SortColumn);
}

// ---- the divider between the set list and the set's panels ----

void MainForm::picDivider1_MouseDown(int /*button*/, int /*shift*/, int x, int /*y*/) {
    Dragging = true;
    // MouseMove adds the change in x to twips positions, so x is taken in twips.
    DragStart = x;
}

int MainForm::ListPaneMost() const {
    // For example, a central width of 9000 twips with a margin of 60, a divider of 90 and panels
    // needing 4000 leaves 9000 - 60 - 90 - 4000 - 100 = 4750.
    return PixelsToTwipsX(centralWidget()->width()) - kMarginTwips - TwipsWidth(picDivider1) -
           panels->LeastWidth() - 100;
}

void MainForm::picDivider1_MouseMove(int /*button*/, int /*shift*/, int x, int /*y*/) {
    if (!Dragging)
        return;
    // The set's panels keep the least width they work in.
    const int p = std::min(TwipsLeft(picDivider1) + x - DragStart, kMarginTwips + ListPaneMost());
    if (p <= 119)
        return;
    // The grid keeps more than 50 twips of width; Frame1, Shape2 and the divider follow it.
    if (p - TwipsLeft(DataGrid1) > 50)
        SetTwipsWidth(DataGrid1, p - TwipsLeft(DataGrid1));
    Frame1->resize(DataGrid1->width(), Frame1->height());
    // Stored so that Form_Resize and closing keep the dragged width.
    grid1Width_ = TwipsWidth(DataGrid1);
    SetTwipsWidth(Shape2, TwipsWidth(Frame1));
    DataGrid1->raise();
    SetTwipsLeft(picDivider1, TwipsLeft(DataGrid1) + TwipsWidth(DataGrid1));
}

void MainForm::picDivider1_MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
    if (!Dragging)
        return;
    const int scaleWidth = PixelsToTwipsX(centralWidget()->width());
    // frmSet moves to the right of the divider, and the full layout runs again only when more than
    // 100 twips remain; the drag ends either way.
    SetTwipsLeft(frmSet, TwipsLeft(DataGrid1) + TwipsWidth(DataGrid1) + TwipsWidth(picDivider1));
    if (scaleWidth - TwipsLeft(frmSet) > 100) {
        SetTwipsWidth(frmSet, scaleWidth - TwipsLeft(frmSet) - 50);
        Form_Resize();
    }
    Dragging = false;
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the link label is consumed; every other event goes on as
    // usual.
    if (watched == Label10 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label10_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the user refuses to lose unsaved changes.
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
}

bool MainForm::SavePendingOrAskToDiscard() {
    bool saved = true;
    try {
        // Any exception counts as not saved, and then the user decides whether to close all the
        // same.
        saved = SavePendingChanges();
    } catch (...) {
        saved = false;
    }
    return saved ||
           AskYesNo(QStringLiteral("Your last changes to the clothing set could not be saved. Close the "
                                   "program all the same and lose them?"),
                    QStringLiteral("Close"));
}

bool MainForm::Form_QueryUnload() {
    if (!SavePendingOrAskToDiscard())
        return false;
    // Writing the settings never fails visibly.
    try {
        WriteMainWindowPlace(this);
        for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i)
            WriteSetting(keys::MainGridCol(i), DataGrid1->ColWidth(i));
        WriteSetting(keys::Grid1Width, grid1Width_);
        WriteSetting(keys::Picture1Height, panels->Picture1Height());
        WriteSetting(keys::Grid2Width, panels->Grid2Width());
        WriteSetting(keys::MainDestination, cmbDestination->currentIndex());
        WriteSetting(keys::MainWeather, cmbWeather->currentIndex());
        WriteSetting(keys::MainTemperature, cmbTemperature->currentIndex());
    } catch (...) {
    }
    return true;
}

void MainForm::Form_Unload() {
    // Override cursors stack, so each one is popped until none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    EndProgram();
}
