// Days worn, last worn and cost per wear on the hand-worked wardrobe of InsightsFixture.h, and the
// rankings, months, costs, sets to wear and wear logging built on them.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "insights/InsightsStore.h"
#include "storage/DataAccess.h"

#include <QtTest>
#include <memory>

using namespace insights_fixture;

namespace {

// Collects the names in list order, so comparing with a QStringList checks both which garments or
// sets are present and their order.
QStringList Names(const QList<GarmentFigures>& garments) {
    QStringList names;
    for (const GarmentFigures& g : garments)
        names << g.name;
    return names;
}

QStringList Names(const QList<SetFigures>& sets) {
    QStringList names;
    for (const SetFigures& s : sets)
        names << s.name;
    return names;
}

// Returns the first garment with the key, or a default GarmentFigures when none matches. A missing
// key therefore shows up as failed comparisons rather than a crash.
GarmentFigures Find(const QList<GarmentFigures>& garments, int key) {
    for (const GarmentFigures& g : garments)
        if (g.key == key)
            return g;
    return GarmentFigures{};
}

} // namespace

// Each slot runs on fresh folders and the wardrobe from MakeWardrobe. kToday is the reference date
// passed to the date-dependent queries.
class TestInsightsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storedDay_data();
    void storedDay();
    void costPerWear_data();
    void costPerWear();
    void garmentDefinitions_data();
    void garmentDefinitions();
    void wearOfAllGarmentsAgreesWithTheFigures();
    void wearOfOneGarmentAgreesWithTheGarmentList();
    void setDefinitions();
    void monthsCountSetsWornPerDay();
    void costsByCategory();
    void rankings();
    void notWornForListsNeverWornFirst_data();
    void notWornForListsNeverWornFirst();
    void setsToWear_data();
    void setsToWear();
    void logWornTodayAddsOneEntry();
    void packingListHoldsEachGarmentOnceByLocation();
    void emptyCatalogue();

private:
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    Wardrobe w_;
};

// MakeWardrobe runs after TestFolders exists. emptyCatalogue shows that replacing the folders
// leaves the queries with an empty catalogue.
void TestInsightsStore::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    w_ = MakeWardrobe();
}

void TestInsightsStore::cleanup() {
    dialogs_.reset();
    folders_.reset();
}

// StoredDay accepts a date alone, a date with a time separated by a space or a T, or a QDate. An
// impossible day, another layout, trailing text, an empty string or a null variant each give an
// invalid QDate.
void TestInsightsStore::storedDay_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("day");
    QTest::newRow("stored date and time") << QVariant(QStringLiteral("2025-03-10 18:30:00")) << QDate(2025, 3, 10);
    QTest::newRow("date alone") << QVariant(QStringLiteral("2025-03-10")) << QDate(2025, 3, 10);
    QTest::newRow("ISO with T") << QVariant(QStringLiteral("2025-03-10T08:00")) << QDate(2025, 3, 10);
    QTest::newRow("date value") << QVariant(QDate(2024, 2, 29)) << QDate(2024, 2, 29);
    // The text has the accepted shape, but 30 Feb does not exist, so no date results.
    QTest::newRow("no such day") << QVariant(QStringLiteral("2025-02-30 00:00:00")) << QDate();
    QTest::newRow("other shape") << QVariant(QStringLiteral("10 Mar 2025")) << QDate();
    QTest::newRow("text after the date") << QVariant(QStringLiteral("2025-03-10x")) << QDate();
    QTest::newRow("empty") << QVariant(QString()) << QDate();
    QTest::newRow("null") << QVariant() << QDate();
}

void TestInsightsStore::storedDay() {
    QFETCH(QVariant, value);
    QFETCH(QDate, day);
    QCOMPARE(InsightsStore::StoredDay(value), day);
}

// The rows trace division and rounding: 100/3 = 33.333… gives 33.33, 20/3 = 6.666… gives 6.67,
// 10/4 gives 2.50, and 30/2 gives 15.00. No cost, a zero cost, text that is not a number, or zero
// days each give empty text.
void TestInsightsStore::costPerWear_data() {
    QTest::addColumn<QVariant>("cost");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded down") << QVariant(100.0) << 3 << QStringLiteral("33.33");
    QTest::newRow("rounded up") << QVariant(20.0) << 3 << QStringLiteral("6.67");
    QTest::newRow("two decimals kept") << QVariant(10.0) << 4 << QStringLiteral("2.50");
    QTest::newRow("whole") << QVariant(30.0) << 2 << QStringLiteral("15.00");
    QTest::newRow("no cost") << QVariant() << 3 << QString();
    QTest::newRow("cost 0") << QVariant(0.0) << 3 << QString();
    QTest::newRow("text that is no number") << QVariant(QStringLiteral("cheap")) << 3 << QString();
    QTest::newRow("never worn") << QVariant(50.0) << 0 << QString();
}

void TestInsightsStore::costPerWear() {
    QFETCH(QVariant, cost);
    QFETCH(int, days);
    QFETCH(QString, text);
    // CostPerWear returns an optional value, as later comparisons with std::optional<double> show.
    // CostPerWearText turns an empty optional into an empty string.
    QCOMPARE(InsightsStore::CostPerWearText(InsightsStore::CostPerWear(cost, days)), text);
}

void TestInsightsStore::garmentDefinitions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("daysWorn");
    QTest::addColumn<QDate>("lastWorn");
    QTest::addColumn<QString>("costPerWear");
    // Twice in one set: its days count once each.
    QTest::newRow("same garment twice in a set") << QStringLiteral("Linen shirt") << 2 << QDate(2025, 3, 10)
                                                 << QStringLiteral("15.00");
    // Two sets worn on 10 Mar count that day once.
    QTest::newRow("two sets on one day") << QStringLiteral("Brogues") << 3 << QDate(2025, 3, 10)
                                         << QStringLiteral("33.33");
    QTest::newRow("no cost") << QStringLiteral("Scarf") << 2 << QDate(2025, 3, 10) << QString();
    QTest::newRow("never worn") << QStringLiteral("Ёлка jumper") << 0 << QDate() << QString();
    QTest::newRow("only in a set that is gone") << QStringLiteral("Hat") << 0 << QDate() << QString();
}

void TestInsightsStore::garmentDefinitions() {
    QFETCH(QString, name);
    QFETCH(int, daysWorn);
    QFETCH(QDate, lastWorn);
    QFETCH(QString, costPerWear);
    // All five wardrobe garments are listed, worn or not. Each data row picks one by name, and
    // QFAIL is reached only if no garment carries that name.
    const QList<GarmentFigures> garments = InsightsStore::Garments(kToday);
    QCOMPARE(garments.size(), 5);
    for (const GarmentFigures& g : garments) {
        if (g.name != name)
            continue;
        QCOMPARE(g.daysWorn, daysWorn);
        QCOMPARE(g.lastWorn, lastWorn);
        QCOMPARE(InsightsStore::CostPerWearText(g.costPerWear), costPerWear);
        return;
    }
    QFAIL("garment not listed");
}

void TestInsightsStore::wearOfAllGarmentsAgreesWithTheFigures() {
    const QHash<int, GarmentWear> wear = InsightsStore::WearOfAllGarments(kToday);
    // Every garment has an entry, worn or not.
    QCOMPARE(wear.size(), 5);
    for (const GarmentFigures& g : InsightsStore::Garments(kToday)) {
        QVERIFY(wear.contains(g.key));
        QCOMPARE(wear.value(g.key).daysWorn, g.daysWorn);
        QCOMPARE(wear.value(g.key).lastWorn, g.lastWorn);
        QCOMPARE(wear.value(g.key).costPerWear, g.costPerWear);
    }
    // The plan for 01 Apr counts once that day has come.
    const QHash<int, GarmentWear> later = InsightsStore::WearOfAllGarments(QDate(2025, 4, 1));
    // Moving the date to 1 Apr brings the planned entry into range: Linen shirt goes from 2 to 3
    // days, and its cost of 30 over 3 days gives exactly 10.0.
    QCOMPARE(later.value(w_.linen).daysWorn, 3);
    QCOMPARE(later.value(w_.linen).lastWorn, QDate(2025, 4, 1));
    QCOMPARE(later.value(w_.linen).costPerWear, std::optional<double>(10.0));
}

void TestInsightsStore::wearOfOneGarmentAgreesWithTheGarmentList() {
    // The garment list's own counts: sets that hold it, and wear-log entries of those sets.
    const QList<GarmentFigures> garments = InsightsStore::Garments(kToday, true);
    // Linen shirt belongs to one set and Brogues to two. Hat belongs to none, so both of its
    // counts are 0.
    QCOMPARE(Find(garments, w_.linen).sets, 1);
    QCOMPARE(Find(garments, w_.linen).dressed, 5);
    QCOMPARE(Find(garments, w_.brogues).sets, 2);
    QCOMPARE(Find(garments, w_.brogues).dressed, 7);
    QCOMPARE(Find(garments, w_.hat).sets, 0);
    QCOMPARE(Find(garments, w_.hat).dressed, 0);
    QCOMPARE(Find(garments, w_.brogues).category, QStringLiteral("Shoes"));
    QCOMPARE(Find(garments, w_.brogues).location, QStringLiteral("Attic"));
    QCOMPARE(Find(garments, w_.brogues).purchased, QDate(2024, 1, 15));
    // A garment without a cost reports a null QVariant, not 0.
    QCOMPARE(Find(garments, w_.scarf).cost, QVariant());
}

void TestInsightsStore::setDefinitions() {
    // The sets are read back by position, in the order Office day, Rainy party, Never worn.
    const QList<SetFigures> sets = InsightsStore::Sets(kToday);
    QCOMPARE(Names(sets), QStringList({QStringLiteral("Office day"), QStringLiteral("Rainy party"),
                                       QStringLiteral("Never worn")}));
    QCOMPARE(sets.at(0).daysWorn, 2);
    QCOMPARE(sets.at(0).lastWorn, QDate(2025, 3, 10));
    QCOMPARE(sets.at(0).destination, QStringLiteral("Office"));
    QCOMPARE(sets.at(0).weather, QStringLiteral("Sun"));
    QCOMPARE(sets.at(0).temperature, QStringLiteral("Warm"));
    QCOMPARE(sets.at(1).daysWorn, 2);
    QCOMPARE(sets.at(1).comments, QStringLiteral("Bring an umbrella"));
    QCOMPARE(sets.at(2).daysWorn, 0);
    // The set with no log entries has an invalid last-worn date and an empty temperature.
    QVERIFY(!sets.at(2).lastWorn.isValid());
    QCOMPARE(sets.at(2).temperature, QString());
}

void TestInsightsStore::monthsCountSetsWornPerDay() {
    const WardrobeStatistics s = InsightsStore::Statistics(kToday);
    // The 24 months end at kToday's month and run from April 2023 to March 2025. That makes index
    // 22 February 2025 and index 23 March 2025.
    QCOMPARE(s.months.size(), 24);
    QCOMPARE(s.months.first().month, QDate(2023, 4, 1));
    QCOMPARE(s.months.last().month, QDate(2025, 3, 1));
    // February: Rainy party on the 20th. March: Office day on the 1st and 10th (twice logged, one
    // wear), Rainy party on the 10th; the set that is gone does not count.
    QCOMPARE(s.months.at(22).wears, 1);
    QCOMPARE(s.months.at(23).wears, 3);
    int total = 0;
    for (const MonthWears& m : s.months)
        total += m.wears;
    // 4 = 1 in February + 3 in March. The 1 Apr plan lies after the last month, so it adds
    // nothing.
    QCOMPARE(total, 4);
}

void TestInsightsStore::costsByCategory() {
    const WardrobeStatistics s = InsightsStore::Statistics(kToday);
    // 195.5 = 100 (Shoes) + 75.5 (Shirts) + 20 (no category). In this data the list runs dearest
    // first.
    QCOMPARE(s.totalCost, 195.5);
    QCOMPARE(s.costByCategory.size(), 3);
    QCOMPARE(s.costByCategory.at(0).category, QStringLiteral("Shoes"));
    QCOMPARE(s.costByCategory.at(0).cost, 100.0);
    QCOMPARE(s.costByCategory.at(1).category, QStringLiteral("Shirts"));
    QCOMPARE(s.costByCategory.at(1).cost, 75.5);
    QCOMPARE(s.costByCategory.at(1).garments, 2);
    // Scarf (no cost) and Hat (20) have no category.
    QCOMPARE(s.costByCategory.at(2).category, QString());
    QCOMPARE(s.costByCategory.at(2).cost, 20.0);
    QCOMPARE(s.costByCategory.at(2).garments, 2);
}

void TestInsightsStore::rankings() {
    const QList<GarmentFigures> g = InsightsStore::Garments(kToday);
    // Never-worn garments are left out, and the highest days worn comes first. Linen shirt and
    // Scarf tie at 2, with Linen shirt ahead, and a limit of 2 cuts the list after it.
    QCOMPARE(Names(insights::MostWorn(g, 10)),
             QStringList({QStringLiteral("Brogues"), QStringLiteral("Linen shirt"), QStringLiteral("Scarf")}));
    QCOMPARE(Names(insights::MostWorn(g, 2)), QStringList({QStringLiteral("Brogues"), QStringLiteral("Linen shirt")}));
    // LeastWorn keeps the never-worn garments and puts them first, at 0 days. After them come the
    // two garments at 2 days, then Brogues at 3.
    QCOMPARE(Names(insights::LeastWorn(g, 10)),
             QStringList({QStringLiteral("Hat"), QStringLiteral("Ёлка jumper"), QStringLiteral("Linen shirt"),
                          QStringLiteral("Scarf"), QStringLiteral("Brogues")}));
    // Only garments with a cost per wear are ranked. Scarf has no cost and the unworn garments
    // have no wears, which leaves Linen shirt at 15.00 as best and Brogues at 33.33 as worst.
    QCOMPARE(Names(insights::BestCostPerWear(g, 10)),
             QStringList({QStringLiteral("Linen shirt"), QStringLiteral("Brogues")}));
    QCOMPARE(Names(insights::WorstCostPerWear(g, 1)), QStringList({QStringLiteral("Brogues")}));
    // The never-worn set is left out of MostWornSets.
    QCOMPARE(Names(insights::MostWornSets(InsightsStore::Sets(kToday), 10)),
             QStringList({QStringLiteral("Office day"), QStringLiteral("Rainy party")}));
}

void TestInsightsStore::notWornForListsNeverWornFirst_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("names");
    // In every row the two never-worn garments lead the list, whatever the span.
    const QStringList never{QStringLiteral("Hat"), QStringLiteral("Ёлка jumper")};
    QTest::newRow("90 days") << 90 << never;
    QTest::newRow("365 days") << 365 << never;
    // Worn on 10 Mar, five days before today: not worn in the last 5 days, but in the last 6.
    QTest::newRow("5 days") << 5
                            << never + QStringList{QStringLiteral("Brogues"), QStringLiteral("Linen shirt"),
                                                   QStringLiteral("Scarf")};
    QTest::newRow("6 days") << 6 << never;
}

void TestInsightsStore::notWornForListsNeverWornFirst() {
    QFETCH(int, days);
    QFETCH(QStringList, names);
    QCOMPARE(Names(insights::NotWornFor(InsightsStore::Garments(kToday), kToday, days)), names);
}

void TestInsightsStore::setsToWear_data() {
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("weather");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<QStringList>("names");
    // Keys as MakeWardrobe makes them in a fresh database: Office 1, Party 2, Sun 1, Rain 2, Warm 1, Cold 2.
    QTest::newRow("all open") << 0 << 0 << 0
                              << QStringList{QStringLiteral("Never worn"), QStringLiteral("Office day"),
                                             QStringLiteral("Rainy party")};
    // Sets come back least recently worn first, with the never-worn set ahead of the rest.
    // logWornTodayAddsOneEntry shows Office day moving to the end once it is worn on kToday.
    QTest::newRow("office") << 1 << 0 << 0
                            << QStringList{QStringLiteral("Never worn"), QStringLiteral("Office day")};
    QTest::newRow("rain") << 0 << 2 << 0
                          << QStringList{QStringLiteral("Never worn"), QStringLiteral("Rainy party")};
    QTest::newRow("party, rain, cold") << 2 << 2 << 2 << QStringList{QStringLiteral("Rainy party")};
    QTest::newRow("office in the cold") << 1 << 0 << 2 << QStringList{};
}

void TestInsightsStore::setsToWear() {
    QFETCH(int, destination);
    QFETCH(int, weather);
    QFETCH(int, temperature);
    QFETCH(QStringList, names);
    // These checks pin the keys the data rows depend on, so a change in numbering fails here
    // rather than as a mismatched list of names.
    QCOMPARE(w_.office, 1);
    QCOMPARE(w_.rain, 2);
    QCOMPARE(Names(InsightsStore::SetsToWear(destination, weather, temperature, kToday)), names);
}

void TestInsightsStore::logWornTodayAddsOneEntry() {
    // The first call writes an entry and returns true.
    QVERIFY(InsightsStore::LogWornToday(w_.officeDay, kToday));
    // Today is there already: nothing more is written.
    QVERIFY(!InsightsStore::LogWornToday(w_.officeDay, kToday));
    // A key beyond the wardrobe's sets returns false, and the second count below confirms that
    // nothing was written for it.
    QVERIFY(!InsightsStore::LogWornToday(w_.neverWorn + 999, kToday));
    storage::Connection connection = Connect();
    // The entry is stored as text at midnight of kToday, and this exact-match count finds exactly
    // one entry.
    QCOMPARE(ToLong(storage::RunBound(connection, QStringLiteral("select count(*) from KitUsing where KitKey=? and "
                                                                 "DateUsing='2025-03-15 00:00:00'"),
                                      {w_.officeDay})),
             1);
    QCOMPARE(ToLong(storage::RunBound(connection, QStringLiteral("select count(*) from KitUsing where KitKey=?"),
                                      {w_.neverWorn + 999})),
             0);
    // Office day was worn last now.
    QCOMPARE(Names(InsightsStore::SetsToWear(0, 0, 0, kToday)),
             QStringList({QStringLiteral("Never worn"), QStringLiteral("Rainy party"), QStringLiteral("Office day")}));
    // The new entry raises Linen shirt's days worn from 2 to 3.
    QCOMPARE(InsightsStore::WearOfAllGarments(kToday).value(w_.linen).daysWorn, 3);
}

void TestInsightsStore::packingListHoldsEachGarmentOnceByLocation() {
    // Rainy party is passed twice. The result still holds each garment once, grouped by location:
    // Attic, then Wardrobe, then Scarf with an empty location last.
    const QList<PackingItem> items =
        InsightsStore::PackingList({w_.officeDay, w_.rainyParty, w_.neverWorn, w_.rainyParty});
    QStringList lines;
    for (const PackingItem& i : items)
        lines << i.location + QLatin1Char('/') + i.garment;
    QCOMPARE(lines, QStringList({QStringLiteral("Attic/Brogues"), QStringLiteral("Wardrobe/Linen shirt"),
                                 QStringLiteral("Wardrobe/Ёлка jumper"), QStringLiteral("/Scarf")}));
    // An empty key list gives an empty packing list.
    QVERIFY(InsightsStore::PackingList({}).isEmpty());
}

void TestInsightsStore::emptyCatalogue() {
    // Replacing the folders drops the wardrobe built in init. The 24 months are still produced,
    // all without wears.
    folders_.reset();
    folders_ = std::make_unique<TestFolders>();
    const WardrobeStatistics s = InsightsStore::Statistics(kToday);
    QVERIFY(s.garments.isEmpty());
    QVERIFY(s.sets.isEmpty());
    QCOMPARE(s.months.size(), 24);
    QCOMPARE(s.totalCost, 0.0);
    QVERIFY(s.costByCategory.isEmpty());
    QVERIFY(InsightsStore::WearOfAllGarments(kToday).isEmpty());
    QVERIFY(InsightsStore::SetsToWear(0, 0, 0, kToday).isEmpty());
}

QTEST_MAIN(TestInsightsStore)
#include "tst_InsightsStore.moc"
