#include "sets/MainForm.h"

#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "composition/frmPreview.h"
#include "controls/FlexGrid.h"
#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/Settings.h"
#include "core/frmAbout.h"
#include "core/frmSettings.h"
#include "core/frmSplash.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "sets/BackupRestore.h"
#include "sets/Handlers.h"
#include "sets/LookupNames.h"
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
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;
using platform::TwipsToPixelsX;
using platform::TwipsToPixelsY;

namespace {

std::function<void()>& EndProgramHandler() {
    static std::function<void()> handler;
    return handler;
}

void EndProgram() {
    if (EndProgramHandler())
        EndProgramHandler()();
    else
        QCoreApplication::exit(0);
}

// An arrow pointing up (ascending) or down, drawn large and scaled to the header's height.
QPixmap ArrowPixmap(bool up, const QColor& colour) {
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

QPushButton* MakeButton(QWidget* parent, const QString& text, const char* name, const char* icon = "") {
    auto* button = new isButton(text, QString::fromLatin1(icon), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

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
constexpr std::array<GridColumn, 5> kGridColumns = {{
    {"No.", -1},
    {"Clothing set", 9},
    {"Destination", 6},
    {"Weather", 7},
    {"Temperature", 8},
}};

constexpr int kDividerTwips = 90;
constexpr int kMarginTwips = 60;

} // namespace

MainForm::MainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(platform::AppTitle());
    CreateMenus();
    CreateControls();
    Form_Load();
}

MainForm::~MainForm() = default;

void MainForm::SetEndProgramHandler(std::function<void()> handler) {
    EndProgramHandler() = std::move(handler);
}

QString MainForm::BaseQuery() {
    return QStringLiteral("SELECT Kit.PKey, Kit.Kit, Destination.Destination, Weather.Weather, "
                          "Temperature.Temperature") +
           QStringLiteral(
               " FROM ((Kit LEFT JOIN Destination ON Kit.DestinationKey = Destination.PKey) LEFT JOIN "
               "Weather ON Kit.WeatherKey = Weather.PKey) LEFT JOIN Temperature ON Kit.TemperatureKey = "
               "Temperature.PKey");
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
    mnuFile->addSeparator();
    mnuClose = MakeAction(mnuFile, QStringLiteral("Close"), "mnuClose");

    mnuClothing = menuBar()->addMenu(QStringLiteral("Clothing set"));
    mnuClothing->setObjectName(QStringLiteral("mnuClothing"));
    mnuAddNewSet = MakeAction(mnuClothing, QStringLiteral("Add new "), "mnuAddNewSet");
    mnuEditSet = MakeAction(mnuClothing, QStringLiteral("Edit "), "mnuEditSet");
    mnuDeleteSet = MakeAction(mnuClothing, QStringLiteral("Delete "), "mnuDeleteSet");
    mnuClothing->addSeparator();
    mnuClothList = MakeAction(mnuClothing, QStringLiteral("All Clothes"), "mnuClothList");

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
    connect(mnuContent, &QAction::triggered, this, &MainForm::cmdHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &MainForm::mnuAbout_Click);
}

void MainForm::CreateControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    Shape2 = new QFrame(central);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setAutoFillBackground(true);
    QPalette shapePalette = Shape2->palette();
    shapePalette.setColor(QPalette::Window, shapePalette.color(QPalette::AlternateBase));
    Shape2->setPalette(shapePalette);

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

    auto makeLookup = [this](QLabel*& label, QComboBox*& combo, QPushButton*& edit, const QString& table,
                             int caption, const char* comboName, const char* editName) {
        label = new QLabel(CaptionOr(caption, table), Frame1);
        label->setObjectName(QStringLiteral("lbl") + table);
        combo = new QComboBox(Frame1);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->setMinimumContentsLength(12);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(combo);
        edit = MakeEditButton(Frame1, editName, table);
    };
    makeLookup(lblDestination, cmbDestination, cmdEdit, lookup::Destination(), 6, "cmbDestination",
               "cmdEdit");
    makeLookup(lblWeather, cmbWeather, cmdEditW, lookup::Weather(), 7, "cmbWeather", "cmdEditW");
    makeLookup(lblTemperature, cmbTemperature, cmdEditT, lookup::Temperature(), 8, "cmbTemperature",
               "cmdEditT");

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdEditSet, cmdDelete, cmdAllCothes})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(cmdHelp);
    auto* filter = new QHBoxLayout;
    filter->addWidget(cmddFilter);
    filter->addWidget(lblFilter, 1);
    auto* lookups = new QGridLayout;
    lookups->setHorizontalSpacing(4);
    const std::array<std::tuple<QLabel*, QComboBox*, QPushButton*>, 3> lookupRows = {
        std::tuple{lblDestination, cmbDestination, cmdEdit}, std::tuple{lblWeather, cmbWeather, cmdEditW},
        std::tuple{lblTemperature, cmbTemperature, cmdEditT}};
    for (int i = 0; i < 3; ++i) {
        const auto& [label, combo, edit] = lookupRows[size_t(i)];
        lookups->addWidget(label, 0, i * 2, 1, 2);
        lookups->addWidget(combo, 1, i * 2);
        lookups->addWidget(edit, 1, i * 2 + 1);
        lookups->setColumnStretch(i * 2, 1);
    }
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->setContentsMargins(0, 0, 0, 6);
    frameLayout->addLayout(commands);
    frameLayout->addLayout(filter);
    frameLayout->addLayout(lookups);

    DataGrid1 = new FlexGrid(central);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));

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
    imgDesc->hide();
    pctSort->hide();

    picDivider1 = new QFrame(central);
    picDivider1->setObjectName(QStringLiteral("picDivider1"));
    picDivider1->setCursor(Qt::SplitHCursor);

    frmSet = new QGroupBox(QStringLiteral("Clothing set"), central);
    frmSet->setObjectName(QStringLiteral("frmSet"));

    Label5 = new QLabel(Caption(35), central);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setEnabled(false);
    Label10 = new QLabel(frmAbout::WebAddress(), central);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setCursor(Qt::PointingHandCursor);
    QPalette linkPalette = Label10->palette();
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    Label10->setPalette(linkPalette);
    QFont linkFont = Label10->font();
    linkFont.setUnderline(true);
    Label10->setFont(linkFont);
    Label10->installEventFilter(this);
    for (QLabel* label : {Label5, Label10})
        label->adjustSize();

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
}

// ---- start-up ----

void MainForm::Form_Load() {
    try {
        // The database, when start-up could not put it in place.
        const QString database = DataPath + QStringLiteral("/closetry.mdb");
        if (!QFileInfo::exists(database)) {
            const QString install = platform::InstallFolder();
            for (const char* name : {"/closetry.mdb", "/closetry.ddb"}) {
                const QString pristine = install + QLatin1String(name);
                if (QFileInfo::exists(pristine)) {
                    QFile::copy(pristine, database);
                    QFile::setPermissions(database, QFile::permissions(database) | QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner);
                    platform::WaitSeconds(1);
                    break;
                }
            }
        }

        move(TwipsToPixelsX(ReadSettingLong(keys::MainLeft)), TwipsToPixelsY(ReadSettingLong(keys::MainTop)));
        resize(TwipsToPixelsX(ReadSettingLong(keys::MainWidth)),
               TwipsToPixelsY(ReadSettingLong(keys::MainHeight)));
        setWindowState(ToDouble(ReadSetting(keys::MainState)) == 2 ? Qt::WindowMaximized : Qt::WindowNoState);

        Frame1->resize(TwipsToPixelsX(ReadSettingLong(keys::Grid1Width)), Frame1->sizeHint().height());
        grid2Width_ = ReadSettingLong(keys::Grid2Width);
        picture1Height_ = ReadSettingLong(keys::Picture1Height);
        Form_Resize();

        FillMainLookupCombos();
        const std::array<std::pair<QComboBox*, SettingKey>, 3> chosen = {
            std::pair{cmbDestination, keys::MainDestination}, std::pair{cmbWeather, keys::MainWeather},
            std::pair{cmbTemperature, keys::MainTemperature}};
        for (const auto& [combo, key] : chosen) {
            const int index = ReadSettingLong(key);
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
        }

        SetQuery = BaseQuery();
        OpenRecordset(SetList, SetQuery);
        for (int i = 0; i < SetList.FieldCount() && i < int(FieldNames.size()); ++i)
            FieldNames[size_t(i)] = SetList.FieldName(i);
        blankRow_ = SetList.RecordCount() == 0;
        if (blankRow_)
            SetList.AddNew();
        FillSetGrid();
        ApplyCaptions();
        HeaderHeight = DataGrid1->RowPos(1);
        DataGrid1_SelChange();

        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(window))
                splash->lblWarning->setText(QStringLiteral("Enter.  Press any key"));
    } catch (const AppError& e) {
        platform::MsgBox(e.description());
    } catch (const std::exception& e) {
        platform::MsgBox(QString::fromLocal8Bit(e.what()));
    }
    Loaded = true;
}

void MainForm::FillMainLookupCombos() {
    FillLookupCombo(cmbDestination, lookup::Destination(), lookup::Destination(), lookup::AllEntry(),
                    QString());
    FillLookupCombo(cmbWeather, lookup::Weather(), lookup::Weather(), lookup::AllEntry(), QString());
    FillLookupCombo(cmbTemperature, lookup::Temperature(), lookup::Temperature(), lookup::AllEntry(),
                    lookup::TemperatureOrder());
}

void MainForm::SetGridHeaders() {
    for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i) {
        const GridColumn& column = kGridColumns[size_t(i)];
        DataGrid1->SetTextMatrix(0, i, CaptionOr(column.caption, QString::fromLatin1(column.header)));
        DataGrid1->SetColWidth(i, ReadSettingLong(keys::MainGridCol(i)));
    }
}

void MainForm::ApplyCaptions() {
    const std::array<std::pair<int, std::vector<QObject*>>, 13> captions = {{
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
    }};
    for (const auto& [entry, controls] : captions)
        for (QObject* control : controls)
            ApplyCaption(control, entry);
}

// ---- the set list ----

void MainForm::FillSetGrid() {
    FillGrid(SetList, DataGrid1, false);
    // The row that stands in for an empty list shows nothing at all.
    if (blankRow_ && DataGrid1->Rows() > 1)
        for (int col = 0; col < DataGrid1->Cols(); ++col)
            DataGrid1->SetTextMatrix(1, col, QString());
    SetGridHeaders();
    // The whole current row is highlighted, whatever the refill left selected.
    if (HasDataRow())
        DataGrid1->SetRowSel(DataGrid1->Row());
}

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

void MainForm::ApplyFilter(int destinationKey, int weatherKey, int temperatureKey) {
    SetQuery = BaseQuery();
    QString condition;
    auto add = [&condition](const char* column, int key) {
        if (key <= 0)
            return;
        if (!condition.isEmpty())
            condition += QStringLiteral(" AND ");
        condition += QLatin1String(column) + QLatin1Char('=') + QString::number(key);
    };
    add("DestinationKey", destinationKey);
    add("WeatherKey", weatherKey);
    add("TemperatureKey", temperatureKey);
    if (!condition.isEmpty())
        SetQuery += QStringLiteral(" where ") + condition;
    // The list keeps the order its sort arrow shows.
    RequerySetList(true, true);
    FollowCurrentRow();
}

void MainForm::RefreshSetList() {
    RequerySetList(true, false);
}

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

bool MainForm::HasDataRow() const {
    return DataGrid1->Rows() > 1 && DataGrid1->Row() >= 1 && DataGrid1->Row() < DataGrid1->Rows();
}

int MainForm::CurrentRowKey() const {
    return HasDataRow() ? ToLong(DataGrid1->TextMatrix(DataGrid1->Row(), 0)) : 0;
}

void MainForm::FollowCurrentRow() {
    if (CurrentRowKey() != CurrentSetKey)
        DataGrid1_SelChange();
}

void MainForm::SavePendingChanges() {
    if (CurrentSetKey <= 0)
        return;
    if (ComponentsChanged) {
        SaveComponents(CurrentSetKey);
        ComponentsChanged = false;
    }
    if (WearLogChanged) {
        SaveWearLog(CurrentSetKey);
        WearLogChanged = false;
    }
}

void MainForm::DataGrid1_SelChange() {
    RunHandler([this] {
        const QString name = HasDataRow() ? DataGrid1->TextMatrix(DataGrid1->Row(), 1) : QString();
        frmSet->setTitle(CaptionOr(9, QStringLiteral("Clothing set")) + QStringLiteral(": ") + name);
        IsSelected(false);
        SavePendingChanges();
        CurrentSetKey = CurrentRowKey();
        ShowComponents(CurrentSetKey);
        ShowWearLog(CurrentSetKey);
    });
}

void MainForm::DataGrid1_LostFocus() {
    RunHandler([this] {
        if (CurrentSetKey > 0 && ComponentsChanged) {
            SaveComponents(CurrentSetKey);
            ComponentsChanged = false;
        }
    });
}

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
        const int side = qMax(1, TwipsToPixelsY(DataGrid1->RowHeight(0) - 20));
        imgAsc->setGeometry(0, 0, side, side);
        imgDesc->setGeometry(0, 0, side, side);
        const bool ascending = SortDirection != QLatin1String("asc");
        SortDirection = ascending ? QStringLiteral("asc") : QStringLiteral("desc");
        imgAsc->setVisible(ascending);
        imgDesc->setVisible(!ascending);

        SortColumn = column;
        for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i)
            WriteSetting(keys::MainGridCol(i), DataGrid1->ColWidth(i));

        DataGrid1->SetRedraw(false);
        SetList.SetSort(FieldNames[size_t(column)] + QLatin1Char(' ') + SortDirection);
        SortText = SetList.Sort();
        pctSort->resize(imgAsc->size());
        pctSort->show();
        DataGrid1->Clear();
        FillSetGrid();
        DataGrid1->SetRow(1);
        DataGrid1->SetCol(1);
        DataGrid1->SetRowSel(1);
        DataGrid1->SetColSel(DataGrid1->Cols() - 1);
        DataGrid1->SetRedraw(true);
        PlaceSortArrow(column);
        FollowCurrentRow();
    });
}

void MainForm::PlaceSortArrow(int column) {
    if (!pctSort->isVisible() || column < 0 || column >= DataGrid1->Cols())
        return;
    const int right = TwipsToPixelsX(DataGrid1->ColPos(column) + DataGrid1->ColWidth(column));
    pctSort->move(DataGrid1->x() + right - pctSort->width(), DataGrid1->y() + TwipsToPixelsY(15));
    pctSort->raise();
}

// ---- commands ----

void MainForm::OpenSetEditor(bool isNew, int key) {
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
        if (key <= 0 || !AskYesNo(prompt, title))
            return;
        DeleteRecord(QStringLiteral("Kit"), key);
        // Changes to the panels of a set that is gone are not written anywhere.
        if (key == CurrentSetKey) {
            ComponentsChanged = false;
            WearLogChanged = false;
        }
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
        frmClothes clothes(this);
        clothes.pbSelect = false;
        clothes.ShowModal();
    });
}

void MainForm::cmddFilter_Click() {
    RunHandler([this] {
        frmFilter filter(this);
        filter.ShowModal();
        if (!filter.pbOk)
            return;
        ApplyFilter(filter.pbDestination, filter.pbWeather, filter.pbTemperature);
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
    EndProgram();
}

// ---- backup and restore ----

void MainForm::mnuBackup_Click() {
    const QString target = backup::ChooseFile(this, false);
    if (target.isEmpty())
        return;
    RunHandler([this] { SavePendingChanges(); });
    SetList.Close();
    try {
        backup::CopyFileBytes(DatabasePath(), target);
        platform::WaitSeconds(1);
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
    if (!QFileInfo(source).isFile()) {
        platform::MsgBox(QStringLiteral("File is absent"));
        return;
    }
    QString why;
    if (!backup::IsProgramDatabase(source, &why)) {
        platform::MsgBox(QStringLiteral("The file \"%1\" is not a data file of this program, so nothing was "
                                        "restored. Your data are unchanged.\n\n%2")
                             .arg(source, why),
                         platform::vbExclamation, QStringLiteral("Restore"));
        return;
    }
    // What the panels hold belongs to the data file in use now, and goes into its safety copy.
    RunHandler([this] { SavePendingChanges(); });
    SetList.Close();
    const QString database = DatabasePath();
    bool restored = false;
    try {
        if (QFileInfo::exists(database)) {
            if (AskYesNo(
                    QStringLiteral("Are you sure you want to replace your database file on the old file from "
                                   "backup?"),
                    QStringLiteral("Yes or not"))) {
                backup::ReplaceDatabase(source, database, backup::SafetyCopyPath());
                restored = true;
            }
        } else {
            backup::CopyFileBytes(source, database);
            platform::WaitSeconds(1);
            restored = true;
        }
    } catch (const AppError& e) {
        platform::MsgBox(e.description() +
                             QStringLiteral("\n\nNothing was restored; your data file is unchanged."),
                         platform::vbExclamation, QStringLiteral("Restore"));
    }
    RunHandler([this, restored] {
        if (restored) {
            // Everything shown now comes from the restored file.
            FillMainLookupCombos();
            for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
                combo->setCurrentIndex(0);
            CurrentSetKey = 0;
            ComponentsChanged = false;
            WearLogChanged = false;
        }
        RequerySetList(true, true);
        if (restored)
            DataGrid1_SelChange();
        else
            FollowCurrentRow();
    });
}

// ---- panels of the right-hand pane ----

void MainForm::ShowComponents(int /*setKey*/) {}
void MainForm::SaveComponents(int /*setKey*/) {}
void MainForm::ShowWearLog(int /*setKey*/) {}
void MainForm::SaveWearLog(int /*setKey*/) {}
void MainForm::IsSelected(bool /*selected*/) {}

// ---- layout and closing ----

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainForm::Form_Resize() {
    QWidget* central = centralWidget();
    if (!central)
        return;
    const int scaleWidth = central->width();
    const int scaleHeight = central->height();
    const int margin = TwipsToPixelsX(kMarginTwips);
    const int twips100 = TwipsToPixelsY(100);
    const int twips50 = TwipsToPixelsY(50);

    Frame1->move(margin, margin);
    Frame1->resize(Frame1->width(), Frame1->sizeHint().height());
    DataGrid1->setGeometry(Frame1->x(), Frame1->y() + Frame1->height(), Frame1->width(), DataGrid1->height());
    Shape2->setGeometry(0, 0, Frame1->x() + Frame1->width(), Frame1->y() + Frame1->height());
    Label5->move(Frame1->x(), scaleHeight - Label5->height() - twips100);
    Label10->move(scaleWidth - Label10->width() - margin, scaleHeight - Label10->height() - twips100);
    if (Label5->y() - DataGrid1->y() > twips100)
        DataGrid1->resize(DataGrid1->width(), Label5->y() - DataGrid1->y() - twips50);
    picDivider1->setGeometry(DataGrid1->x() + DataGrid1->width(), Frame1->y(), TwipsToPixelsX(kDividerTwips),
                             DataGrid1->height() + Frame1->height());
    frmSet->move(picDivider1->x() + picDivider1->width(), Frame1->y());
    if (scaleWidth - frmSet->x() > TwipsToPixelsX(200))
        frmSet->resize(scaleWidth - frmSet->x() - TwipsToPixelsX(100), frmSet->height());
    if (Label5->y() - frmSet->y() > twips100)
        frmSet->resize(frmSet->width(), Label5->y() - frmSet->y() - twips50);
    PlaceSortArrow(SortColumn);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label10 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label10_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
    Form_Unload();
}

void MainForm::Form_QueryUnload() {
    // Closing never fails visibly.
    try {
        SavePendingChanges();
        const Qt::WindowStates state = windowState();
        const int stateNumber = (state & Qt::WindowMinimized) ? 1 : (state & Qt::WindowMaximized) ? 2 : 0;
        WriteSetting(keys::MainState, stateNumber);
        if (stateNumber == 0 && !(state & Qt::WindowFullScreen)) {
            WriteSetting(keys::MainTop, PixelsToTwipsY(pos().y()));
            WriteSetting(keys::MainLeft, PixelsToTwipsX(pos().x()));
            WriteSetting(keys::MainHeight, PixelsToTwipsY(height()));
            WriteSetting(keys::MainWidth, PixelsToTwipsX(width()));
        }
        for (int i = 0; i < int(kGridColumns.size()) && i < DataGrid1->Cols(); ++i)
            WriteSetting(keys::MainGridCol(i), DataGrid1->ColWidth(i));
        WriteSetting(keys::Grid1Width, PixelsToTwipsX(Frame1->width()));
        WriteSetting(keys::Picture1Height, picture1Height_);
        WriteSetting(keys::Grid2Width, grid2Width_);
        WriteSetting(keys::MainDestination, cmbDestination->currentIndex());
        WriteSetting(keys::MainWeather, cmbWeather->currentIndex());
        WriteSetting(keys::MainTemperature, cmbTemperature->currentIndex());
    } catch (...) {
    }
}

void MainForm::Form_Unload() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    EndProgram();
}
