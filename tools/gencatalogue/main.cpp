// gencatalogue [--small | --garments N] <output.mdb> [pristine.mdb]
//
// Starts from a copy of the pristine database and fills it with a sample catalogue:
//   large (default): 10,000 garments with ~20 KB JPEG photos, 3,000 sets, 30,000 set components,
//                    100,000 wear dates and the lookup lists;
//   --small:         ten times fewer of each;
//   --garments N:    N garments and the rest in the large catalogue's proportions (3 sets, 30
//                    components and 100 wear dates for every 10 garments).
// The photos are a few pictures drawn and encoded here, each reused by many garments. The
// output is the same for the same arguments (fixed random seed).
#include <algorithm>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Row counts for fill(): garments go into Cloth, sets into Kit, componentsPerSet KitSet rows for
// each set, and wearDates into KitUsing.
struct Sizes {
    int garments, sets, componentsPerSet, wearDates;
};

// A garment-like picture: a coloured shape on a soft background with some texture, encoded as a
// JPEG file of roughly the wanted size.
QByteArray makePhoto(int index, int wantedBytes) {
    // Seeding with 1000 + index lets each photo be rebuilt from its index alone, apart from the
    // generator fill() uses.
    QRandomGenerator rng(1000 + index);
    QImage image(360, 480, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(rng.bounded(360)), 30, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The shape's hue moves 47 degrees per index and wraps at 360: index 2 gives 94, and index 8
    // gives 376 % 360 = 16.
    p.setBrush(QColor::fromHsv((index * 47) % 360, 160, 180));
    p.drawRoundedRect(QRectF(60, 40, 240, 400), 40, 40);
    for (int i = 0; i < 600; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255)), 90));
        p.drawEllipse(QPointF(rng.bounded(360.0), rng.bounded(480.0)), 1 + rng.bounded(6.0),
                      1 + rng.bounded(6.0));
    }
    p.end();
    QByteArray best;
    // Tries quality 95, then 90 and so on down to 10, and stops at the first encoding no larger
    // than wantedBytes. If none fits, best keeps the quality-10 encoding, so the result can be
    // larger than wanted.
    for (int quality = 95; quality >= 10; quality -= 5) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        best = bytes;
        if (bytes.size() <= wantedBytes)
            break;
    }
    return best;
}

// Counts SQLITE_OK, DONE and ROW as success. Any other code prints the label and SQLite's last
// error message for db to stderr, then returns false.
bool check(int rc, sqlite3* db, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "gencatalogue: %s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

class Filler {
public:
    explicit Filler(sqlite3* db) : db_(db) {}
    // The SQL text itself serves as the label in any error message.
    bool exec(const char* sql) { return check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_, sql); }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        // A failed prepare is only reported, and the returned statement may then be null.
        check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), db_, sql);
        return st;
    }
    // Steps once, then resets the statement and clears its bindings whatever the result. The same
    // statement can then be bound again for the next row, and no value carries over; a column left
    // unbound is stored NULL.
    bool run(sqlite3_stmt* st) {
        const bool ok = check(sqlite3_step(st), db_, "insert");
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return ok;
    }
    static void text(sqlite3_stmt* st, int i, const QString& s) {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because u is destroyed when
        // text() returns.
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3* db_;
};

QString isoDate(const QDate& d) {
    // Dates are stored as text: 1 June 2025 becomes "2025-06-01 00:00:00".
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// Inserts every row inside one transaction begun here. Any failed step returns false at once and
// leaves the transaction uncommitted.
bool fill(sqlite3* db, const Sizes& n) {
    Filler f(db);
    // The fixed seed makes every run with the same Sizes insert the same values.
    QRandomGenerator rng(20240501);
    if (!f.exec("BEGIN"))
        return false;

    const QStringList categories = {
        QStringLiteral("Shirts"),  QStringLiteral("Trousers"), QStringLiteral("Dresses"),
        QStringLiteral("Skirts"),  QStringLiteral("Jackets"),  QStringLiteral("Coats"),
        QStringLiteral("Shoes"),   QStringLiteral("Boots"),    QStringLiteral("Hats"),
        QStringLiteral("Scarves"), QStringLiteral("Belts"),    QStringLiteral("Bags"),
        QStringLiteral("Jumpers"), QStringLiteral("T-shirts"), QStringLiteral("Socks"),
        QStringLiteral("Gloves"),  QStringLiteral("Ties"),     QStringLiteral("Jewellery"),
        QStringLiteral("Shorts"),  QStringLiteral("Suits")};
    const QStringList locations = {QStringLiteral("Wardrobe"),   QStringLiteral("Chest of drawers"),
                                   QStringLiteral("Hall"),       QStringLiteral("Attic"),
                                   QStringLiteral("Cellar"),     QStringLiteral("Suitcase"),
                                   QStringLiteral("Shoe rack"),  QStringLiteral("Dresser"),
                                   QStringLiteral("Guest room"), QStringLiteral("Box under the bed")};
    const QStringList destinations = {QStringLiteral("Office"),  QStringLiteral("Party"),
                                      QStringLiteral("Theatre"), QStringLiteral("Walk"),
                                      QStringLiteral("Sport"),   QStringLiteral("Travel"),
                                      QStringLiteral("Wedding"), QStringLiteral("Home")};
    const QStringList weather = {QStringLiteral("Sun"), QStringLiteral("Rain"), QStringLiteral("Snow"),
                                 QStringLiteral("Wind"), QStringLiteral("Fog")};
    const QStringList temperature = {QStringLiteral("below -10"),  QStringLiteral("-10 .. 0"),
                                     QStringLiteral("0 .. +10"),   QStringLiteral("+10 .. +20"),
                                     QStringLiteral("+20 .. +30"), QStringLiteral("above +30")};
    struct Lookup {
        const char* sql;
        const QStringList* names;
    };
    // Names are inserted in list order; the CategoryKey and LocationKey bound below are list
    // position plus one.
    for (const Lookup& l : {Lookup{"INSERT INTO Category (Category) VALUES (?)", &categories},
                            Lookup{"INSERT INTO Location (Location) VALUES (?)", &locations},
                            Lookup{"INSERT INTO Destination (Destination) VALUES (?)", &destinations},
                            Lookup{"INSERT INTO Weather (Weather) VALUES (?)", &weather},
                            Lookup{"INSERT INTO Temperature (Temperature) VALUES (?)", &temperature}}) {
        sqlite3_stmt* st = f.prepare(l.sql);
        for (const QString& name : *l.names) {
            Filler::text(st, 1, name);
            if (!f.run(st))
                return false;
        }
        sqlite3_finalize(st);
    }

    // Twelve photos of about 20 KB are made once and shared. Garment g gets photos[g % 12], so
    // garments 12, 24 and so on share the first.
    QList<QByteArray> photos;
    for (int i = 0; i < 12; ++i)
        photos << makePhoto(i, 20 * 1024);

    // A fixed reference day, not the current date, keeps the generated dates the same from run to
    // run.
    const QDate today(2025, 6, 1);
    sqlite3_stmt* cloth =
        f.prepare("INSERT INTO Cloth (Cloth, Category, Location, CategoryKey, LocationKey, Cost, "
                  "DateBuy, Comments, Photo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int g = 1; g <= n.garments; ++g) {
        const int c = int(rng.bounded(categories.size())), l = int(rng.bounded(locations.size()));
        // The number is padded to five digits: category Coats with g = 42 gives "Coats 00042".
        Filler::text(cloth, 1, QStringLiteral("%1 %2").arg(categories[c]).arg(g, 5, 10, QLatin1Char('0')));
        Filler::text(cloth, 2, categories[c]);
        Filler::text(cloth, 3, locations[l]);
        sqlite3_bind_int(cloth, 4, c + 1);
        sqlite3_bind_int(cloth, 5, l + 1);
        // Cost is a whole number of cents from 0 to 19999, stored as 0.00 to 199.99.
        sqlite3_bind_double(cloth, 6, double(rng.bounded(20000)) / 100.0);
        // Purchase dates fall within the 3650 days before the reference day.
        Filler::text(cloth, 7, isoDate(today.addDays(-qint64(rng.bounded(3650)))));
        // Only every third garment gets a comment, and the others keep Comments NULL. The size
        // runs from 36 to 45.
        if (g % 3 == 0)
            Filler::text(cloth, 8, QStringLiteral("Bought for the season's sale, size %1").arg(36 + g % 10));
        const QByteArray& photo = photos[g % photos.size()];
        // SQLITE_STATIC binds the photo without a copy; photos stays alive and unchanged until the
        // statement is finalized.
        sqlite3_bind_blob(cloth, 9, photo.constData(), int(photo.size()), SQLITE_STATIC);
        if (!f.run(cloth))
            return false;
    }
    sqlite3_finalize(cloth);

    sqlite3_stmt* kit = f.prepare(
        "INSERT INTO Kit (Kit, DestinationKey, WeatherKey, TemperatureKey, Comments) VALUES (?, ?, ?, ?, ?)");
    sqlite3_stmt* part = f.prepare(
        "INSERT INTO KitSet (KitKey, Component, iTop, iLeft, iHeight, iWidth) VALUES (?, ?, ?, ?, ?, ?)");
    for (int s = 1; s <= n.sets; ++s) {
        Filler::text(kit, 1, QStringLiteral("Set %1").arg(s, 4, 10, QLatin1Char('0')));
        // bounded(size + 1) yields 0 to size, so key 0 falls outside the positions-plus-one used
        // for the lookups.
        sqlite3_bind_int(kit, 2, int(rng.bounded(destinations.size() + 1)));
        sqlite3_bind_int(kit, 3, int(rng.bounded(weather.size() + 1)));
        sqlite3_bind_int(kit, 4, int(rng.bounded(temperature.size() + 1)));
        if (!f.run(kit))
            return false;
        for (int k = 0; k < n.componentsPerSet; ++k) {
            sqlite3_bind_int(part, 1, s);
            // Garment keys are drawn from 1 to n.garments, so a set can hold the same garment
            // twice.
            sqlite3_bind_int(part, 2, 1 + int(rng.bounded(n.garments)));
            // Lays components out four to a row: k = 5 gives top 100 + 1*1800 = 1900 and left 100
            // + 1*1500 = 1600.
            sqlite3_bind_int(part, 3, 100 + (k / 4) * 1800);
            sqlite3_bind_int(part, 4, 100 + (k % 4) * 1500);
            sqlite3_bind_int(part, 5, 1600);
            sqlite3_bind_int(part, 6, 1200);
            if (!f.run(part))
                return false;
        }
    }
    sqlite3_finalize(kit);
    sqlite3_finalize(part);

    sqlite3_stmt* worn = f.prepare("INSERT INTO KitUsing (DateUsing, KitKey) VALUES (?, ?)");
    for (int w = 0; w < n.wearDates; ++w) {
        Filler::text(worn, 1, isoDate(today.addDays(-qint64(rng.bounded(1825)))));
        // Refers to a random set number from 1 to n.sets, the same numbering bound as KitKey for
        // the components. The date falls within the 1825 days before the reference day.
        sqlite3_bind_int(worn, 2, 1 + int(rng.bounded(n.sets)));
        if (!f.run(worn))
            return false;
    }
    sqlite3_finalize(worn);
    // ANALYZE runs after the commit, so its statistics describe the filled tables.
    return f.exec("COMMIT") && f.exec("ANALYZE");
}

// The catalogue of the given number of garments, in the large catalogue's proportions.
Sizes sizesFor(int garments) {
    // For 1000 garments this gives 300 sets, 3000 components and 10000 wear dates. max keeps at
    // least one set, because garments * 3 / 10 is 0 below four garments, and wear dates draw from
    // 1 to sets.
    return Sizes{garments, std::max(1, garments * 3 / 10), 10, garments * 10};
}

// Takes "--garments N" out of args; 0 when absent, -1 when N is not a positive number.
int takeGarmentCount(QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--garments"));
    if (at < 0)
        return 0;
    bool ok = false;
    const int count = args.value(at + 1).toInt(&ok);
    // Removes at most two entries, so a trailing "--garments" with no value is removed alone.
    // value() then returned an empty string, toInt failed, and the result is -1.
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    return ok && count > 0 ? count : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll drops every "--small", so repeating it is accepted.
    const bool small = args.removeAll(QStringLiteral("--small")) > 0;
    const int garments = takeGarmentCount(args);
    // Anything left that starts with '-' counts as an unknown option, so a path cannot begin with
    // '-'.
    const bool unknownOption = std::any_of(args.cbegin(), args.cend(),
                                           [](const QString& a) { return a.startsWith(QLatin1Char('-')); });
    // Exit code 2 covers a missing output path, more than two paths, an unknown option, a bad
    // garment count, or --small together with --garments.
    if (args.isEmpty() || args.size() > 2 || unknownOption || garments < 0 || (small && garments > 0)) {
        std::fprintf(stderr, "usage: gencatalogue [--small | --garments N] <output.mdb> [pristine.mdb]\n");
        return 2;
    }
    const QString output = args[0];
    const QString pristine = args.size() > 1 ? args[1] : QStringLiteral(BZE_PRISTINE_DB);
    // The catalogue is filled in output + ".partial", and only a complete fill replaces the
    // output. A leftover partial is removed first because QFile::copy does not overwrite an
    // existing file.
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(pristine, partial)) {
        std::fprintf(stderr, "gencatalogue: cannot copy %s\n", qPrintable(pristine));
        return 1;
    }
    // The copy gets owner read-write and read for group and others, whatever mode the pristine
    // file had.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
    // --small gives 1000 garments, --garments N gives N, and anything else gives 10000.
    const Sizes sizes = sizesFor(small ? 1000 : garments > 0 ? garments : 10000);
    sqlite3* db = nullptr;
    // Opens without SQLITE_OPEN_CREATE, so the open fails if the copied file is missing.
    bool ok = sqlite3_open_v2(partial.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && fill(db, sizes);
    // Closes the handle whether the open or the fill succeeded; sqlite3_close accepts a null
    // handle.
    sqlite3_close(db);
    if (!ok) {
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename fails when the target exists, so any old output is removed first.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "gencatalogue: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s: %d garments, %d sets, %d components, %d wear dates\n", qPrintable(output),
                sizes.garments, sizes.sets, sizes.sets * sizes.componentsPerSet, sizes.wearDates);
    return 0;
}
