#pragma once
// What the catalogue tells from its costs and its wear log, in one place for every window, the
// CSV export and the garment list:
// - days worn of a garment: the distinct days, up to and including today, on which a set holding
//   it was worn (a garment in two sets worn the same day counts once; later dates are plans);
// - last worn: the latest such day;
// - cost per wear: the cost divided by the days worn, to two decimals; none when the garment has
//   no cost (empty or 0) or no day worn.
// The same rules give a set its days worn and last worn. Sets and garments that are gone (rows
// left in KitSet or KitUsing by an earlier version) never count.
//
// Every function opens its own connection and throws AppError when the database refuses.
#include <QDate>
#include <QHash>
#include "catalogue/GarmentWear.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A garment's wear by the definitions above: GarmentWear (catalogue/GarmentWear.h), which the
// garment list shows.

struct GarmentFigures {
    int key = 0;
    QString name;
    QString category; // the category's current name ("" for none)
    QString location; // likewise
    QVariant cost;    // the stored cost: null, or a number
    QDate purchased;  // null when not recorded
    int daysWorn = 0;
    QDate lastWorn;
    std::optional<double> costPerWear;
    // The garment list's counts (Garments(..., true) only): sets that hold it, and wear-log entries
    // of those sets ("Dressed").
    int sets = 0;
    int dressed = 0;
};

struct SetFigures {
    int key = 0;
    QString name;
    int destinationKey = 0, weatherKey = 0, temperatureKey = 0;
    QString destination, weather, temperature; // names ("" for none)
    QString comments;
    int daysWorn = 0;
    QDate lastWorn;
};

struct MonthWears {
    QDate month; // its first day
    int wears = 0; // sets worn in it: one per set and day
};

struct CategoryCost {
    QString category; // "" for garments without one
    double cost = 0;
    int garments = 0;
};

// Everything the statistics window shows, read at once.
struct WardrobeStatistics {
    QDate today;
    QList<GarmentFigures> garments; // every garment, by key
    QList<SetFigures> sets;         // every set, by key
    QList<MonthWears> months;       // the 24 months up to today's, oldest first
    double totalCost = 0;
    QList<CategoryCost> costByCategory; // the dearest first
};

struct PackingItem {
    int key = 0;
    QString garment;
    QString category;
    QString location; // "" when it has none
};

struct WearEntry {
    QDate date;
    int setKey = 0;
    QString set;
};

class InsightsStore {
public:
    // Cost per wear of a stored cost (null, a number, or text as stored) over the days worn.
    static std::optional<double> CostPerWear(const QVariant& cost, int daysWorn);
    // "12.50", or "" for none.
    static QString CostPerWearText(const std::optional<double>& costPerWear);
    // A day as the export and the windows write it: "YYYY-MM-DD", "" for a null date.
    static QString DayText(const QDate& day);
    // The day a stored date value stands for (text "YYYY-MM-DD..." as the wear log and the garment
    // editor write it, or a date); null when it is none.
    static QDate StoredDay(const QVariant& value);

    // Days worn, last worn and cost per wear of every garment, by key: one pass over the wear log,
    // the sets' garments and the costs, whatever the number of garments.
    static QHash<int, GarmentWear> WearOfAllGarments(const QDate& today = QDate::currentDate());

    // Every garment with its names and wear, by key; withCounts adds the garment list's counts.
    static QList<GarmentFigures> Garments(const QDate& today = QDate::currentDate(), bool withCounts = false);
    // Every set with its lookup names and wear, by key.
    static QList<SetFigures> Sets(const QDate& today = QDate::currentDate());
    static WardrobeStatistics Statistics(const QDate& today = QDate::currentDate());

    // The garments' names of every set, in each set's order (a garment that is gone is left out).
    static QHash<int, QStringList> GarmentNamesOfSets();
    // Every wear-log entry of the sets that exist, with a date, by date and then set key.
    static QList<WearEntry> WearEntries();

    // The sets that match the chosen destination, weather and temperature (0: any), the longest
    // unworn first: never-worn sets (by name), then by last worn, oldest first.
    static QList<SetFigures> SetsToWear(int destinationKey, int weatherKey, int temperatureKey,
                                        const QDate& today = QDate::currentDate());
    // Adds today to the set's wear log in one transaction. False (and nothing written) when the
    // set is gone or its log already holds today.
    static bool LogWornToday(int setKey, const QDate& today = QDate::currentDate());

    // The garments the sets need, each once, by location (those without one last) and then name.
    static QList<PackingItem> PackingList(const QList<int>& setKeys);
    // Every set's key and name, by name.
    static QList<QPair<int, QString>> SetNames();
};

// Rankings over the figures read above; ties go by name, then key.
namespace insights {
// The garments worn on the most days, most first (only garments worn at all).
QList<GarmentFigures> MostWorn(const QList<GarmentFigures>& garments, int count);
// The garments worn on the fewest days, fewest first; never-worn ones count with 0 days and, among
// equals, the longest unworn comes first.
QList<GarmentFigures> LeastWorn(const QList<GarmentFigures>& garments, int count);
// Garments with no day worn in the last `days` days up to today: never-worn ones first, then the
// longest unworn.
QList<GarmentFigures> NotWornFor(const QList<GarmentFigures>& garments, const QDate& today, int days);
// The lowest and the highest costs per wear (ranked before rounding).
QList<GarmentFigures> BestCostPerWear(const QList<GarmentFigures>& garments, int count);
QList<GarmentFigures> WorstCostPerWear(const QList<GarmentFigures>& garments, int count);
// The sets worn on the most days (only sets worn at all).
QList<SetFigures> MostWornSets(const QList<SetFigures>& sets, int count);
// Orders sets to wear next: never worn first (by name), then by last worn, oldest first.
void SortByLongestUnworn(QList<SetFigures>& sets);
} // namespace insights
