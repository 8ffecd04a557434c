#pragma once
// The filter dialog: up to three lookup values (destination, weather, temperature) that the main
// window's set list is narrowed to. Nothing of an earlier filter is restored when it opens.
//
// Use: ShowModal(), then read pbOk and the keys and names.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class frmFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmFilter(QWidget* parent = nullptr);

    bool pbOk = false;
    int pbDestination = 0; // 0: all
    int pbWeather = 0;
    int pbTemperature = 0;
    QString pbDestinationName; // "" for all
    QString pbWeatherName;
    QString pbTemperatureName;

    // Loads the dialog and runs it modally; returns its result code.
    int ShowModal();

    QLabel* Label2;
    QComboBox* cmbDestination;
    QLabel* Label3;
    QComboBox* cmbWeather;
    QLabel* Label4;
    QComboBox* cmbTemperature;
    QPushButton* OKbutton;
    QPushButton* CanclButton;

private slots:
    void OKbutton_Click();
    void CanclButton_Click();

private:
    void Form_Load();
};
