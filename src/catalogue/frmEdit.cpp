/*
 * Edits one record of the kind named by pbRegim. "Cloth" shows the garment pane with category,
 * location, cost, purchase date, comments and photo; the lookup kinds show only a name. Form_Load
 * runs once per showing and offers the Add new, Edit and Delete options; choosing one hides them
 * all and shows OK. For garments the row is read into garment_ and copied into the controls, then
 * OKButton_Click checks the fields and SaveGarment writes the row, its category and location
 * entries and any picture change through GarmentStore::Save. EditLookupEntry reuses the same
 * dialog for the lookup tables and applies its outcome through LookupStore.
 */
#include "catalogue/frmEdit.h"

#include "catalogue/CostText.h"
#include "catalogue/CutOut.h"
#include "catalogue/LookupStore.h"
#include "catalogue/PhotoImport.h"
#include "catalogue/PhotoImporter.h"
#include "catalogue/PictureCopy.h"
#include "catalogue/frmCutOut.h"
#include "controls/ImageControl.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/FillControls.h"
#include "core/NameCheck.h"
#include "core/PhotoStore.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Placement.h"
#include "platform/ScreenColours.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <exception>
#include <vector>

namespace {
// pbRegim holds this value in garment mode; it is also the column that holds the garment's name,
// both when reading and when saving.
const QString kCloth = QStringLiteral("Cloth");
// The garment combos' first entry: choosing it keeps the stored key.
const QString kBlankEntry = QStringLiteral("    ");
// Garment mode's window size, and the photo pane's.
constexpr int kGarmentHeight = 6840;
constexpr int kGarmentWidth = 8400;
constexpr int kPhotoPaneWidth = 2700;
constexpr int kPhotoPaneHeight = 3000;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// An editable combo whose typed text counts as no chosen entry until an entry is chosen again.
QComboBox* makeTypingCombo(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text is never added to the list, so the combo's items stay exactly the entries that
    // FillLookupCombo put there, each with its key in itemData.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // With no completer, typing is not filled out to an existing entry's text, so what is typed
    // stays as typed.
    combo->setCompleter(nullptr);
    // textEdited fires only on user typing and never on setText, so "typed" marks hand-typed text;
    // choosing or activating an entry clears the mark. ChosenIndex reads it.
    auto chosen = [combo] { combo->setProperty("typed", false); };
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                     [combo] { combo->setProperty("typed", true); });
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, chosen);
    QObject::connect(combo, &QComboBox::activated, combo, chosen);
    return combo;
}

// Caption entry of each mode's display name.
int DisplayNameCaption(const QString& regim) {
    // Returns the caption number for each known kind and -1 for any other kind; DisplayName passes
    // it to CaptionOr with the kind's own name as the other text.
    if (regim == kCloth)
        return 25;
    if (regim == QLatin1String("Category"))
        return 15;
    if (regim == QLatin1String("Location"))
        return 16;
    if (regim == QLatin1String("Destination"))
        return 6;
    if (regim == QLatin1String("Weather"))
        return 7;
    if (regim == QLatin1String("Temperature"))
        return 8;
    return -1;
}
} // namespace

frmEdit::frmEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit & Add"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    auto* options = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const std::array<const char*, 3> optionTexts = {"Add new", "Edit", "Delete"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(optionTexts[size_t(i)]), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setAutoFillBackground(true);
        // The group id is the number Option1_Click receives: 0 Add new, 1 Edit, 2 Delete.
        group->addButton(option, i);
        options->addWidget(option);
        Option1[size_t(i)] = option;
    }
    options->addStretch();
    connect(group, &QButtonGroup::idClicked, this, &frmEdit::Option1_Click);

    nameRow_ = new QWidget(this);
    auto* nameLayout = new QHBoxLayout(nameRow_);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    Label4[0] = makeLabel(nameRow_, QStringLiteral("Label4_0"), QStringLiteral("Name"));
    Text1 = new QLineEdit(nameRow_);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label4[0]->setBuddy(Text1);
    nameLayout->addWidget(Label4[0]);
    nameLayout->addWidget(Text1, 1);
    // textEdited does not fire when the code fills the name, so pbChanged marks only the user's
    // typing.
    connect(Text1, &QLineEdit::textEdited, this, [this] { pbChanged = true; });

    BuildGarmentPane();

    cmdHelp = new isButton(QStringLiteral("&Help"), QStringLiteral("help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    OKButton = new isButton(QStringLiteral("OK"), QStringLiteral("ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto* cancel = new isButton(QStringLiteral("&Cancel"), QStringLiteral("cancel"), this);
    cancel->SetCancel(true);
    CancelButton = cancel;
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, &frmEdit::cmdHelp_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmEdit::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmEdit::CancelButton_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(Label1);
    layout_->addLayout(options);
    layout_->addWidget(nameRow_);
    layout_->addWidget(garmentPane_, 1);
    layout_->addStretch();
    layout_->addLayout(buttons);
    setMinimumWidth(320);
    // The dialog starts with the pane hidden, as in lookup mode; Form_Load shows the pane for
    // garments.
    ShowGarmentPane(false);

    // The name comes first, then the garment's fields, then the buttons.
    QWidget* previous = Text1;
    // Each step tabs from the previous widget to the next one, giving the chain Text1, the three
    // options, the garment fields, the photo buttons, OK, Cancel, Help.
    for (QWidget* next : std::initializer_list<QWidget*>{
             Option1[0], Option1[1], Option1[2], cmbCategory, cmdEditCat, cmbLocation, cmdEditLoc, txtCost,
             DateBuy, txtComments, cmdImage, cmdCutOut, cmdRestore, OKButton, CancelButton, cmdHelp}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

frmEdit::~frmEdit() = default;

void frmEdit::BuildGarmentPane() {
    garmentPane_ = new QWidget(this);
    garmentPane_->setObjectName(QStringLiteral("garmentPane"));
    auto* pane = new QHBoxLayout(garmentPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;

    Label3 = makeLabel(garmentPane_, QStringLiteral("Label3"), QStringLiteral("Category"));
    cmbCategory = makeTypingCombo(garmentPane_, QStringLiteral("cmbCategory"));
    cmdEditCat = new isButton(QStringLiteral("Edit"), QStringLiteral("edit"), garmentPane_);
    cmdEditCat->setObjectName(QStringLiteral("cmdEditCat"));
    Label5 = makeLabel(garmentPane_, QStringLiteral("Label5"), QStringLiteral("Location"));
    cmbLocation = makeTypingCombo(garmentPane_, QStringLiteral("cmbLocation"));
    cmdEditLoc = new isButton(QStringLiteral("Edit"), QStringLiteral("edit"), garmentPane_);
    cmdEditLoc->setObjectName(QStringLiteral("cmdEditLoc"));
    Label4[2] = makeLabel(garmentPane_, QStringLiteral("Label4_2"), QStringLiteral("Cost"));
    txtCost = new QLineEdit(garmentPane_);
    txtCost->setObjectName(QStringLiteral("txtCost"));
    Label2 = makeLabel(garmentPane_, QStringLiteral("Label2"), QStringLiteral("Purchase date"));
    DateBuy = new Tarvel_DatePicker(garmentPane_);
    DateBuy->setObjectName(QStringLiteral("DateBuy"));
    DateBuy->SetFormat(QStringLiteral("d MMM yyyy"));
    Label6 = makeLabel(garmentPane_, QStringLiteral("Label6"), QStringLiteral("Comments"));
    txtComments = new QPlainTextEdit(garmentPane_);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    txtComments->setTabChangesFocus(true);
    Label3->setBuddy(cmbCategory);
    Label5->setBuddy(cmbLocation);
    Label4[2]->setBuddy(txtCost);
    Label6->setBuddy(txtComments);

    Label4[1] = makeLabel(garmentPane_, QStringLiteral("Label4_1"), QStringLiteral("Photo"));
    Picture1 = new QFrame(garmentPane_);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Base);
    // The photo box has a fixed size set in twips; the photo code converts its pixel size back to
    // twips to get the box that pictures are fitted into.
    Picture1->setFixedSize(platform::TwipsToPixelsX(kPhotoPaneWidth),
                           platform::TwipsToPixelsY(kPhotoPaneHeight));
    Image1 = new ImageControl(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    cmdImage = new isButton(QStringLiteral("&Load Photo"), QStringLiteral("photo"), garmentPane_);
    cmdImage->setObjectName(QStringLiteral("cmdImage"));
    cmdCutOut = new isButton(QStringLiteral("&Remove background"), QString(), garmentPane_);
    cmdCutOut->setObjectName(QStringLiteral("cmdCutOut"));
    cmdRestore = new isButton(QStringLiteral("Restore &original"), QString(), garmentPane_);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));

    // The surface a new photo is drawn on for encoding; never shown.
    Picture2 = new ImageControl(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // Picture2's width and height set the encoding surface size given to PreparePhotoFile and
    // EncodingSurfacePixels when a photo is saved.
    Picture2->Move(0, 0, EncodingSurfaceWidth, EncodingSurfaceHeight);
    Picture2->hide();

    // With auto-default off, focusing one of these buttons does not make it the Enter target, so
    // Enter in a field still presses OK.
    for (QPushButton* button : {cmdEditCat, cmdEditLoc, cmdImage, cmdCutOut, cmdRestore})
        button->setAutoDefault(false);

    grid->addWidget(Label3, 0, 0);
    grid->addWidget(cmbCategory, 0, 1);
    grid->addWidget(cmdEditCat, 0, 2);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(cmbLocation, 1, 1);
    grid->addWidget(cmdEditLoc, 1, 2);
    grid->addWidget(Label4[2], 2, 0);
    grid->addWidget(txtCost, 2, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(DateBuy, 3, 1);
    grid->addWidget(Label6, 4, 0, 1, 3);
    // The comments box spans all three columns; row 5 is the only stretching row, so it takes any
    // extra height.
    grid->addWidget(txtComments, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    auto* photoColumn = new QVBoxLayout;
    photoColumn->addWidget(Label4[1]);
    photoColumn->addWidget(Picture1);
    photoColumn->addWidget(cmdImage, 0, Qt::AlignHCenter);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(cmdCutOut);
    pictureButtons->addWidget(cmdRestore);
    photoColumn->addLayout(pictureButtons);
    photoColumn->addStretch();
    pane->addLayout(grid, 1);
    pane->addLayout(photoColumn);

    connect(cmdImage, &QPushButton::clicked, this, &frmEdit::cmdImage_Click);
    connect(cmdCutOut, &QPushButton::clicked, this, &frmEdit::cmdCutOut_Click);
    connect(cmdRestore, &QPushButton::clicked, this, &frmEdit::cmdRestore_Click);
    connect(cmdEditCat, &QPushButton::clicked, this, &frmEdit::cmdEditCat_Click);
    connect(cmdEditLoc, &QPushButton::clicked, this, &frmEdit::cmdEditLoc_Click);
}

// Label4[0] is the Name label; it shows only in garment mode. cmdHelp_Click reads the help topic
// set here, so each mode opens its own page.
void frmEdit::ShowGarmentPane(bool on) {
    garmentPane_->setVisible(on);
    Label4[0]->setVisible(on);
    setProperty("helpTopic",
                on ? QStringLiteral("garment-editor.html") : QStringLiteral("lookup-editor.html"));
}

// Returns -1 when the text was typed by hand; otherwise returns the combo's index, which is 0 for
// the blank first entry.
int frmEdit::ChosenIndex(const QComboBox* combo) {
    if (combo->property("typed").toBool())
        return -1;
    return combo->currentIndex();
}

QString frmEdit::DisplayName(const QString& regim) {
    return CaptionOr(DisplayNameCaption(regim), regim);
}

bool frmEdit::IsGarmentMode() const {
    return pbRegim == kCloth;
}

// The loaded_ flag lets a caller run Load, move the window, then run ShowModal without Form_Load
// running again; done clears it for the next showing.
void frmEdit::Load() {
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

int frmEdit::ShowModal() {
    Load();
    return platform::ExecDialog(this);
}

// Resets the result flags. It places the window at the position stored for this kind, fills the
// combos, shrinks the window to the options-only height, then picks the first action where the
// caller's inputs decide it.
void frmEdit::Form_Load() {
    Label1->setText(pbDescription);
    // Garment mode shows the description only when the caller gives one.
    Label1->setVisible(!IsGarmentMode() || !pbDescription.isEmpty());
    pbRegimN = IsGarmentMode() ? CaptionOr(25, QStringLiteral("Clothes")) : DisplayName(pbRegim);
    setWindowTitle(pbRegimN);
    pbOk = false;
    pbAdd = false;
    pbEdit = false;
    pbDelete = false;

    // Positions are stored in twips per kind, so each kind's editor opens where it was last
    // closed.
    move(platform::TwipsToPixelsX(ReadEditorPosition(pbRegim, keys::EditorLeft)),
         platform::TwipsToPixelsY(ReadEditorPosition(pbRegim, keys::EditorTop)));
    const bool garment = IsGarmentMode();
    ShowGarmentPane(garment);
    platform::KeepOnScreen(this);
    photoFile_.clear();
    pictureChange_.reset();
    if (garment) {
        FillLookupCombo(cmbCategory, QStringLiteral("Category"), QStringLiteral("Category"), kBlankEntry,
                        QString());
        FillLookupCombo(cmbLocation, QStringLiteral("Location"), QStringLiteral("Location"), kBlankEntry,
                        QString());
    }
    // 2100 twips is the height for the options alone; Option1_Click runs later, and in garment
    // mode OpenGarmentRow raises the height to kGarmentHeight.
    resize(width(), platform::TwipsToPixelsY(2100));
    ApplyBackground();

    // Until an action is chosen only the options are offered.
    Text1->hide();
    OKButton->hide();
    for (QRadioButton* option : Option1) {
        option->setChecked(false);
        option->show();
    }
    // pbNew goes straight to Add new. A garment that is not new goes straight to Edit. A lookup
    // entry that is not new leaves all three options for the user to choose.
    if (pbNew) {
        Option1_Click(0);
        if (garment) {
            // These run after Option1_Click(0) has opened a fresh row, so the caller's pbCategory
            // and pbLocation keys become the new garment's first choices.
            SelectComboItem(cmbCategory, pbCategory);
            SelectComboItem(cmbLocation, pbLocation);
        }
    } else if (garment) {
        Option1_Click(1);
    }
    ApplyCaptions();
    // The flag is cleared after all the filling done by code. The photo loaded just below sets it
    // again, so a photo given by the caller counts as a change.
    pbChanged = false;
    if (garment && pbNew && !pbPhotoFile.isEmpty()) {
        LoadPhotoFile(pbPhotoFile);
        // Option1_Click(0) has just cleared the name, so a new garment from a photo is named by
        // PhotoImporter::GarmentName from its file. The name is then selected so typing replaces
        // it.
        if (Text1->text().trimmed().isEmpty())
            Text1->setText(PhotoImporter::GarmentName(pbPhotoFile));
        Text1->selectAll();
    }
    if (garment)
        UpdatePictureButtons();
}

void frmEdit::ApplyBackground() {
    const QPalette desktop = QApplication::palette();
    QColor colour = desktop.color(QPalette::Button);
    // Category and Location get their own tints of the desktop palette; every other kind keeps the
    // button colour. The radio buttons fill their own background, so they need the colour too.
    if (pbRegim == QLatin1String("Category"))
        colour = platform::TintFor(desktop, QColor(255, 255, 192));
    else if (pbRegim == QLatin1String("Location"))
        colour = platform::TintFor(desktop, QColor(255, 224, 192));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
    for (QRadioButton* option : Option1) {
        QPalette optionPalette = option->palette();
        optionPalette.setColor(QPalette::Window, colour);
        option->setPalette(optionPalette);
    }
}

void frmEdit::ApplyCaptions() {
    ApplyCaption(Option1[0], 13);
    ApplyCaption(Option1[1], 1);
    ApplyCaption(Option1[2], 2);
    ApplyCaption(cmdHelp, 4);
    ApplyCaption(OKButton, 20);
    ApplyCaption(CancelButton, 21);
    ApplyCaption(Label3, 15);
    ApplyCaption(Label5, 16);
    ApplyCaption(Label2, 17);
    ApplyCaption(Label4[2], 18);
    ApplyCaption(Label6, 19);
    ApplyCaption(cmdImage, 24);
}

// Sets the flag for the chosen action and titles the window after it. Add new clears the key and
// the name and, for garments, opens a fresh row with an empty photo. Edit shows pbDescription and,
// for garments, reads the row of pbKey, or a fresh row when pbNew is set. Delete turns the title
// into the confirmation question and leaves the name box hidden.
void frmEdit::Option1_Click(int index) {
    switch (index) {
    case 0:
        pbAdd = true;
        pbKey = 0;
        Text1->clear();
        Text1->show();
        setWindowTitle(CaptionOr(13, QStringLiteral("Add new")) + QLatin1Char(' ') + pbRegimN);
        if (IsGarmentMode()) {
            OpenGarmentRow(true);
            ShowStoredPhoto();
        }
        break;
    case 1:
        pbEdit = true;
        Text1->setText(pbDescription);
        Text1->show();
        setWindowTitle(CaptionOr(1, QStringLiteral("Edit")) + QLatin1Char(' ') + pbRegimN);
        if (IsGarmentMode()) {
            OpenGarmentRow(pbNew);
            ShowGarment();
        }
        break;
    case 2:
        pbDelete = true;
        setWindowTitle(CaptionOr(37, QStringLiteral("Are you sure you want to delete this record?")));
        break;
    default:
        // An unknown id changes nothing, and the options stay offered.
        return;
    }
    // One action per opening.
    for (QRadioButton* option : Option1)
        option->hide();
    OKButton->show();
    // isHidden, not isVisible: at opening the dialog itself is not shown yet.
    if (!Text1->isHidden()) {
        Text1->selectAll();
        Text1->setFocus();
    } else {
        OKButton->setFocus();
    }
}

void frmEdit::OKButton_Click() {
    // The name is trimmed and checked by AcceptName in every mode and for every action, before
    // anything garment-specific happens.
    pbDescription = Text1->text().trimmed();
    if (!AcceptName(pbDescription, QStringLiteral("The name"))) {
        Text1->setFocus();
        return;
    }
    // Only a garment add or edit writes from here. Lookup kinds and deletes only set pbOk, and the
    // caller acts on the flags.
    if (IsGarmentMode() && (pbAdd || pbEdit)) {
        if (pbDescription.isEmpty()) {
            // A garment is saved with its name: the dialog stays open with everything typed.
            platform::MsgBox(QStringLiteral("Enter the garment name."),
                             platform::vbOKOnly | platform::vbExclamation);
            Text1->setFocus();
            return;
        }
        if (!GarmentFieldsAccepted())
            return;
        try {
            SaveGarment();
        } catch (const std::exception& e) {
            // Nothing of the garment is written; the dialog stays open with everything typed, to try
            // again or cancel.
            platform::MsgBox(ErrorText(e) + QLatin1Char(' ') + objectName());
            return;
        }
    }
    // pbOk is set only on this path, so Cancel, closing the window, or a failed save all leave it
    // false.
    pbOk = true;
    accept();
}

bool frmEdit::KeepsStoredDateText() const {
    // This is true only when the row held a date the picker could not take and its text is still
    // unchanged. In that case the date check lets the text pass, and SaveGarment leaves the stored
    // date as it is.
    return !storedDateText_.isEmpty() && DateBuy->Text().trimmed() == storedDateText_;
}

bool frmEdit::GarmentFieldsAccepted() {
    // ApplyText runs first so that the TextIsDate check below judges the text as it is now typed.
    DateBuy->ApplyText();
    // The checks run in order: both combo names, then the date, then the cost. The first failure
    // puts focus on its control and stops the save.
    for (QComboBox* combo : {cmbCategory, cmbLocation}) {
        if (!AcceptName(combo->currentText().trimmed(), QStringLiteral("The name of a category or location"))) {
            combo->setFocus();
            return false;
        }
    }
    if (!DateBuy->TextIsDate() && !KeepsStoredDateText()) {
        platform::MsgBox(DateBuy->NotADateMessage(), platform::vbOKOnly | platform::vbExclamation);
        DateBuy->lineEdit()->setFocus();
        DateBuy->lineEdit()->selectAll();
        return false;
    }
    // A cost ParseCost cannot read, such as "abc", is only a warning. OK keeps going, and
    // SaveGarment stores value_or(0.0), that is 0.
    if (!ParseCost(txtCost->text())) {
        const int answer = platform::MsgBox(
            QStringLiteral("\"%1\" is not an amount, so the cost will be stored as 0.\n\nChoose Cancel to "
                           "correct it.")
                .arg(txtCost->text().trimmed()),
            platform::vbOKCancel | platform::vbExclamation);
        if (answer != platform::vbOK) {
            txtCost->setFocus();
            txtCost->selectAll();
            return false;
        }
    }
    return true;
}

void frmEdit::CancelButton_Click() {
    reject();
}

void frmEdit::cmdHelp_Click() {
    platform::ShowHelp(property("helpTopic").toString());
}

void frmEdit::OpenGarmentRow(bool appendNew) {
    ReadGarmentRow(appendNew);
    // The window keeps any width above kGarmentWidth the user has given it, but its height is
    // always set to the garment height.
    resize(std::max(width(), platform::TwipsToPixelsX(kGarmentWidth)),
           platform::TwipsToPixelsY(kGarmentHeight));
}

void frmEdit::ReadGarmentRow(bool appendNew) {
    try {
        if (garment_.IsOpen())
            garment_.Close();
        // Key -99 is used only to get an empty result to append to. A garment whose row is gone
        // reaches EOF, so pbKey becomes 0 and OK saves it as a new garment.
        const int key = appendNew ? -99 : pbKey;
        OpenRecordset(garment_, QStringLiteral("select * from cloth where PKey=") + QString::number(key));
        if (appendNew || garment_.EOF()) {
            // A garment that is gone is saved as a new one.
            if (!appendNew)
                pbKey = 0;
            garment_.AddNew();
        }
    } catch (const std::exception& e) {
        // Errors are shown here and not rethrown. SaveGarment relies on this when it rereads the
        // row after a failed save.
        platform::MsgBox(ErrorText(e));
    }
}

void frmEdit::ShowGarment() {
    try {
        // A null category or location becomes key 0 through NzNumber.
        SelectComboItem(cmbCategory, ToLong(NzNumber(garment_.Value(QStringLiteral("CategoryKey")))));
        SelectComboItem(cmbLocation, ToLong(NzNumber(garment_.Value(QStringLiteral("LocationKey")))));
        txtCost->setText(
            QString::number(ToDouble(NzNumber(garment_.Value(QStringLiteral("Cost")))), 'g', 15));
        const QVariant bought = garment_.Value(QStringLiteral("DateBuy"));
        storedDateText_.clear();
        // Only a QDateTime value goes into the picker. Any other value that is not null is shown
        // as text and kept in storedDateText_ for KeepsStoredDateText.
        if (bought.metaType().id() == QMetaType::QDateTime) {
            DateBuy->SetDateSelected(bought.toDateTime().date());
        } else if (!IsNull(bought)) {
            // A date the picker cannot hold (a year beyond 9999 in an older file) is shown as stored.
            storedDateText_ = bought.toString().trimmed();
            DateBuy->SetText(storedDateText_);
        }
        txtComments->setPlainText(NzText(garment_.Value(QStringLiteral("Comments"))).toString());
        Text1->setText(NzText(garment_.Value(QStringLiteral("Cloth"))).toString());
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
    }
    ShowStoredPhoto();
}

void frmEdit::ShowStoredPhoto() {
    // The box is cleared first, so a garment without a photo shows an empty box instead of the
    // photo shown before.
    Image1->ClearPicture();
    const QRect box = platform::PixelsToTwips(QRect(QPoint(0, 0), Picture1->size()));
    ShowPhotoFit(Image1, garment_, QStringLiteral("Photo"), box.height(), box.width());
}

void frmEdit::ShowPicture(const QImage& picture) {
    // Stretch is turned off so FitPicture can size the picture to the box in twips, just as stored
    // photos are fitted.
    Image1->SetStretch(false);
    Image1->SetPicture(picture);
    const QRect box = platform::PixelsToTwips(QRect(QPoint(0, 0), Picture1->size()));
    FitPicture(Image1, box.height(), box.width());
    Image1->show();
}

void frmEdit::SaveGarment() {
    // The photos first: a picture that cannot be encoded stops the save before anything is written.
    QString photo;
    if (!photoFile_.trimmed().isEmpty()) {
        // A chosen file is prepared from the file and the picture shown, at Picture2's surface
        // size. Otherwise a pending cut-out or restore is encoded into the temporary image path.
        photo = PreparePhotoFile(photoFile_, Image1->Picture(), Picture2->Width(), Picture2->Height());
    } else if (pictureChange_) {
        // A cut-out or a restored original: the photo column gets the picture shown, as a new file's would.
        photo = TempImagePath();
        EncodePhoto(MakeEncodingSurface(Image1->Picture(), EncodingSurfacePixels(Picture2->Width(), Picture2->Height())),
                    photo);
    }
    // The picture change is worked out before any value is set. An unreadable chosen file then
    // throws AppError 481 while the row is still untouched.
    const std::optional<PictureChange> change = PendingPictureChange();
    // On every exit from here on, including a throw, the encoded file is deleted when it is the
    // temporary image path.
    const auto dropEncodedPhoto = qScopeGuard([&photo] {
        if (!photo.isEmpty() && photo == TempImagePath())
            QFile::remove(photo);
    });

    try {
        garment_.SetValue(QStringLiteral("Cloth"), pbDescription);
        garment_.SetValue(QStringLiteral("Cost"), ParseCost(txtCost->text()).value_or(0.0));
        garment_.SetValue(QStringLiteral("Comments"), txtComments->toPlainText());
        // A date kept as stored text is not written, so a date the picker cannot hold stays in the
        // row. An empty picker stores null.
        if (!KeepsStoredDateText()) {
            const QDate bought = DateBuy->DateSelected();
            garment_.SetValue(QStringLiteral("DateBuy"),
                              bought.isValid() ? QVariant(QDateTime(bought, QTime(0, 0))) : QVariant());
        }
        if (!photo.isEmpty() && !StorePhoto(photo, garment_, QStringLiteral("Photo")))
            throw AppError(75, QStringLiteral("The photo cannot be stored: ") + photo);
        // The row, the entries typed in for it and its picture are written together or not at all.
        GarmentStore::Draft draft;
        draft.category = ChosenEntry(cmbCategory, true);
        draft.location = ChosenEntry(cmbLocation, false);
        if (change) {
            draft.picture = change->copy;
            draft.original = change->original;
        }
        // GarmentStore::Save returns the garment's key, so a new garment has its key in pbKey
        // after this line.
        pbKey = GarmentStore::Save(garment_, draft);
    } catch (...) {
        // The row's unwritten change is dropped: another try starts from the stored row.
        ReadGarmentRow(pbKey < 1);
        throw;
    }
    // The saved row's keys are copied out to pbLocation and pbCategory for the caller.
    pbLocation = ToLong(NzNumber(garment_.Value(QStringLiteral("LocationKey"))));
    pbCategory = ToLong(NzNumber(garment_.Value(QStringLiteral("CategoryKey"))));
}

// A chosen file comes first: its upright picture becomes a high-resolution copy with no separate
// original. Otherwise the pending cut-out or restore is returned. An empty result means the
// picture is to be left as it is.
std::optional<frmEdit::PictureChange> frmEdit::PendingPictureChange() const {
    if (!photoFile_.trimmed().isEmpty()) {
        const QImage upright = ReadUprightPhoto(photoFile_.trimmed());
        if (upright.isNull())
            throw AppError(481, QStringLiteral("The picture cannot be read: ") + photoFile_);
        return PictureChange{MakeHighResolutionCopy(upright), std::nullopt};
    }
    return pictureChange_;
}

// Index above 0 sends the entry's key. Index 0, the blank first entry, and -1, hand-typed text,
// both send the trimmed text instead.
GarmentStore::Entry frmEdit::ChosenEntry(const QComboBox* combo, bool findTyped) {
    GarmentStore::Entry entry;
    entry.findTyped = findTyped;
    const int index = ChosenIndex(combo);
    if (index > 0)
        entry.key = combo->itemData(index).toInt();
    else
        entry.typed = combo->currentText().trimmed();
    return entry;
}

void frmEdit::cmdImage_Click() {
    try {
        const QString file = ChoosePictureFile(this);
        // Cancelling the file dialog undoes both a chosen file and a pending cut-out or restore.
        if (file.isEmpty()) {
            // The choice made earlier in this opening is dropped, and the stored photo shows again.
            photoFile_.clear();
            pictureChange_.reset();
            ShowStoredPhoto();
            UpdatePictureButtons();
            return;
        }
        LoadPhotoFile(file);
    } catch (const std::exception& e) {
        // The cursor is reset because a failure can happen while a busy cursor is set on the
        // dialog.
        unsetCursor();
        platform::MsgBox(ErrorText(e), platform::vbOKOnly, QStringLiteral("Error Message"));
    }
    UpdatePictureButtons();
}

void frmEdit::LoadPhotoFile(const QString& file) {
    const QRect box = platform::PixelsToTwips(QRect(QPoint(0, 0), Picture1->size()));
    // A file that cannot be shown is not taken: what is shown is what OK stores.
    if (LoadPictureFit(Image1, file, box.height(), box.width())) {
        photoFile_ = file;
        pictureChange_.reset();
        pbChanged = true;
    }
}

// Finds the picture a cut-out starts from, in this order. First a pending change's original, or
// its copy when it has no original, as after a restore. Then the chosen file. Then the saved
// garment's stored original. Then its stored copy, unless that copy is marked cutOut. Last, the
// picture on screen.
std::optional<frmEdit::Original> frmEdit::CurrentOriginal() const {
    if (pictureChange_) {
        const GarmentImage& copy = pictureChange_->original ? *pictureChange_->original : pictureChange_->copy;
        return Original{DecodeGarmentImage(copy), copy};
    }
    if (!photoFile_.trimmed().isEmpty()) {
        const QImage upright = ReadUprightPhoto(photoFile_.trimmed());
        if (upright.isNull())
            return std::nullopt;
        return Original{upright, MakeHighResolutionCopy(upright)};
    }
    if (pbKey > 0) {
        if (const std::optional<GarmentImage> original = GarmentImageStore::LoadOriginal(pbKey))
            return Original{DecodeGarmentImage(*original), *original};
        const std::optional<GarmentImage> copy = GarmentImageStore::Load(pbKey);
        if (copy && !copy->cutOut)
            return Original{DecodeGarmentImage(*copy), *copy};
    }
    // A garment from before high-resolution copies: its stored photo is all there is.
    if (Image1->HasPicture())
        return Original{Image1->Picture(), MakeHighResolutionCopy(Image1->Picture())};
    return std::nullopt;
}

std::optional<GarmentImage> frmEdit::RestorableOriginal() const {
    // A pending change answers here on its own. After a restore it holds no original, so Restore
    // is disabled until something else changes the picture.
    if (pictureChange_)
        return pictureChange_->original;
    // A chosen file or a garment that was never saved has no stored original to go back to.
    if (!photoFile_.trimmed().isEmpty() || pbKey < 1)
        return std::nullopt;
    return GarmentImageStore::LoadOriginal(pbKey);
}

void frmEdit::UpdatePictureButtons() {
    cmdCutOut->setEnabled(Image1->HasPicture());
    bool restorable = false;
    try {
        restorable = RestorableOriginal().has_value();
    } catch (const std::exception&) {
    }
    cmdRestore->setEnabled(restorable);
}

void frmEdit::cmdCutOut_Click() {
    try {
        std::optional<Original> original;
        QImage cut;
        {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto busy = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            original = CurrentOriginal();
            if (original && !original->picture.isNull())
                cut = RemoveBackground(original->picture);
        }
        // An empty result covers both cases: no picture to start from, and no cut-out produced
        // from it. Each gets the same message.
        if (cut.isNull()) {
            platform::MsgBox(QStringLiteral("Load a photo first."), platform::vbOKOnly | platform::vbExclamation);
            return;
        }
        if (!ApproveCutOut(this, cut))
            return; // refused: the photo stays as it was
        // The source's copy is kept as the original, so Restore can bring back the uncut photo
        // later.
        pictureChange_ = PictureChange{MakeCutOutCopy(cut), original->copy};
        // The cut-out replaces the chosen file as what OK stores.
        photoFile_.clear();
        ShowPicture(cut);
        pbChanged = true;
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e), platform::vbOKOnly, QStringLiteral("Error Message"));
    }
    UpdatePictureButtons();
}

void frmEdit::cmdRestore_Click() {
    try {
        const std::optional<GarmentImage> original = RestorableOriginal();
        if (!original)
            return;
        const QImage picture = DecodeGarmentImage(*original);
        if (picture.isNull())
            throw AppError(481, QStringLiteral("The original photo cannot be read."));
        // The original becomes the copy with no original of its own. CurrentOriginal then starts
        // later cut-outs from it, and RestorableOriginal offers nothing more.
        pictureChange_ = PictureChange{*original, std::nullopt};
        photoFile_.clear();
        ShowPicture(picture);
        pbChanged = true;
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e), platform::vbOKOnly, QStringLiteral("Error Message"));
    }
    UpdatePictureButtons();
}

void frmEdit::cmdEditCat_Click() {
    EditLookup(cmbCategory, cmdEditCat, QStringLiteral("Category"));
}

void frmEdit::cmdEditLoc_Click() {
    EditLookup(cmbLocation, cmdEditLoc, QStringLiteral("Location"));
}

void frmEdit::EditLookup(QComboBox* combo, QPushButton* button, const QString& table) {
    try {
        LookupCombo spec;
        spec.combo = combo;
        spec.table = table;
        spec.firstItem = kBlankEntry;
        // Level with the button that opened it.
        EditLookupEntry(this, spec, y() + button->mapTo(this, QPoint(0, 0)).y());
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
    }
}

void frmEdit::done(int result) {
    // A garment row not written by OK is dropped.
    if (garment_.IsOpen())
        garment_.Close();
    Form_QueryUnload();
    // Clearing loaded_ lets the next ShowModal run Form_Load again with new inputs.
    loaded_ = false;
    QDialog::done(result);
}

void frmEdit::Form_QueryUnload() {
    // A minimized, maximized or full-screen position is not saved, so the stored place stays the
    // normal window's place.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    WriteEditorPosition(pbRegim, keys::EditorTop, platform::PixelsToTwipsY(pos().y()));
    WriteEditorPosition(pbRegim, keys::EditorLeft, platform::PixelsToTwipsX(pos().x()));
}

// Opens a nested editor for a lookup table, starting from the combo's current entry. It returns
// false when the editor was cancelled. Otherwise it applies the chosen action through
// LookupStore::Apply, refills the combo and selects the key that Apply returned.
bool frmEdit::EditLookupEntry(QWidget* parent, const LookupCombo& spec, int top) {
    QComboBox* combo = spec.combo;
    frmEdit editor(parent);
    editor.pbNew = false;
    editor.pbRegim = spec.table;
    editor.pbOk = false;
    int key = 0;
    const int index = ChosenIndex(combo);
    // Hand-typed text gives -1 and so falls below firstChosenIndex. It opens as a new entry with
    // an empty name; Form_Load then goes straight to Add new.
    if (index >= spec.firstChosenIndex && index < combo->count()) {
        editor.pbDescription = combo->currentText();
        key = combo->itemData(index).toInt();
    } else {
        editor.pbDescription = QString();
        editor.pbNew = true;
    }
    // Load runs before the move, so the stored position set in Form_Load is applied first and then
    // overridden. ShowModal's own Load does nothing because loaded_ is already set.
    editor.Load();
    if (top >= 0)
        editor.move(editor.x(), top);
    editor.ShowModal();
    if (!editor.pbOk)
        return false;

    key = LookupStore::Apply(spec.table, key,
                             {editor.pbAdd, editor.pbEdit, editor.pbDelete, editor.pbDescription});
    FillLookupCombo(combo, spec.table, spec.table, spec.firstItem, spec.orderColumn);
    SelectComboItem(combo, key);
    // When the applied key is no longer in the list, as after a delete, the first entry is chosen
    // if the spec asks for it.
    if (spec.selectFirstWhenNone && combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
    return true;
}
