/*
 * Builds the filter dialog once in the constructor: three labelled lookup combos and an OK/Cancel
 * row. Each ShowModal refills the combos, clears their selections and applies captions before it
 * runs the dialog. OK copies each combo's key into the pb fields, and for a real entry its shown
 * text too, then sets pbOk. Cancel only rejects, so pbOk keeps the false that the load gave it.
 */
#include "sets/frmFilter.h"

#include "core/Captions.h"
#include "core/FillControls.h"
#include "platform/Dialogs.h"
#include "sets/DialogParts.h"
#include "sets/LookupNames.h"
#include "storage/DataAccess.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmFilter::frmFilter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Show sets only for"));

    MakeLabelledCombo(this, Label2, cmbDestination, lookup::Destination(), "Label2", "cmbDestination");
    MakeLabelledCombo(this, Label3, cmbWeather, lookup::Weather(), "Label3", "cmbWeather");
    MakeLabelledCombo(this, Label4, cmbTemperature, lookup::Temperature(), "Label4", "cmbTemperature");
    for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
        combo->setMinimumWidth(220);

    auto* form = new QFormLayout;
    form->addRow(Label2, cmbDestination);
    form->addRow(Label3, cmbWeather);
    form->addRow(Label4, cmbTemperature);

    QBoxLayout* buttons = MakeOkCancelRow(this, OKbutton, "OKbutton", CanclButton, "CanclButton");
    connect(OKbutton, &QPushButton::clicked, this, &frmFilter::OKbutton_Click);
    connect(CanclButton, &QPushButton::clicked, this, &frmFilter::CanclButton_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

int frmFilter::ShowModal() {
    Form_Load();
    return platform::ExecDialog(this);
}

void frmFilter::Form_Load() {
    // Reset on every load, so a run closed with Cancel or from the window frame never reports the
    // choice of an earlier run.
    pbOk = false;
    // Each list also gets the all entry. Only temperature passes an order column.
    FillLookupCombo(cmbDestination, lookup::Destination(), lookup::Destination(), lookup::AllEntry(),
                    QString());
    FillLookupCombo(cmbWeather, lookup::Weather(), lookup::Weather(), lookup::AllEntry(), QString());
    FillLookupCombo(cmbTemperature, lookup::Temperature(), lookup::Temperature(), lookup::AllEntry(),
                    lookup::TemperatureOrder());
    // Nothing chosen counts as all.
    for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
        combo->setCurrentIndex(-1);
    ApplyCaption(this, 5);
    ApplyCaption(Label2, 6);
    ApplyCaption(Label3, 7);
    ApplyCaption(Label4, 8);
    ApplyCaption(OKbutton, 20);
    ApplyCaption(CanclButton, 21);
}

void frmFilter::OKbutton_Click() {
    auto choose = [](const QComboBox* combo, int& key, QString& name) {
        key = ComboItemKey(combo);
        // A key below 1 counts as all (the header's 0: all), so its name stays empty instead of
        // taking the combo's text, such as the all entry's caption.
        name = key < 1 ? QString() : combo->currentText();
    };
    choose(cmbDestination, pbDestination, pbDestinationName);
    choose(cmbWeather, pbWeather, pbWeatherName);
    choose(cmbTemperature, pbTemperature, pbTemperatureName);
    // Set before accept(), so a caller that reads pbOk after ShowModal returns sees the confirmed
    // choice.
    pbOk = true;
    accept();
}

void frmFilter::CanclButton_Click() {
    reject();
}
