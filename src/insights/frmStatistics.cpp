/*
 * A four-tab statistics dialog built from one WardrobeStatistics snapshot. LoadContents fetches
 * that snapshot, and each tab's widgets are created the first time the tab becomes current, with
 * built_ recording which tabs are done. The anonymous helpers turn the figures into Qt Charts bar
 * charts and RowsModel tables. RankingOf and DistinctLabels give every bar a unique label,
 * BarChart maps a clicked bar back to its index in the list it was given, and GarmentModel,
 * GarmentRow and ShowGarments turn garments into rows of chosen fields, keyed by garment. Clicking
 * a most-worn bar or any garment-table row goes through ChooseGarment, which closes the dialog.
 * The not-worn table is filled again whenever its day count changes.
 */
#include "insights/frmStatistics.h"

#include "insights/InsightsViews.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// How many entries each ranking asks for: the most worn sets and garments, the least worn, and the
// best and worst cost per wear.
constexpr int kTopCount = 10;
// Categories beyond the dearest ones are summed into one bar.
constexpr int kCategoryBars = 20;

// The values follow the order in which the constructor adds the tabs, so a tab index is also a
// Page value and an index into built_.
enum Page { WearPage, GarmentsPage, NotWornPage, CostPage };

// One bar set per chart, so the legend would only repeat the title.
QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->hide();
    return chart;
}

// Category labels must differ: a name that occurs twice is told apart by its key.
QStringList DistinctLabels(const QStringList& names, const QList<int>& keys) {
    QSet<QString> seen;
    QStringList labels;
    for (int i = 0; i < names.size(); ++i) {
        QString label = names.at(i).isEmpty() ? QStringLiteral("(no name)") : names.at(i);
        // For example, names {"Coat", "Coat", ""} with keys {3, 7, 9} give "Coat", "Coat (No. 7)"
        // and "(no name)". A second empty name would become "(no name) (No. k)".
        if (seen.contains(label))
            label += QStringLiteral(" (No. %1)").arg(keys.at(i));
        seen.insert(label);
        labels.append(label);
    }
    return labels;
}

// The bars of a ranking of garments or sets: a label, a key and the days worn of each.
struct Ranking {
    // Parallel lists: entry i of each belongs to the same garment or set.
    QStringList labels;
    QList<int> keys;
    QList<double> days;
};
// Works for any figures type with name, key and daysWorn members, and keeps the order of ranked.
template <typename Figures> Ranking RankingOf(const QList<Figures>& ranked) {
    Ranking r;
    QStringList names;
    for (const Figures& f : ranked) {
        names << f.name;
        r.keys << f.key;
        r.days << f.daysWorn;
    }
    r.labels = DistinctLabels(names, r.keys);
    return r;
}

// Vertical is used for the months and Horizontal for the category costs, whose labels already hold
// the amounts. HorizontalWithValues is used for the rankings.
enum class Bars { Vertical, Horizontal, HorizontalWithValues };

// Bars from left to right (or, horizontal, the first at the top) with their labels; clicked(i)
// tells the index of the bar into the lists given.
QChart* BarChart(const QString& title, const QStringList& labels, const QList<double>& values, Bars kind,
                 const std::function<void(int)>& clicked = {}) {
    const bool horizontal = kind != Bars::Vertical;
    QChart* chart = NewChart(title);
    auto* bars = new QBarSet(title);
    QStringList categories = labels;
    QList<double> ordered = values;
    // A horizontal chart draws its first category at the bottom.
    if (horizontal) {
        // Labels {A, B, C} become {C, B, A}, so A, the first, ends up at the top.
        std::reverse(categories.begin(), categories.end());
        std::reverse(ordered.begin(), ordered.end());
    }
    // Starting at 0 means negative values never widen the axis.
    double highest = 0;
    for (double v : ordered) {
        *bars << v;
        highest = std::max(highest, v);
    }
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                            : static_cast<QAbstractBarSeries*>(new QBarSeries);
    series->append(bars);
    // Counts of days are shown on their bars; the many bars of the months are read off the axis.
    series->setLabelsVisible(kind == Bars::HorizontalWithValues);
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    chart->addSeries(series);

    auto* names = new QBarCategoryAxis;
    names->append(categories);
    auto* counts = new QValueAxis;
    // With no values, or only zeros, the range would be 0 to 0; at least 1 keeps the axis
    // drawable.
    counts->setRange(0, std::max(1.0, highest));
    counts->setLabelFormat(QStringLiteral("%.0f"));
    // Rounds the range just set out to tidy tick values, so it must come after setRange.
    counts->applyNiceNumbers();
    chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(counts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(counts);
    // Upright labels let the many month names fit under narrow bars.
    if (!horizontal)
        names->setLabelsAngle(-90);
    if (clicked) {
        const int n = int(ordered.size());
        // The bar set's index counts in the reversed order. With n = 3 horizontal bars, index 0
        // (C, at the bottom) maps to 3 - 1 - 0 = 2, which is C in the caller's lists. Using the
        // chart as the context ties the connection's lifetime to the chart.
        QObject::connect(bars, &QBarSet::clicked, chart, [clicked, n, horizontal](int index) {
            clicked(horizontal ? n - 1 - index : index);
        });
    }
    return chart;
}

// Fields of a garment row.
enum Field { Name, Category, Location, Cost, DaysWorn, LastWorn, CostPerWear };

// The order of headers follows the Field enum. A field outside it gives an empty header.
QString FieldHeader(int field) {
    static const QStringList headers = {QStringLiteral("Garment"),   QStringLiteral("Category"),
                                        QStringLiteral("Location"),  QStringLiteral("Cost"),
                                        QStringLiteral("Days worn"), QStringLiteral("Last worn"),
                                        QStringLiteral("Cost per wear")};
    return headers.value(field);
}

QStringList GarmentRow(const GarmentFigures& g, const QList<int>& fields) {
    QStringList row;
    for (int field : fields) {
        switch (field) {
        case Name:
            row << g.name;
            break;
        case Category:
            row << g.category;
            break;
        case Location:
            row << g.location;
            break;
        case Cost:
            // A null cost gives an empty cell rather than a zero amount.
            row << (g.cost.isNull() ? QString() : MoneyText(g.cost.toDouble()));
            break;
        case DaysWorn:
            row << QString::number(g.daysWorn);
            break;
        case LastWorn:
            row << ShownDay(g.lastWorn, QStringLiteral("never"));
            break;
        case CostPerWear:
            // An empty costPerWear gives an empty cell.
            row << (g.costPerWear ? MoneyText(*g.costPerWear) : QString());
            break;
        }
    }
    return row;
}

// The number columns are positions within fields, not Field values: kCostFields {Name, Cost,
// DaysWorn, CostPerWear} gives columns {1, 2, 3}.
RowsModel* GarmentModel(const QList<int>& fields, QObject* parent) {
    QStringList headers;
    QList<int> numbers;
    for (int i = 0; i < fields.size(); ++i) {
        headers << FieldHeader(fields.at(i));
        if (fields.at(i) == Cost || fields.at(i) == DaysWorn || fields.at(i) == CostPerWear)
            numbers << i;
    }
    auto* model = new RowsModel(headers, parent);
    model->setNumberColumns(numbers);
    return model;
}

// Replaces every row. keys runs in step with rows, so keyAt(i) is the garment of row i.
void ShowGarments(RowsModel* model, const QList<GarmentFigures>& garments, const QList<int>& fields) {
    QList<QStringList> rows;
    QList<int> keys;
    rows.reserve(garments.size());
    keys.reserve(garments.size());
    for (const GarmentFigures& g : garments) {
        rows.append(GarmentRow(g, fields));
        keys.append(g.key);
    }
    model->setRows(rows, keys);
}

// Each list is passed both to GarmentModel and to ShowGarments, so the headers and the cells stay
// in the same order.
const QList<int> kLeastWornFields{Name, Category, DaysWorn, LastWorn};
const QList<int> kNotWornFields{Name, Category, Location, LastWorn, DaysWorn};
const QList<int> kCostFields{Name, Cost, DaysWorn, CostPerWear};

} // namespace

frmStatistics::frmStatistics(QWidget* parent) : PlacedDialog(keys::Statistics, parent) {
    setObjectName(QStringLiteral("frmStatistics"));
    setProperty("helpTopic", QStringLiteral("statistics.html"));
    setWindowTitle(QStringLiteral("Statistics"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    for (const QString& title : {QStringLiteral("Wear"), QStringLiteral("Most and least worn"),
                                 QStringLiteral("Not worn"), QStringLiteral("Cost")})
        tabs->addTab(new QWidget, title);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    // Connected only after the tabs exist, so making the first tab current while adding it does
    // not build a page before LoadContents has the figures.
    connect(tabs, &QTabWidget::currentChanged, this, &frmStatistics::tabs_CurrentChanged);
}

void frmStatistics::LoadContents() {
    try {
        // On an error figures_ keeps its earlier, default value, and the page below is still built
        // from it.
        figures_ = InsightsStore::Statistics(pbToday.isValid() ? pbToday : QDate::currentDate());
    } catch (const AppError& e) {
        platform::MsgBox(e.description(), platform::vbExclamation, windowTitle());
    }
    // The signal is not emitted for the tab that is already current, so that tab is built here.
    BuildPage(tabs->currentIndex());
}

void frmStatistics::tabs_CurrentChanged(int index) {
    BuildPage(index);
}

void frmStatistics::BuildPage(int index) {
    // Ignores -1 (no tab) and tabs that are already built, so each page is built at most once.
    if (index < 0 || index >= int(built_.size()) || built_[size_t(index)])
        return;
    // Set before building.
    built_[size_t(index)] = true;
    QWidget* page = tabs->widget(index);
    switch (index) {
    case WearPage:
        BuildWearPage(page);
        break;
    case GarmentsPage:
        BuildGarmentsPage(page);
        break;
    case NotWornPage:
        BuildNotWornPage(page);
        break;
    case CostPage:
        BuildCostPage(page);
        break;
    }
}

QChartView* frmStatistics::MakeChartView(QChart* chart, const char* name, QWidget* page) {
    auto* view = new QChartView(chart, page);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(200, 150);
    return view;
}

QTableView* frmStatistics::GarmentTable(RowsModel* model, const char* name, QWidget* page) {
    // A click on any cell of a row chooses the garment that keyAt gives for that row.
    QTableView* view = MakeRowsView(model, name, page);
    connect(view, &QTableView::clicked, this,
            [this, model](const QModelIndex& index) { ChooseGarment(model->keyAt(index.row())); });
    return view;
}

void frmStatistics::BuildWearPage(QWidget* page) {
    QStringList months;
    QList<double> wears;
    for (const MonthWears& m : figures_.months) {
        // One bar per entry of figures_.months in the order given. The labels use the current
        // locale, such as "Mar 24" in English.
        months << QLocale().toString(m.month, QStringLiteral("MMM yy"));
        wears << m.wears;
    }
    // No click handler, because a month is not a garment.
    chartMonths = MakeChartView(BarChart(QStringLiteral("Wears per month (sets worn) over the last two years"), months,
                                         wears, Bars::Vertical),
                                "chartMonths", page);

    const Ranking sets = RankingOf(insights::MostWornSets(figures_.sets, kTopCount));
    chartSets = MakeChartView(BarChart(QStringLiteral("The most worn sets (days worn)"), sets.labels, sets.days,
                                       Bars::HorizontalWithValues),
                              "chartSets", page);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chartMonths, 1);
    layout->addWidget(chartSets, 1);
}

void frmStatistics::BuildGarmentsPage(QWidget* page) {
    // keys is copied into the lambda so it does not depend on the local Ranking. keys.value gives
    // 0 for an index out of range, and ChooseGarment ignores 0.
    const Ranking most = RankingOf(insights::MostWorn(figures_.garments, kTopCount));
    const QList<int> keys = most.keys;
    chartMostWorn = MakeChartView(BarChart(QStringLiteral("The ten most worn garments (days worn)"), most.labels,
                                           most.days, Bars::HorizontalWithValues,
                                           [this, keys](int i) { ChooseGarment(keys.value(i)); }),
                                  "chartMostWorn", page);

    // The models belong to the dialog, not to the page.
    RowsModel* least = GarmentModel(kLeastWornFields, this);
    ShowGarments(least, insights::LeastWorn(figures_.garments, kTopCount), kLeastWornFields);
    lstLeastWorn = GarmentTable(least, "lstLeastWorn", page);
    lstLeastWorn->resizeColumnsToContents();

    auto* label = new QLabel(QStringLiteral("The ten least worn garments"), page);
    label->setObjectName(QStringLiteral("lblLeastWorn"));
    auto* right = new QVBoxLayout;
    right->addWidget(label);
    right->addWidget(lstLeastWorn);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(chartMostWorn, 1);
    layout->addLayout(right, 1);
}

void frmStatistics::BuildNotWornPage(QWidget* page) {
    auto* label = new QLabel(QStringLiteral("Garments not worn in the last"), page);
    label->setObjectName(QStringLiteral("lblDays"));
    cmbDays = new QComboBox(page);
    cmbDays->setObjectName(QStringLiteral("cmbDays"));
    for (int days : kNotWornDays)
        cmbDays->addItem(QStringLiteral("%1 days").arg(days), days);
    label->setBuddy(cmbDays);
    notWorn_ = GarmentModel(kNotWornFields, this);
    lstNotWorn = GarmentTable(notWorn_, "lstNotWorn", page);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cmbDays);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(lstNotWorn);
    // The items were added before this connection, so adding them did not call the slot while the
    // table was still missing.
    connect(cmbDays, &QComboBox::currentIndexChanged, this, &frmStatistics::cmbDays_Click);
    // Fills the table once for the first choice, 90 days.
    cmbDays_Click();
}

void frmStatistics::cmbDays_Click() {
    const int days = cmbDays->currentData().toInt();
    // The count runs from figures_.today, the day the snapshot was taken up to.
    ShowGarments(notWorn_, insights::NotWornFor(figures_.garments, figures_.today, days), kNotWornFields);
    lstNotWorn->resizeColumnsToContents();
}

void frmStatistics::BuildCostPage(QWidget* page) {
    lblTotal = new QLabel(page);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setText(QStringLiteral("The wardrobe's total cost: %1 for %2 garments")
                          .arg(MoneyText(figures_.totalCost))
                          .arg(figures_.garments.size()));
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);

    QStringList categories;
    QList<double> costs;
    double rest = 0;
    for (int i = 0; i < figures_.costByCategory.size(); ++i) {
        const CategoryCost& c = figures_.costByCategory.at(i);
        // The tail is folded only when there are more than kCategoryBars categories. With 25
        // categories, entries 0 to 18 get their own bars and 19 to 24 are summed into "Other", for
        // 20 bars. With exactly 20, all 20 are shown.
        if (i >= kCategoryBars - 1 && figures_.costByCategory.size() > kCategoryBars) {
            rest += c.cost;
            continue;
        }
        const QString name = c.category.isEmpty() ? QStringLiteral("No category") : c.category;
        // The amount is put into the label because a Horizontal chart shows no values on its bars.
        categories << QStringLiteral("%1: %2").arg(name, MoneyText(c.cost));
        costs << c.cost;
    }
    // A folded tail that sums to 0 adds no "Other" bar.
    if (rest > 0) {
        categories << QStringLiteral("Other: %1").arg(MoneyText(rest));
        costs << rest;
    }
    chartCategories =
        MakeChartView(BarChart(QStringLiteral("Cost by category"), categories, costs, Bars::Horizontal),
                      "chartCategories", page);

    RowsModel* best = GarmentModel(kCostFields, this);
    ShowGarments(best, insights::BestCostPerWear(figures_.garments, kTopCount), kCostFields);
    lstBestCost = GarmentTable(best, "lstBestCost", page);
    lstBestCost->resizeColumnsToContents();
    RowsModel* worst = GarmentModel(kCostFields, this);
    ShowGarments(worst, insights::WorstCostPerWear(figures_.garments, kTopCount), kCostFields);
    lstWorstCost = GarmentTable(worst, "lstWorstCost", page);
    lstWorstCost->resizeColumnsToContents();

    // The total spans both columns, and the chart fills rows 1 to 3 of the left column. The right
    // column stacks the best label, the best table, and the worst label with its table.
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblTotal, 0, 0, 1, 2);
    grid->addWidget(chartCategories, 1, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("The best cost per wear"), page), 1, 1);
    grid->addWidget(lstBestCost, 2, 1);
    auto* worstLabel = new QLabel(QStringLiteral("The worst cost per wear"), page);
    auto* worstBox = new QVBoxLayout;
    worstBox->addWidget(worstLabel);
    worstBox->addWidget(lstWorstCost);
    grid->addLayout(worstBox, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

void frmStatistics::ChooseGarment(int key) {
    // Keys of 0 or less come from a click that found no garment and are ignored.
    if (key <= 0)
        return;
    pbGarmentKey = key;
    // pbGarmentKey is set and the signal emitted before accept, so listeners run while the dialog
    // is still open.
    emit garmentChosen(key);
    accept();
}
