/*
 * Helpers that write test rows straight into the standard database through bound SQL, and read PDF
 * output by running the pdftotext and pdfinfo tools. Every Add, Place and Wear call goes through
 * Insert, which uses the shared batch connection when one is set and otherwise opens a connection
 * for that one statement. MakeWardrobe sets batch for the whole of MakeRows, so the hand-worked
 * wardrobe is written through one connection and one transaction. It then clears batch again when
 * it leaves, even if a step throws. The keys each insert returns are kept in a Wardrobe so tests
 * can compare against them.
 */
#include "InsightsFixture.h"

#include "storage/DataAccess.h"

#include <QDateTime>
#include <memory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace insights_fixture {

storage::Connection Connect() {
    return storage::Connection(StandardConnectionString());
}

namespace {
// While a wardrobe is being made, every row goes through its one connection and transaction.
storage::Connection* batch = nullptr;
} // namespace

int Insert(const QString& sql, const QVariantList& values) {
    // A connection of its own is made only when no batch is active; it is destroyed when Insert
    // returns.
    std::unique_ptr<storage::Connection> own;
    if (!batch)
        own = std::make_unique<storage::Connection>(StandardConnectionString());
    storage::Connection& connection = batch ? *batch : *own;
    storage::Statement statement(connection, sql);
    // The statement's ? marks are numbered from 1 here, so value i is bound to mark i + 1.
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    statement.step();
    // The key is read from the connection that ran the statement, which is why a batched insert
    // must use the batch connection. The key is narrowed to int.
    return int(connection.lastInsertRowid());
}

int AddLookup(const QString& table, const QString& name) {
    // The table name is also its one text column: table "Weather" gives insert into Weather
    // (Weather) values (?).
    return Insert(QStringLiteral("insert into %1 (%1) values (?)").arg(table), {name});
}

int AddSet(const QString& name, int destination, int weather, int temperature, const QString& comments) {
    return Insert(QStringLiteral("insert into Kit (Kit, DestinationKey, WeatherKey, TemperatureKey, Comments) "
                                 "values (?, ?, ?, ?, ?)"),
                  {name, destination, weather, temperature, comments.isNull() ? QVariant() : QVariant(comments)});
}

int AddGarment(const QString& name, const QVariant& cost, int category, int location, const QDate& purchased) {
    return Insert(QStringLiteral("insert into Cloth (Cloth, Cost, CategoryKey, LocationKey, DateBuy) "
                                 "values (?, ?, ?, ?, ?)"),
                  {name, cost, category, location,
                   purchased.isValid() ? QVariant(QDateTime(purchased, QTime(0, 0))) : QVariant()});
}

void Place(int set, int garment) {
    Insert(QStringLiteral("insert into KitSet (KitKey, Component) values (?, ?)"), {set, garment});
}

// The value is passed as given, so a test can log something that is not a date, such as "someday".
void Wear(int set, const QVariant& date) {
    Insert(QStringLiteral("insert into KitUsing (KitKey, DateUsing) values (?, ?)"), {set, date});
}

QVariant Day(int year, int month, int day) {
    // Days are midnight QDateTime values, the same form AddGarment uses for purchase dates.
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

namespace {
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(program), arguments);
    // A wait of more than 30 seconds, a failed start or a non-zero exit all give an empty string.
    // Callers then see no lines or zero pages.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

QStringList PdfLines(const QString& pdf) {
    QStringList lines;
    // The "-" argument makes pdftotext write its text to standard output, which RunTool captures.
    for (const QString& line : RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(u'\n'))
        if (!line.simplified().isEmpty())
            lines.append(line.simplified().normalized(QString::NormalizationForm_KC)); // "ﬃ" reads "ffi"
    return lines;
}

int PdfPages(const QString& pdf) {
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    // With no "Pages:" line, captured(1) is empty and toInt gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

namespace {

// Insert order fixes the keys; the export tests expect linen and officeDay to be key 1.
Wardrobe MakeRows() {
    Wardrobe w;
    w.shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
    w.shoes = AddLookup(QStringLiteral("Category"), QStringLiteral("Shoes"));
    w.wardrobe = AddLookup(QStringLiteral("Location"), QStringLiteral("Wardrobe"));
    w.attic = AddLookup(QStringLiteral("Location"), QStringLiteral("Attic"));
    w.office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    w.party = AddLookup(QStringLiteral("Destination"), QStringLiteral("Party"));
    w.sun = AddLookup(QStringLiteral("Weather"), QStringLiteral("Sun"));
    w.rain = AddLookup(QStringLiteral("Weather"), QStringLiteral("Rain"));
    w.warm = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Warm"));
    w.cold = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Cold"));

    w.linen = AddGarment(QStringLiteral("Linen shirt"), 30.0, w.shirts, w.wardrobe, QDate(2023, 5, 2));
    w.brogues = AddGarment(QStringLiteral("Brogues"), 100.0, w.shoes, w.attic, QDate(2024, 1, 15));
    // Scarf gets no cost, category or location; Hat below has a cost but no category or location.
    w.scarf = AddGarment(QStringLiteral("Scarf"));
    w.jumper = AddGarment(QStringLiteral("Ёлка jumper"), 45.5, w.shirts, w.wardrobe);
    w.hat = AddGarment(QStringLiteral("Hat"), 20.0);

    w.officeDay = AddSet(QStringLiteral("Office day"), w.office, w.sun, w.warm);
    w.rainyParty = AddSet(QStringLiteral("Rainy party"), w.party, w.rain, w.cold, QStringLiteral("Bring an umbrella"));
    // A temperature of 0 means the set has none.
    w.neverWorn = AddSet(QStringLiteral("Never worn"), w.office, w.rain, 0);
    Place(w.officeDay, w.linen);
    // The same garment is placed twice in one set on purpose.
    Place(w.officeDay, w.linen);
    Place(w.officeDay, w.brogues);
    Place(w.rainyParty, w.brogues);
    Place(w.rainyParty, w.scarf);
    Place(w.neverWorn, w.jumper);
    Wear(w.officeDay, Day(2025, 3, 1));
    Wear(w.officeDay, Day(2025, 3, 10));
    // A second wear on the same day, which the hand-worked figures count as one day.
    Wear(w.officeDay, Day(2025, 3, 10));
    Wear(w.officeDay, QStringLiteral("someday"));
    // Later than kToday, so it is a planned wear.
    Wear(w.officeDay, Day(2025, 4, 1));
    Wear(w.rainyParty, Day(2025, 3, 10));
    Wear(w.rainyParty, Day(2025, 2, 20));
    // A set key with no Kit row, so its KitSet and KitUsing rows point at nothing.
    const int gone = w.neverWorn + 100;
    Place(gone, w.hat);
    Wear(gone, Day(2025, 3, 5));
    return w;
}

} // namespace

Wardrobe MakeWardrobe() {
    // Declared before done, so the connection is destroyed only after batch has been reset to
    // null.
    storage::Connection connection(StandardConnectionString());
    storage::Transaction transaction(connection);
    batch = &connection;
    // Resets batch to null when this scope ends, by return or by exception. Later Insert calls
    // then open their own connections again.
    const auto done = std::unique_ptr<storage::Connection*, void (*)(storage::Connection**)>(
        &batch, [](storage::Connection** b) { *b = nullptr; });
    const Wardrobe w = MakeRows();
    // Commits only when MakeRows has finished; if it throws, the transaction is destroyed without
    // a commit.
    transaction.commit();
    return w;
}

} // namespace insights_fixture
