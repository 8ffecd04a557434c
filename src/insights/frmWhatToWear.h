#pragma once
// What to wear: a destination, a weather and a temperature (each may stay "All") choose the sets
// that fit, the longest unworn first (never-worn ones first of all). "Show set" closes the window
// with the chosen set for the caller to show; "Worn today" adds today to the chosen set's wear
// log at once and keeps the window open.
//
// Use: ShowModal(); afterwards pbKitKey > 0 is the set to show, and pbLoggedSets the sets whose
// wear log gained today (the caller reloads a wear log it shows). wearLogged is emitted after each.
// The caller writes its own pending wear-log changes before opening the window.
#include "insights/InsightsStore.h"

#include "insights/InsightsViews.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class RowsModel;

class frmWhatToWear : public PlacedDialog {
    Q_OBJECT
public:
    explicit frmWhatToWear(QWidget* parent = nullptr);

    // In: the day that counts as today (today when null).
    QDate pbToday;
    // Out: the set to show, 0 when none.
    int pbKitKey = 0;
    // Out: the sets whose wear log gained today while the window was open.
    QList<int> pbLoggedSets;


    // The sets listed, in their order.
    const QList<SetFigures>& Matches() const { return matches_; }
    // Selects the listed row of the set; false when it is not listed.
    bool SelectSet(int setKey);

    QLabel* lblDestination;
    QComboBox* cmbDestination;
    QLabel* lblWeather;
    QComboBox* cmbWeather;
    QLabel* lblTemperature;
    QComboBox* cmbTemperature;
    QTableView* lstSets;
    QLabel* lblCount;
    QPushButton* cmdShow;
    QPushButton* cmdWorn;
    QPushButton* cmdClose;

signals:
    void wearLogged(int setKey);

private slots:
    void Criteria_Click();
    void cmdShow_Click();
    void cmdWorn_Click();

protected:
    void LoadContents() override;

private:
    // Lists the matching sets again, keeping the chosen one chosen.
    void Refill(int keepKey);
    int ChosenKey() const;
    QDate Today() const;

    RowsModel* model_;
    QList<SetFigures> matches_;
};
