#pragma once
// The set editor: creates a clothing set or changes its name, destination, weather, temperature
// and comments; a new set can take over the garments (and their picture placement) of another.
//
// Use: set pbNew and pbKey, call ShowModal(), then read pbOk and (for a new set) pbKey.
#include "storage/Recordset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class frmSetEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmSetEdit(QWidget* parent = nullptr);

    bool pbNew = false; // create a set; otherwise edit the set pbKey
    int pbKey = 0;      // the set edited; after creating, the new set's key
    bool pbOk = false;  // confirmed with OK and saved

    // Clears pbOk, loads the dialog and runs it modally; returns its result code.
    int ShowModal();

    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label2;
    QComboBox* cmbDestination;
    QPushButton* cmdEdit;
    QLabel* Label3;
    QComboBox* cmbWeather;
    QPushButton* cmdEditW;
    QLabel* Label4;
    QComboBox* cmbTemperature;
    QPushButton* cmdEditT;
    QLabel* Label5;
    QPlainTextEdit* Text2;
    QWidget* fraCopy; // holds Check1 and Combo1, shown for a new set only
    QCheckBox* Check1;
    QComboBox* Combo1;
    QPushButton* OKbutton;
    QPushButton* CancelButton;

protected:
    void done(int result) override;

private slots:
    void OKbutton_Click();
    void CancelButton_Click();
    void cmdEdit_Click();
    void cmdEditW_Click();
    void cmdEditT_Click();

private:
    void Form_Load();
    void FillCombos();
    // Opens the set's row, or a new one when the set is new or gone; true for a new one.
    bool OpenSetRow();
    void EditLookup(QComboBox* combo, const QString& table, const QString& orderColumn);

    Recordset editSet_; // the Kit row being edited, from load until OK or Cancel
};
