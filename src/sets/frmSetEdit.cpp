/*
 * Lays out the set editor once, with the copy row in its own widget that is shown only for a new
 * set. Each ShowModal refills the lookup combos and opens the Kit row for pbKey, or a new row. It
 * then sizes the dialog for editing or creating and fills the controls from that row. OK checks
 * the name, gathers a SetStore::Draft and hands it with the open row to SetStore::Save. done()
 * closes the row however the dialog ends, so editSet_ is open only from load to close. The three
 * edit buttons open the lookup editor for their own combo.
 */
#include "sets/frmSetEdit.h"

#include "catalogue/frmEdit.h"
#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/FillControls.h"
#include "core/NameCheck.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "sets/DialogParts.h"
#include "sets/Handlers.h"
#include "sets/LookupNames.h"
#include "sets/SetStore.h"
#include "storage/DataAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Heights are turned into pixels by platform::TwipsToPixelsY. The new-set height is 1000 twips
// taller so that fraCopy fits below the grid.
constexpr int kEditHeight = 4400; // twips
constexpr int kNewHeight = 5400;  // twips: uncovers the copy controls

QPushButton* MakeEditButton(QWidget* parent, const char* name, const QString& what) {
    auto* button = new isButton(QString(), QStringLiteral("edit"), parent);
    button->setObjectName(QString::fromLatin1(name));
    // The tooltip reads "Edit and Add " followed by the lookup name passed in, such as
    // lookup::Destination().
    button->SetTooltip(QString(), QStringLiteral("Edit and Add ") + what);
    // Not auto-default, so giving the button focus does not make it the one that Enter presses.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmSetEdit::frmSetEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetEdit"));
    setWindowTitle(QStringLiteral("Clothing set"));

    Label1 = new QLabel(QStringLiteral("Clothing set name "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Label1->setBuddy(Text1);

    MakeLabelledCombo(this, Label2, cmbDestination, lookup::Destination(), "Label2", "cmbDestination");
    MakeLabelledCombo(this, Label3, cmbWeather, lookup::Weather(), "Label3", "cmbWeather");
    MakeLabelledCombo(this, Label4, cmbTemperature, lookup::Temperature(), "Label4", "cmbTemperature");
    cmdEdit = MakeEditButton(this, "cmdEdit", lookup::Destination());
    cmdEditW = MakeEditButton(this, "cmdEditW", lookup::Weather());
    cmdEditT = MakeEditButton(this, "cmdEditT", lookup::Temperature());
    connect(cmdEdit, &QPushButton::clicked, this, &frmSetEdit::cmdEdit_Click);
    connect(cmdEditW, &QPushButton::clicked, this, &frmSetEdit::cmdEditW_Click);
    connect(cmdEditT, &QPushButton::clicked, this, &frmSetEdit::cmdEditT_Click);

    Label5 = new QLabel(QStringLiteral("Comments"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    // Tab moves focus to the next control instead of typing a tab into the comments.
    Text2->setTabChangesFocus(true);
    Label5->setBuddy(Text2);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbDestination, 1, 1);
    grid->addWidget(cmdEdit, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(cmbWeather, 2, 1);
    grid->addWidget(cmdEditW, 2, 2);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(cmbTemperature, 3, 1);
    grid->addWidget(cmdEditT, 3, 2);
    grid->addWidget(Label5, 4, 0, Qt::AlignTop);
    grid->addWidget(Text2, 4, 1, 1, 2);
    // Column 1 (the combos and text fields) takes any extra width, and row 4 (the comments) takes
    // any extra height.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    fraCopy = new QWidget(this);
    fraCopy->setObjectName(QStringLiteral("fraCopy"));
    Check1 = new QCheckBox(QStringLiteral("Add clothes from the set"), fraCopy);
    Check1->setObjectName(QStringLiteral("Check1"));
    Combo1 = new QComboBox(fraCopy);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    auto* copyRow = new QHBoxLayout(fraCopy);
    copyRow->setContentsMargins(0, 0, 0, 0);
    copyRow->addWidget(Check1);
    copyRow->addWidget(Combo1, 1);

    QBoxLayout* buttons = MakeOkCancelRow(this, OKbutton, "OKbutton", CancelButton, "CancelButton");
    connect(OKbutton, &QPushButton::clicked, this, &frmSetEdit::OKbutton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSetEdit::CancelButton_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(fraCopy);
    layout->addLayout(buttons);
    // Starts at the edit height. Form_Load sets the height again on each show.
    resize(platform::TwipsToPixelsX(6600), platform::TwipsToPixelsY(kEditHeight));
}

int frmSetEdit::ShowModal() {
    // Cleared before loading, so an OK from an earlier run does not carry over into this one.
    pbOk = false;
    Form_Load();
    return platform::ExecDialog(this);
}

void frmSetEdit::FillCombos() {
    FillLookupCombo(cmbDestination, lookup::Destination(), lookup::Destination(), QString(), QString());
    FillLookupCombo(cmbWeather, lookup::Weather(), lookup::Weather(), QString(), QString());
    FillLookupCombo(cmbTemperature, lookup::Temperature(), lookup::Temperature(), QString(),
                    lookup::TemperatureOrder());
}

void frmSetEdit::Form_Load() {
    FillCombos();
    // Must follow FillCombos: the row's keys are selected below in the combos that were just
    // filled.
    const bool creating = OpenSetRow();
    int height = kEditHeight;
    if (creating) {
        height = kNewHeight;
        // Only a new set loads the copy list, from the Kit table. It starts with nothing chosen
        // and the box unchecked, so nothing is copied unless the user asks for it.
        FillLookupCombo(Combo1, QStringLiteral("Kit"), QStringLiteral("Kit"), QString(), QString());
        Combo1->setCurrentIndex(-1);
        Check1->setChecked(false);
    }
    fraCopy->setVisible(creating);
    resize(width(), platform::TwipsToPixelsY(height));

    // NzText turns a Null column, as in a new row, into empty text before it goes into the
    // controls.
    Text1->setText(NzText(editSet_.Value(QStringLiteral("Kit"))).toString());
    Text2->setPlainText(NzText(editSet_.Value(QStringLiteral("Comments"))).toString());
    SelectComboItem(cmbDestination, editSet_.Value(QStringLiteral("DestinationKey")));
    SelectComboItem(cmbWeather, editSet_.Value(QStringLiteral("WeatherKey")));
    SelectComboItem(cmbTemperature, editSet_.Value(QStringLiteral("TemperatureKey")));

    ApplyCaption(Label1, 9);
    ApplyCaption(this, 9);
    ApplyCaption(Label2, 6);
    ApplyCaption(Label3, 7);
    ApplyCaption(Label4, 8);
    ApplyCaption(Label5, 19);
    ApplyCaption(Check1, 23);
    ApplyCaption(OKbutton, 20);
    ApplyCaption(CancelButton, 21);
    Text1->setFocus();
}

bool frmSetEdit::OpenSetRow() {
    OpenRecordset(editSet_, QStringLiteral("Select * from Kit where PKey=") + QString::number(pbKey));
    // pbNew creates a row even when pbKey names an existing set. For example, with pbNew false and
    // pbKey 57 removed in the meantime, RecordCount is 0 and a new row is added.
    const bool creating = editSet_.RecordCount() == 0 || pbNew;
    if (creating)
        editSet_.AddNew();
    else
        editSet_.MoveFirst();
    return creating;
}

void frmSetEdit::OKbutton_Click() {
    const QString name = Text1->text();
    try {
        // The check uses the trimmed text, so a name of blanks only is refused. The name itself is
        // saved as typed.
        if (name.trimmed().isEmpty()) {
            platform::MsgBox(QStringLiteral("Enter the Set name."));
            Text1->setFocus();
            return;
        }
        if (!AcceptName(name, QStringLiteral("The set name"))) {
            Text1->setFocus();
            return;
        }
        // Passing pbKey lets an edited set keep its own name, for example when only the case of a
        // letter changes.
        if (!SetStore::NameIsFree(name, pbKey)) {
            platform::MsgBox(QStringLiteral("You already have the Set with name ") + name +
                             QStringLiteral(". Enter other name for your set"));
            Text1->setFocus();
            return;
        }
        SetStore::Draft draft;
        draft.name = name;
        draft.destinationKey = ComboItemKey(cmbDestination);
        draft.weatherKey = ComboItemKey(cmbWeather);
        draft.temperatureKey = ComboItemKey(cmbTemperature);
        draft.comments = Text2->toPlainText();
        // The copy source is read only for a new set with the box checked. Otherwise copyFrom
        // stays 0, meaning none.
        if (pbNew && Check1->isChecked())
            draft.copyFrom = ComboItemKey(Combo1);
        // The set and the garments it copies are written together; a refusal keeps the dialog
        // open with what was typed.
        const int key = SetStore::Save(editSet_, draft, pbNew);
        // Only a new set takes the returned key, so the caller can find it in pbKey after OK.
        if (pbNew)
            pbKey = key;
        editSet_.Close();
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
        // Nothing was written: the next OK starts again from the stored row.
        OpenSetRow();
        // Returns without accept(), so the dialog stays open and pbOk stays false.
        return;
    }
    pbOk = true;
    accept();
}

void frmSetEdit::CancelButton_Click() {
    reject();
}

void frmSetEdit::done(int result) {
    // Whatever was not written is discarded.
    editSet_.Close();
    QDialog::done(result);
}

void frmSetEdit::EditLookup(QComboBox* combo, const QString& table, const QString& orderColumn) {
    // The lookup editor gets the combo, the table and the order column. The other fields are
    // passed as empty text, 0 and false.
    RunHandler([&] { frmEdit::EditLookupEntry(this, {combo, table, QString(), orderColumn, 0, false}); });
}

void frmSetEdit::cmdEdit_Click() {
    EditLookup(cmbDestination, lookup::Destination(), QString());
}
void frmSetEdit::cmdEditW_Click() {
    EditLookup(cmbWeather, lookup::Weather(), QString());
}
void frmSetEdit::cmdEditT_Click() {
    // Only temperature passes its order column, the same one FillCombos uses to fill that combo.
    EditLookup(cmbTemperature, lookup::Temperature(), lookup::TemperatureOrder());
}
