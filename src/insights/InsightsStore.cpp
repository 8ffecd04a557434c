/*
 * Reads wardrobe figures from the SQLite catalogue for the insights views and the export. Several
 * public calls first build a WearLog with ReadWearLog, which turns the KitUsing rows into distinct
 * day offsets per set, and then derive figures from it. GarmentDays spreads each set's days over
 * its garments, ApplySetWear gives each set its count and last day, and Statistics sorts the days
 * into 24 months. Each call takes the pooled connection for the standard connection string and
 * builds its own log. The insights namespace only ranks lists already read.
 */
#include "insights/InsightsStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

// A NULL column becomes an empty string.
QString Text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// "YYYY-MM-DD", optionally followed by a time after a blank or "T", as the wear log and the garment
// editor store dates: its Julian day number, or -1 for any other text.
qint64 JulianDayOfText(const char* p, qsizetype n) {
    // The length and separator checks come first, so the digit reads never go past the tenth
    // character. Anything after the separator is ignored.
    if (n < 10 || p[4] != '-' || p[7] != '-' || (n > 10 && p[10] != ' ' && p[10] != 'T'))
        return -1;
    // Returns -1 as soon as a character is not a digit. For the month or day, that gives a date
    // QDate rejects.
    auto digits = [p](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return -1;
            v = v * 10 + (p[i] - '0');
        }
        return v;
    };
    const QDate day(digits(0, 4), digits(5, 2), digits(8, 2));
    return day.isValid() ? day.toJulianDay() : -1;
}

// The wear log of the sets that exist, up to and including today: every set's distinct days as
// offsets from the first day any set was worn, set after set in one vector.
struct WearLog {
    QDate first;                          // the earliest day worn; null when none
    int span = 0;                         // days from the first to the last day worn, both counted
    std::vector<int> days;                // offsets, ascending within each set
    QHash<int, std::pair<int, int>> sets; // set key -> [begin, end) in days, for sets worn at all

    QDate DayAt(int offset) const { return first.addDays(offset); }
};

QSet<int> ExistingSets(const storage::Connection& connection) {
    // The keys of the sets that still exist. The log reader uses them to skip entries of deleted
    // sets.
    storage::Statement read(connection, QStringLiteral("SELECT PKey FROM Kit"));
    QSet<int> sets;
    while (read.step())
        sets.insert(sqlite3_column_int(read.handle(), 0));
    return sets;
}

// Reads the log in the order of its index (set, then date text); the rows of sets that are gone
// are passed over here rather than joined away, which keeps the read to the index alone.
WearLog ReadWearLog(const storage::Connection& connection, const QDate& today) {
    const QSet<int> existing = ExistingSets(connection);
    storage::Statement read(connection,
                            QStringLiteral("SELECT KitKey, DateUsing FROM KitUsing ORDER BY KitKey, DateUsing"));
    sqlite3_stmt* row = read.handle();
    // Today's Julian day is the upper bound. Entries dated after today are not counted.
    const qint64 last = today.toJulianDay();
    // The days go straight into the log as they come, set after set, as Julian days; they become
    // offsets from the earliest once it is known (a million entries held once, not twice).
    WearLog log;
    // The earliest day starts at today and can only move down, since every kept day is at most
    // today.
    qint64 earliest = last;
    int set = 0;
    int begin = -1; // where the set's days begin; -1 before the first set
    // Stays true while each day in the current set is higher than the one before. Only a set that
    // broke this rule is sorted and deduplicated when it closes.
    bool ordered = true;
    // Records the current set's range [begin, end) in days. It is called when the key changes and
    // once after the loop.
    auto closeSet = [&] {
        if (begin < 0)
            return;
        if (!ordered) {
            std::sort(log.days.begin() + begin, log.days.end());
            log.days.erase(std::unique(log.days.begin() + begin, log.days.end()), log.days.end());
        }
        log.sets.insert(set, {begin, int(log.days.size())});
    };
    while (read.step()) {
        // Dates stored as anything but text, including NULL, are skipped.
        if (sqlite3_column_type(row, 1) != SQLITE_TEXT)
            continue;
        const int key = sqlite3_column_int(row, 0);
        const qint64 day = JulianDayOfText(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)),
                                           sqlite3_column_bytes(row, 1));
        if (day < 0 || day > last || !existing.contains(key))
            continue;
        // Rows come grouped by KitKey, so each set gets one contiguous range, opened when its
        // first valid day arrives.
        if (begin < 0 || key != set) {
            closeSet();
            set = key;
            begin = int(log.days.size());
            ordered = true;
        }
        const int julian = int(day);
        // The comparison only looks inside the current set, because size must exceed begin. For
        // example, days 100, 100, 98 keep 100 and then 98, and set ordered to false, so closeSet
        // turns the range into 98, 100.
        if (log.days.size() > size_t(begin) && julian <= log.days.back()) {
            // Two entries of one day count once; a stored text of another shape may come out of order.
            ordered = ordered && julian == log.days.back();
            if (julian == log.days.back())
                continue;
        }
        log.days.push_back(julian);
        earliest = std::min(earliest, day);
    }
    closeSet();
    // When nothing was worn, the result is an empty log with a null first day and a span of 0.
    if (log.days.empty())
        return WearLog();
    log.first = QDate::fromJulianDay(earliest);
    // Both ends count. For example, an earliest day nine days before today gives a span of 10,
    // with offsets 0 to 9.
    log.span = int(last - earliest + 1);
    for (int& day : log.days)
        day -= int(earliest);
    return log;
}

// Days worn and last worn of every garment that belongs to a worn set. Each garment marks the days
// of its sets in a table stamped with the garment's turn, so a day shared by two of its sets
// counts once without sorting anything.
QHash<int, GarmentWear> GarmentDays(const storage::Connection& connection, const WearLog& log) {
    QHash<int, GarmentWear> wear;
    // One slot per day offset. -1 means no garment has marked that day yet.
    std::vector<int> stamp(size_t(log.span), -1);
    storage::Statement pairs(connection, QStringLiteral("SELECT DISTINCT Component, KitKey FROM KitSet "
                                                        "ORDER BY Component"));
    sqlite3_stmt* row = pairs.handle();
    // Each garment gets the next turn number. The stamp is compared with the current turn, so the
    // table never has to be cleared between garments.
    int turn = -1;
    int garment = 0;
    int count = 0;
    int latest = -1;
    // Garments with no worn day get no entry. Their cost per wear is left empty here and filled in
    // by callers.
    auto finish = [&] {
        if (count > 0)
            wear.insert(garment, GarmentWear{count, log.DayAt(latest), std::nullopt});
    };
    while (pairs.step()) {
        const int component = sqlite3_column_int(row, 0);
        if (turn < 0 || component != garment) {
            finish();
            ++turn;
            garment = component;
            count = 0;
            latest = -1;
        }
        const auto set = log.sets.constFind(sqlite3_column_int(row, 1));
        // A pair whose set has no worn days adds nothing, but it still counts as the start of the
        // garment's turn.
        if (set == log.sets.cend())
            continue;
        for (int i = set->first; i < set->second; ++i) {
            const int day = log.days[size_t(i)];
            // For example, a garment in set A (days 3, 5) and set B (days 5, 8) marks 3 and 5. Day
            // 5 is already stamped this turn, so it is skipped, then 8 is marked. The result is
            // count 3 and latest day 8.
            if (stamp[size_t(day)] == turn)
                continue;
            stamp[size_t(day)] = turn;
            ++count;
            latest = std::max(latest, day);
        }
    }
    finish();
    return wear;
}

void ApplySetWear(SetFigures& set, const WearLog& log) {
    const auto days = log.sets.constFind(set.key);
    if (days == log.sets.cend())
        return;
    // Each range holds at least one day and is in ascending order. So its length is the days worn,
    // and its last element is the last day worn.
    set.daysWorn = days->second - days->first;
    set.lastWorn = log.DayAt(log.days[size_t(days->second - 1)]);
}

QList<GarmentFigures> ReadGarments(const storage::Connection& connection, const WearLog& log, bool withCounts) {
    const QHash<int, GarmentWear> wear = GarmentDays(connection, log);
    // With counts, columns 6 and 7 come from CountSets and CountUsing, joined on the garment key.
    QString sql = QStringLiteral("SELECT Cloth.PKey, Cloth.Cloth, Category.Category, Location.Location, "
                                 "Cloth.Cost, Cloth.DateBuy");
    QString from = QStringLiteral(" FROM (Cloth LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) "
                                  "LEFT JOIN Category ON Cloth.CategoryKey = Category.PKey");
    if (withCounts) {
        sql += QStringLiteral(", CountSets.CountSets, CountUsing.CountUsing");
        from += QStringLiteral(" LEFT JOIN CountSets ON Cloth.PKey = CountSets.Component"
                               " LEFT JOIN CountUsing ON Cloth.PKey = CountUsing.Component");
    }
    storage::Statement read(connection, sql + from + QStringLiteral(" ORDER BY Cloth.PKey"));
    QList<GarmentFigures> garments;
    while (read.step()) {
        GarmentFigures g;
        g.key = ToLong(read.column(0));
        g.name = Text(read.column(1));
        g.category = Text(read.column(2));
        g.location = Text(read.column(3));
        const QVariant cost = read.column(4);
        // A missing cost stays null, so that "no cost" can be told apart from a cost of zero.
        g.cost = cost.isNull() ? QVariant() : QVariant(ToDouble(cost));
        g.purchased = InsightsStore::StoredDay(read.column(5));
        // A garment with no wear gets a default-constructed GarmentWear from value().
        const GarmentWear w = wear.value(g.key);
        g.daysWorn = w.daysWorn;
        g.lastWorn = w.lastWorn;
        g.costPerWear = InsightsStore::CostPerWear(g.cost, g.daysWorn);
        if (withCounts) {
            g.sets = ToLong(read.column(6));
            g.dressed = ToLong(read.column(7));
        }
        garments.append(g);
    }
    return garments;
}

QList<SetFigures> ReadSets(const storage::Connection& connection, const WearLog& log) {
    storage::Statement read(
        connection,
        QStringLiteral("SELECT Kit.PKey, Kit.Kit, Kit.DestinationKey, Kit.WeatherKey, Kit.TemperatureKey, "
                       "Destination.Destination, Weather.Weather, Temperature.Temperature, Kit.Comments "
                       "FROM ((Kit LEFT JOIN Destination ON Kit.DestinationKey = Destination.PKey) "
                       "LEFT JOIN Weather ON Kit.WeatherKey = Weather.PKey) "
                       "LEFT JOIN Temperature ON Kit.TemperatureKey = Temperature.PKey ORDER BY Kit.PKey"));
    QList<SetFigures> sets;
    while (read.step()) {
        SetFigures s;
        s.key = ToLong(read.column(0));
        s.name = Text(read.column(1));
        s.destinationKey = ToLong(read.column(2));
        s.weatherKey = ToLong(read.column(3));
        s.temperatureKey = ToLong(read.column(4));
        s.destination = Text(read.column(5));
        s.weather = Text(read.column(6));
        s.temperature = Text(read.column(7));
        s.comments = Text(read.column(8));
        // A set that was never worn keeps the SetFigures defaults for daysWorn and lastWorn.
        ApplySetWear(s, log);
        sets.append(s);
    }
    return sets;
}

// Case-insensitive order of names, then keys, for stable rankings.
template <typename T> bool ByName(const T& a, const T& b) {
    // Ties in the name are broken by key, so any two distinct items have a fixed order.
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.key < b.key;
}

// A null (never) date sorts before every day.
bool Earlier(const QDate& a, const QDate& b) {
    // An invalid date sorts before a valid one.
    if (a.isValid() != b.isValid())
        return !a.isValid();
    return a < b;
}

// Sorts stably, then keeps the first count items. A count at or above the size keeps them all.
template <typename T, typename Less> QList<T> FirstOf(QList<T> items, int count, Less less) {
    std::stable_sort(items.begin(), items.end(), less);
    if (items.size() > count)
        items.resize(count);
    return items;
}

} // namespace

std::optional<double> InsightsStore::CostPerWear(const QVariant& cost, int daysWorn) {
    if (daysWorn <= 0 || cost.isNull() || !cost.isValid())
        return std::nullopt;
    const double value = ToDouble(cost);
    if (value == 0)
        return std::nullopt;
    // Rounded to cents. For example, a cost of 50 over 3 days gives 16.666…, which becomes
    // round(1666.67) / 100 = 16.67. A cost of zero, no cost, or no days worn all give no value.
    return std::round(value / daysWorn * 100.0) / 100.0;
}

QString InsightsStore::CostPerWearText(const std::optional<double>& costPerWear) {
    // Always two decimals, so 5 becomes "5.00". No value gives an empty string.
    return costPerWear ? QString::number(*costPerWear, 'f', 2) : QString();
}

QString InsightsStore::DayText(const QDate& day) {
    return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate InsightsStore::StoredDay(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    // Text goes through the same parser as the wear log, so both agree on which stored dates are
    // readable.
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        const qint64 day = JulianDayOfText(text.constData(), text.size());
        return day < 0 ? QDate() : QDate::fromJulianDay(day);
    }
    default:
        return QDate();
    }
}

QHash<int, GarmentWear> InsightsStore::WearOfAllGarments(const QDate& today) {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    QHash<int, GarmentWear> wear = GarmentDays(connection, ReadWearLog(connection, today));
    // Only the costs of garments worn matter; the others get their entry without one.
    storage::Statement costs(connection, QStringLiteral("SELECT PKey, Cost FROM Cloth"));
    sqlite3_stmt* row = costs.handle();
    QHash<int, GarmentWear> all;
    all.reserve(wear.size());
    while (costs.step()) {
        const int key = sqlite3_column_int(row, 0);
        GarmentWear w = wear.value(key);
        if (w.daysWorn > 0)
            w.costPerWear = CostPerWear(costs.column(1), w.daysWorn);
        all.insert(key, w);
    }
    return all;
}

QList<GarmentFigures> InsightsStore::Garments(const QDate& today, bool withCounts) {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    return ReadGarments(connection, ReadWearLog(connection, today), withCounts);
}

QList<SetFigures> InsightsStore::Sets(const QDate& today) {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    return ReadSets(connection, ReadWearLog(connection, today));
}

WardrobeStatistics InsightsStore::Statistics(const QDate& today) {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    const WearLog log = ReadWearLog(connection, today);
    WardrobeStatistics s;
    s.today = today;
    s.garments = ReadGarments(connection, log, false);
    s.sets = ReadSets(connection, log);

    // The first day of the month 23 months back. Together with the current month, that makes 24
    // monthly buckets.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-23);
    for (int i = 0; i < 24; ++i)
        s.months.append(MonthWears{first.addMonths(i), 0});
    // Every set's day is one wear; the month of each offset is worked out once.
    std::vector<int> monthOf(size_t(log.span), -1);
    for (int offset = 0; offset < log.span; ++offset) {
        const QDate day = log.DayAt(offset);
        if (day >= first)
            monthOf[size_t(offset)] = (day.year() - first.year()) * 12 + day.month() - first.month();
    }
    // Each distinct day of each set is one wear, so two sets worn on the same day count twice in
    // that month.
    for (int offset : log.days)
        if (monthOf[size_t(offset)] >= 0)
            ++s.months[monthOf[size_t(offset)]].wears;

    QHash<QString, int> categoryIndex;
    for (const GarmentFigures& g : s.garments) {
        // A missing cost adds 0 to the totals, but the garment still counts in its category.
        const double cost = g.cost.isNull() ? 0.0 : g.cost.toDouble();
        s.totalCost += cost;
        // The case-folded name is the key, so "Shirts" and "shirts" share one entry. The entry
        // shows the spelling of the first garment read.
        const QString category = g.category.toCaseFolded();
        auto it = categoryIndex.constFind(category);
        if (it == categoryIndex.cend()) {
            it = categoryIndex.insert(category, int(s.costByCategory.size()));
            s.costByCategory.append(CategoryCost{g.category, 0, 0});
        }
        s.costByCategory[*it].cost += cost;
        ++s.costByCategory[*it].garments;
    }
    // The sort is stable, so categories with equal cost keep the order in which they were first
    // met, following garment keys.
    std::stable_sort(s.costByCategory.begin(), s.costByCategory.end(),
                     [](const CategoryCost& a, const CategoryCost& b) { return a.cost > b.cost; });
    return s;
}

QHash<int, QStringList> InsightsStore::GarmentNamesOfSets() {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement read(connection, QStringLiteral("SELECT KitSet.KitKey, Cloth.Cloth FROM KitSet "
                                                       "JOIN Cloth ON Cloth.PKey = KitSet.Component "
                                                       "ORDER BY KitSet.KitKey, KitSet.PKey"));
    QHash<int, QStringList> names;
    // Names are listed in the order of the KitSet rows. The inner join drops rows whose garment is
    // gone.
    while (read.step())
        names[ToLong(read.column(0))].append(Text(read.column(1)));
    return names;
}

QList<WearEntry> InsightsStore::WearEntries() {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // The join drops log entries of sets that no longer exist.
    storage::Statement read(connection, QStringLiteral("SELECT KitUsing.DateUsing, KitUsing.KitKey, Kit.Kit "
                                                       "FROM KitUsing JOIN Kit ON Kit.PKey = KitUsing.KitKey "
                                                       "ORDER BY KitUsing.PKey"));
    QList<WearEntry> entries;
    while (read.step()) {
        const QDate day = StoredDay(read.column(0));
        // Entries whose date cannot be read are left out.
        if (day.isValid())
            entries.append(WearEntry{day, ToLong(read.column(1)), Text(read.column(2))});
    }
    // Sorted by date, then by set key. The stable sort keeps log order for entries with the same
    // date and set.
    std::stable_sort(entries.begin(), entries.end(), [](const WearEntry& a, const WearEntry& b) {
        return a.date != b.date ? a.date < b.date : a.setKey < b.setKey;
    });
    return entries;
}

QList<SetFigures> InsightsStore::SetsToWear(int destinationKey, int weatherKey, int temperatureKey,
                                            const QDate& today) {
    QList<SetFigures> matching;
    for (const SetFigures& s : Sets(today)) {
        // A key of 0 or less means that field is not filtered.
        if ((destinationKey > 0 && s.destinationKey != destinationKey) ||
            (weatherKey > 0 && s.weatherKey != weatherKey) ||
            (temperatureKey > 0 && s.temperatureKey != temperatureKey))
            continue;
        matching.append(s);
    }
    insights::SortByLongestUnworn(matching);
    return matching;
}

bool InsightsStore::LogWornToday(int setKey, const QDate& today) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // The early returns leave without calling commit. Only a completed insert is committed.
    storage::Transaction transaction(connection);
    if (IsNull(storage::RunBound(connection, QStringLiteral("SELECT PKey FROM Kit WHERE PKey=?"), {setKey})))
        return false;
    storage::Statement logged(connection, QStringLiteral("SELECT DateUsing FROM KitUsing WHERE KitKey=?"));
    logged.bind(1, setKey);
    // The stored day is compared rather than the text, so an entry saved with a time still matches
    // today.
    while (logged.step())
        if (StoredDay(logged.column(0)) == today)
            return false;
    storage::RunBound(connection, QStringLiteral("INSERT INTO KitUsing (KitKey, DateUsing) VALUES (?, ?)"),
                      {setKey, QDateTime(today, QTime(0, 0))});
    transaction.commit();
    return true;
}

QList<PackingItem> InsightsStore::PackingList(const QList<int>& setKeys) {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement read(connection,
                            QStringLiteral("SELECT Cloth.PKey, Cloth.Cloth, Category.Category, Location.Location "
                                           "FROM ((KitSet JOIN Cloth ON Cloth.PKey = KitSet.Component) "
                                           "LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) "
                                           "LEFT JOIN Category ON Cloth.CategoryKey = Category.PKey "
                                           "WHERE KitSet.KitKey=?"));
    // A garment that belongs to several chosen sets is listed once, at its first occurrence.
    QSet<int> seen;
    QList<PackingItem> items;
    for (int setKey : setKeys) {
        // The prepared statement is reset and rebound for each set instead of being prepared
        // again.
        read.reset();
        read.bind(1, setKey);
        while (read.step()) {
            const int key = ToLong(read.column(0));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            items.append(PackingItem{key, Text(read.column(1)), Text(read.column(2)), Text(read.column(3))});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const PackingItem& a, const PackingItem& b) {
        // Items with no location go last. The rest are sorted by location, then garment name, then
        // key, ignoring case.
        if (a.location.isEmpty() != b.location.isEmpty())
            return b.location.isEmpty();
        const int byLocation = a.location.compare(b.location, Qt::CaseInsensitive);
        if (byLocation != 0)
            return byLocation < 0;
        const int byName = a.garment.compare(b.garment, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.key < b.key;
    });
    return items;
}

QList<QPair<int, QString>> InsightsStore::SetNames() {
    const storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement read(connection, QStringLiteral("SELECT PKey, Kit FROM Kit ORDER BY Kit, PKey"));
    QList<QPair<int, QString>> sets;
    while (read.step())
        sets.append({ToLong(read.column(0)), Text(read.column(1))});
    return sets;
}

namespace insights {

// Garments never worn are left out of this ranking.
QList<GarmentFigures> MostWorn(const QList<GarmentFigures>& garments, int count) {
    QList<GarmentFigures> worn;
    for (const GarmentFigures& g : garments)
        if (g.daysWorn > 0)
            worn.append(g);
    return FirstOf(worn, count, [](const GarmentFigures& a, const GarmentFigures& b) {
        return a.daysWorn != b.daysWorn ? a.daysWorn > b.daysWorn : ByName(a, b);
    });
}

QList<GarmentFigures> LeastWorn(const QList<GarmentFigures>& garments, int count) {
    // Never-worn garments come first. Ties in days worn go to the garment last worn longer ago,
    // with never-worn ones ahead.
    return FirstOf(garments, count, [](const GarmentFigures& a, const GarmentFigures& b) {
        if (a.daysWorn != b.daysWorn)
            return a.daysWorn < b.daysWorn;
        if (a.lastWorn != b.lastWorn)
            return Earlier(a.lastWorn, b.lastWorn);
        return ByName(a, b);
    });
}

QList<GarmentFigures> NotWornFor(const QList<GarmentFigures>& garments, const QDate& today, int days) {
    // Worn within the last `days` days means on a day after this one.
    const QDate cutoff = today.addDays(-days);
    QList<GarmentFigures> unworn;
    for (const GarmentFigures& g : garments)
        if (!g.lastWorn.isValid() || g.lastWorn <= cutoff)
            unworn.append(g);
    // The count is the whole list, so FirstOf only sorts. The garments never worn come first, then
    // the oldest last-worn day.
    return FirstOf(unworn, int(unworn.size()), [](const GarmentFigures& a, const GarmentFigures& b) {
        if (a.lastWorn != b.lastWorn)
            return Earlier(a.lastWorn, b.lastWorn);
        return ByName(a, b);
    });
}

namespace {
QList<GarmentFigures> WithCostPerWear(const QList<GarmentFigures>& garments) {
    QList<GarmentFigures> priced;
    for (const GarmentFigures& g : garments)
        if (g.costPerWear)
            priced.append(g);
    return priced;
}

// Ranked by the unrounded cost per wear, so that costs that round alike keep their order.
double ExactCostPerWear(const GarmentFigures& g) {
    // Only called on garments that have a cost per wear, so the cost is present and daysWorn is
    // above 0.
    return g.cost.toDouble() / g.daysWorn;
}
} // namespace

QList<GarmentFigures> BestCostPerWear(const QList<GarmentFigures>& garments, int count) {
    return FirstOf(WithCostPerWear(garments), count, [](const GarmentFigures& a, const GarmentFigures& b) {
        const double x = ExactCostPerWear(a), y = ExactCostPerWear(b);
        return x != y ? x < y : ByName(a, b);
    });
}

QList<GarmentFigures> WorstCostPerWear(const QList<GarmentFigures>& garments, int count) {
    return FirstOf(WithCostPerWear(garments), count, [](const GarmentFigures& a, const GarmentFigures& b) {
        const double x = ExactCostPerWear(a), y = ExactCostPerWear(b);
        return x != y ? x > y : ByName(a, b);
    });
}

QList<SetFigures> MostWornSets(const QList<SetFigures>& sets, int count) {
    QList<SetFigures> worn;
    for (const SetFigures& s : sets)
        if (s.daysWorn > 0)
            worn.append(s);
    return FirstOf(worn, count, [](const SetFigures& a, const SetFigures& b) {
        return a.daysWorn != b.daysWorn ? a.daysWorn > b.daysWorn : ByName(a, b);
    });
}

void SortByLongestUnworn(QList<SetFigures>& sets) {
    // Sets never worn come first, then those with the oldest last-worn day, with name and key
    // deciding ties.
    std::stable_sort(sets.begin(), sets.end(), [](const SetFigures& a, const SetFigures& b) {
        if (a.lastWorn != b.lastWorn)
            return Earlier(a.lastWorn, b.lastWorn);
        return ByName(a, b);
    });
}

} // namespace insights
