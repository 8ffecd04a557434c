/*
 * A dialog that filters sets by destination, weather and temperature and lists the matches from
 * InsightsStore::SetsToWear, with their last wear and days worn. Each change of a criterion calls
 * Refill, which reloads the matches, rebuilds the table and keeps the selected set selected when
 * it still matches, or else selects the first row. "Show set" or a double click returns the chosen
 * set in pbKitKey and accepts. "Worn today" logs a wear for the chosen set, adds it to
 * pbLoggedSets, emits wearLogged and refills in place. Today() is the reference day: pbToday when
 * valid, otherwise the current date.
 */
#include "insights/frmWhatToWear.h"

#include "core/FillControls.h"
#include "insights/InsightsViews.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "storage/DataAccess.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The first entry of a criterion's list: any value.
QString AllEntry() {
    return QStringLiteral("   ---- All -----");
}

// The label is handed back through the reference. As the combo's buddy, its mnemonic moves focus
// to the combo.
QComboBox* Criterion(QWidget* parent, QLabel*& label, const QString& text, const char* labelName,
                     const char* comboName) {
    label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(labelName));
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setMinimumWidth(200);
    label->setBuddy(combo);
    return combo;
}

QPushButton* Button(QWidget* parent, const QString& text, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Auto-default is off so Enter never presses whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmWhatToWear::frmWhatToWear(QWidget* parent) : PlacedDialog(keys::WhatToWear, parent) {
    setObjectName(QStringLiteral("frmWhatToWear"));
    setProperty("helpTopic", QStringLiteral("what-to-wear.html"));
    setWindowTitle(QStringLiteral("What to wear"));

    cmbDestination = Criterion(this, lblDestination, QStringLiteral("&Destination"), "lblDestination",
                               "cmbDestination");
    cmbWeather = Criterion(this, lblWeather, QStringLiteral("&Weather"), "lblWeather", "cmbWeather");
    cmbTemperature = Criterion(this, lblTemperature, QStringLiteral("&Temperature"), "lblTemperature",
                               "cmbTemperature");
    auto* form = new QFormLayout;
    form->addRow(lblDestination, cmbDestination);
    form->addRow(lblWeather, cmbWeather);
    form->addRow(lblTemperature, cmbTemperature);

    model_ = new RowsModel({QStringLiteral("Set"), QStringLiteral("Destination"), QStringLiteral("Weather"),
                            QStringLiteral("Temperature"), QStringLiteral("Last worn"), QStringLiteral("Days worn")},
                           this);
    // Column 5 is "Days worn".
    model_->setNumberColumns({5});
    lstSets = MakeRowsView(model_, "lstSets", this);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    cmdShow = Button(this, QStringLiteral("&Show set"), "cmdShow");
    cmdWorn = Button(this, QStringLiteral("W&orn today"), "cmdWorn");
    cmdClose = Button(this, QStringLiteral("&Close"), "cmdClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblCount, 1);
    buttons->addWidget(cmdShow);
    buttons->addWidget(cmdWorn);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lstSets, 1);
    layout->addLayout(buttons);

    connect(cmdShow, &QPushButton::clicked, this, &frmWhatToWear::cmdShow_Click);
    connect(cmdWorn, &QPushButton::clicked, this, &frmWhatToWear::cmdWorn_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click acts like Show set, on the row just clicked and so selected.
    connect(lstSets, &QTableView::doubleClicked, this, &frmWhatToWear::cmdShow_Click);
    for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
        connect(combo, &QComboBox::currentIndexChanged, this, &frmWhatToWear::Criteria_Click);
}

QDate frmWhatToWear::Today() const {
    return pbToday.isValid() ? pbToday : QDate::currentDate();
}

void frmWhatToWear::LoadContents() {
    // The criteria list again once they are filled, not at every entry.
    const QSignalBlocker blockDestination(cmbDestination);
    const QSignalBlocker blockWeather(cmbWeather);
    const QSignalBlocker blockTemperature(cmbTemperature);
    FillLookupCombo(cmbDestination, QStringLiteral("Destination"), QStringLiteral("Destination"), AllEntry(),
                    QString());
    FillLookupCombo(cmbWeather, QStringLiteral("Weather"), QStringLiteral("Weather"), AllEntry(), QString());
    // Temperature ranges keep the order in which they were entered.
    FillLookupCombo(cmbTemperature, QStringLiteral("Temperature"), QStringLiteral("Temperature"), AllEntry(),
                    QStringLiteral("PKey"));
    // This runs while the signals are still blocked, so selecting "All" in each combo does not
    // call Criteria_Click, and Refill below runs once.
    for (QComboBox* combo : {cmbDestination, cmbWeather, cmbTemperature})
        combo->setCurrentIndex(0);
    // No set to keep at opening, so the first match is selected.
    Refill(0);
    lstSets->setFocus();
}

void frmWhatToWear::Criteria_Click() {
    // Passes the set selected now, so it stays selected if it still matches the new criteria.
    Refill(ChosenKey());
}

void frmWhatToWear::Refill(int keepKey) {
    try {
        matches_ = InsightsStore::SetsToWear(ComboItemKey(cmbDestination), ComboItemKey(cmbWeather),
                                             ComboItemKey(cmbTemperature), Today());
    } catch (const AppError& e) {
        // After an error the table is emptied and both buttons are disabled below.
        matches_.clear();
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
    }
    QList<QStringList> rows;
    QList<int> keys;
    for (const SetFigures& s : matches_) {
        // The cell order must follow the headers given to model_ in the constructor.
        rows.append({s.name, s.destination, s.weather, s.temperature, ShownDay(s.lastWorn, QStringLiteral("never")),
                     QString::number(s.daysWorn)});
        keys.append(s.key);
    }
    model_->setRows(rows, keys);
    lstSets->resizeColumnsToContents();
    lblCount->setText(matches_.size() == 1 ? QStringLiteral("1 set fits")
                                           : QStringLiteral("%1 sets fit").arg(matches_.size()));
    // If set 12 was selected and still matches, its row is selected again. Otherwise row 0 is
    // selected, or nothing when no set matches.
    if (!SelectSet(keepKey) && !matches_.isEmpty())
        lstSets->selectRow(0);
    cmdShow->setEnabled(!matches_.isEmpty());
    cmdWorn->setEnabled(!matches_.isEmpty());
}

bool frmWhatToWear::SelectSet(int setKey) {
    // A key of 0 or less, or a negative row, counts as not found.
    const int row = setKey > 0 ? model_->rowOfKey(setKey) : -1;
    if (row < 0)
        return false;
    lstSets->selectRow(row);
    lstSets->scrollTo(model_->index(row, 0));
    return true;
}

int frmWhatToWear::ChosenKey() const {
    const QModelIndexList rows = lstSets->selectionModel()->selectedRows();
    // Only the first selected row counts; 0 means no set is chosen.
    return rows.isEmpty() ? 0 : model_->keyAt(rows.first().row());
}

void frmWhatToWear::cmdShow_Click() {
    const int key = ChosenKey();
    if (key <= 0)
        return;
    pbKitKey = key;
    accept();
}

void frmWhatToWear::cmdWorn_Click() {
    const int key = ChosenKey();
    if (key <= 0)
        return;
    try {
        // A false result means today was already in the log; nothing is added and the list is not
        // refilled.
        if (!InsightsStore::LogWornToday(key, Today())) {
            platform::MsgBox(QStringLiteral("The wear log of this set already holds today."),
                             platform::vbInformation, windowTitle());
            return;
        }
    } catch (const AppError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
        return;
    }
    // Each set appears at most once in pbLoggedSets, however often it is logged.
    if (!pbLoggedSets.contains(key))
        pbLoggedSets.append(key);
    emit wearLogged(key);
    // Refilled because logging changes the set's last wear and days worn; the logged set stays
    // selected if it is still listed.
    Refill(key);
}
