#pragma once
// The statistics window: what the wear log and the costs say about the wardrobe, on four pages.
//   Wear:    wears per month over the last two years; the most worn sets.
//   Garments: the ten most and the ten least worn garments.
//   Not worn: the garments not worn in the last 90, 180 or 365 days, never-worn ones first.
//   Cost:    the wardrobe's total cost and its cost by category; the best and worst cost per wear.
// Figures follow the definitions of InsightsStore. A page is built when it is first shown.
//
// Use: ShowModal(); afterwards pbGarmentKey > 0 is the garment the user clicked, to be opened in
// the garment list (the window closes on that click; garmentChosen is emitted first).
#include "insights/InsightsStore.h"
#include "insights/InsightsViews.h"

#include <array>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;
class RowsModel;

class frmStatistics : public PlacedDialog {
    Q_OBJECT
public:
    explicit frmStatistics(QWidget* parent = nullptr);

    // In: the day the figures count up to (today when null).
    QDate pbToday;
    // Out: the garment clicked, 0 when none.
    int pbGarmentKey = 0;

    const WardrobeStatistics& Figures() const { return figures_; }

    // The choices of "not worn in the last N days".
    static constexpr std::array<int, 3> kNotWornDays{90, 180, 365};

    QTabWidget* tabs;
    // Wear page.
    QChartView* chartMonths = nullptr;
    QChartView* chartSets = nullptr;
    // Garments page.
    QChartView* chartMostWorn = nullptr;
    QTableView* lstLeastWorn = nullptr;
    // Not-worn page.
    QComboBox* cmbDays = nullptr;
    QTableView* lstNotWorn = nullptr;
    // Cost page.
    QLabel* lblTotal = nullptr;
    QChartView* chartCategories = nullptr;
    QTableView* lstBestCost = nullptr;
    QTableView* lstWorstCost = nullptr;

signals:
    void garmentChosen(int garmentKey);

private slots:
    void tabs_CurrentChanged(int index);
    void cmbDays_Click();

protected:
    void LoadContents() override;

private:
    void BuildPage(int index);
    void BuildWearPage(QWidget* page);
    void BuildGarmentsPage(QWidget* page);
    void BuildNotWornPage(QWidget* page);
    void BuildCostPage(QWidget* page);
    // A table whose row click chooses its garment.
    QTableView* GarmentTable(RowsModel* model, const char* name, QWidget* page);
    QChartView* MakeChartView(QChart* chart, const char* name, QWidget* page);
    void ChooseGarment(int key);

    WardrobeStatistics figures_;
    std::array<bool, 4> built_{};
    RowsModel* notWorn_ = nullptr;
};
