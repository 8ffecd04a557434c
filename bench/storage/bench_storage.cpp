// bench_storage [google benchmark options]
//
// Each case runs the same operation through our storage layer ("ours") and as the same SQL
// straight through SQLite's C API ("raw": open, prepare, step and read every column, close),
// alternately in every iteration so that both see the same machine load. The table at the end
// gives ours/raw for each case (thread CPU time, and wall-clock time, which includes waiting for
// the disk) and large/small, where the large catalogue holds ten times the rows of the small one.
// The catalogues are generated on the first run (gencatalogue) into the build folder.
//
// SelectAllCloth opens "select * from Cloth" in a fresh process and shows the memory the open
// recordset holds and the peak while opening it, against holding every photo in memory.
#include "SaveBatchCase.h"
#include "platform/AppGlobals.h"
#include "storage/ErrorSink.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <sqlite3.h>

namespace {

// Left joins keep every Kit row even when its destination, weather or temperature key matches
// nothing; the joined columns are then null.
const QString kSetList = QStringLiteral(
    "SELECT Kit.PKey, Kit.Kit, Destination.Destination, Weather.Weather, Temperature.Temperature"
    " FROM ((Kit LEFT JOIN Destination ON Kit.DestinationKey = Destination.PKey) LEFT JOIN Weather ON "
    "Kit.WeatherKey "
    "= Weather.PKey) LEFT JOIN Temperature ON Kit.TemperatureKey = Temperature.PKey");
// One row per Cloth with its location, category and the CountSets and CountUsing values matched on
// the component key, ordered by Cloth.Pkey.
const QString kGarmentList = QStringLiteral("SELECT Cloth.Pkey, Cloth.Cloth, Category.Category, "
                                            "Location.Location, CountUsing.CountUsing, CountSets.CountSets"
                                            " FROM (((Cloth LEFT JOIN Location ON Cloth.LocationKey = "
                                            "Location.PKey) LEFT JOIN Category ON Cloth.CategoryKey "
                                            "= Category.PKey) LEFT JOIN CountSets ON Cloth.Pkey = "
                                            "CountSets.Component) LEFT JOIN CountUsing ON Cloth.Pkey = "
                                            "CountUsing.Component  ORDER BY Cloth.Pkey");
// The set key is appended as a number; for example, set 57 ends the query with "WHERE
// KitSet.KitKey = 57". The result is the set's KitSet rows plus each component's name, location
// and photo.
QString componentQuery(int set) {
    return QStringLiteral(
               "SELECT KitSet.*,  Cloth.Cloth, Cloth.Location, Cloth.Photo  FROM KitSet LEFT JOIN Cloth ON "
               "KitSet.Component = Cloth.Pkey WHERE KitSet.KitKey = ") +
           QString::number(set);
}
// prepareCatalogue finds the set by this name and creates it with 20 components only when it is
// absent, so later runs reuse the same set.
const QString kBenchSetName = QStringLiteral("Bench set of 20");
// insertValue adds a row with this value on every call; prepareCatalogue and the end of main
// delete every row with it.
const QString kBenchCategory = QStringLiteral("Bench category");

// Per-size state, filled by prepareCatalogue for "small" and "large" before any case is registered
// or run.
struct Catalogue {
    QString folder;
    int someSet = 0;  // a set in the middle of the list
    int benchSet = 0; // the set of 20 components rewritten by the batch case
};
// Keyed by size name; the cases and pathOf look sizes up here.
std::map<std::string, Catalogue> catalogues;

QString pathOf(const std::string& size) {
    return catalogues[size].folder + QStringLiteral("/closetry.mdb");
}

// ---- raw SQLite -----------------------------------------------------------------------------

struct RawConnection {
    sqlite3* db = nullptr;
    // Opens read-write without the create flag, so the file must already exist. The two-second
    // busy timeout makes a locked database retry instead of failing at once with SQLITE_BUSY.
    explicit RawConnection(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 2000);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    // Any failing statement stops the whole benchmark through qFatal, printing the SQL and
    // SQLite's message.
    void exec(const char* sql) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    }
};

// Steps a query and reads every column of every row; returns a checksum so nothing is optimised away.
qint64 rawRead(sqlite3* db, const QByteArray& sql, int* rows = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db));
    // When the query yields one row with one integer column, the sum is that integer, and 0 when
    // no row comes back or the value is NULL. prepareCatalogue and insertValue rely on this to
    // fetch a key.
    qint64 sum = 0;
    int n = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int i = 0; i < columns; ++i) {
            // NULL columns match no case and add nothing.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                // Truncated toward zero; for example, 2.9 adds 2.
                sum += qint64(sqlite3_column_double(st, i));
                break;
            case SQLITE_TEXT:
                // First byte plus byte length; for example, "Coat" adds 67 + 4 = 71.
                sum += reinterpret_cast<const char*>(sqlite3_column_text(st, i))[0] +
                       sqlite3_column_bytes(st, i);
                break;
            case SQLITE_BLOB:
                sum += static_cast<const char*>(sqlite3_column_blob(st, i))[0] + sqlite3_column_bytes(st, i);
                break;
            }
        }
    }
    sqlite3_finalize(st);
    // Only openQuery asks for the row count.
    if (rows)
        *rows = n;
    return sum;
}

// ---- cases: one operation, through our layer or raw --------------------------------------

int openQuery(const std::string& size, const QString& sql, bool ours) {
    // Both paths return the row count, so the "rows" counter reads the same whichever path ran
    // last.
    int rows = 0;
    if (ours) {
        Recordset rs;
        OpenRecordset(rs, sql);
        rows = rs.RecordCount();
    } else {
        // A new connection on every call, so the raw time includes opening and closing the file.
        RawConnection c(pathOf(size));
        benchmark::DoNotOptimize(rawRead(c.db, sql.toUtf8(), &rows));
    }
    return rows;
}

// The components panel's save: the set's rows read, each rewritten, all written in one batch.
int saveBatchOfTwentyComponents(const std::string& size, bool ours, int round) {
    // The set of 20 components that prepareCatalogue made or found.
    const int set = catalogues[size].benchSet;
    if (ours)
        return bench::SaveBatchOurs(set, round);
    // As in openQuery, the raw path opens its own connection on each call.
    RawConnection c(pathOf(size));
    return bench::SaveBatchRaw(c.db, set, round);
}

// Each call adds one Category row per path, so the table grows by two rows per round until main
// deletes them by name.
int insertValue(const std::string& size, bool ours) {
    if (ours)
        return InsertValue(QStringLiteral("Category"), QStringLiteral("Category"), kBenchCategory);
    RawConnection c(pathOf(size));
    c.exec(QStringLiteral("insert into Category(Category) values('%1')")
               .arg(kBenchCategory)
               .toUtf8()
               .constData());
    // Assumes the row just inserted has the largest PKey; rawRead's single-integer sum returns
    // that key.
    return int(rawRead(c.db, "select PKey from Category order by PKey desc LIMIT 1"));
}

// Counts only this thread's CPU time, so time blocked on the disk is left out. For example, 2 s
// and 500000 ns give 2000.5 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
// The monotonic clock is not moved by changes to the system time, so differences stay valid.
double wallMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs ours and raw alternately in every iteration, so both see the same machine load; the
// reported time is ours, the counters hold both and their ratios.
void paired(benchmark::State& state, const std::string& size,
            const std::function<int(bool, int)>& operation) {
    // Points the storage layer at the same file the raw path opens through pathOf.
    DataPath = catalogues[size].folder;
    double oursCpu = 0, rawCpu = 0, oursWall = 0, rawWall = 0;
    int round = 0, rows = 0;
    for (auto _ : state) {
        ++round;
        // Odd rounds run raw then ours, and even rounds ours then raw, so neither path always runs
        // second on a cache the other has just warmed.
        for (const bool ours : {round % 2 == 0, round % 2 != 0}) {
            const double c0 = threadCpuMs(), w0 = wallMs();
            rows = operation(ours, round);
            const double c = threadCpuMs() - c0, w = wallMs() - w0;
            (ours ? oursCpu : rawCpu) += c;
            (ours ? oursWall : rawWall) += w;
            // With UseManualTime set in main, only ours' wall time becomes the reported iteration
            // time.
            if (ours)
                state.SetIterationTime(w / 1e3);
        }
    }
    // Each round ran each path once, so the totals divided by the round count are per-operation
    // means.
    const double n = double(round);
    state.counters["rows"] = rows;
    state.counters["ours_cpu_ms"] = oursCpu / n;
    state.counters["raw_cpu_ms"] = rawCpu / n;
    state.counters["ours_wall_ms"] = oursWall / n;
    state.counters["raw_wall_ms"] = rawWall / n;
    // The ratio of totals equals the ratio of means, since both share n; for example, 12 ms
    // against 8 ms gives 1.5.
    state.counters["cpu_ratio"] = oursCpu / rawCpu;
    state.counters["wall_ratio"] = oursWall / rawWall;
}

// Takes the number after the key, for example 123456 from "VmRSS:   123456 kB". Returns 0 when no
// line starts with the key.
long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// "select * from Cloth": rows in memory, photos left in the database until asked for. The
// reference holds every photo, as a recordset that read them eagerly would. Measured in a fresh
// process each time, so that memory freed by earlier cases does not hide the growth.
struct MemoryUse {
    // MB and ms; the child prints these fields in this order, and wholeClothTable parses them in
    // the same order.
    double heldMb = 0, peakMb = 0, ms = 0;
};

// Runs inside the child process started by wholeClothTable; "before" is the resident size before
// anything is opened.
MemoryUse measureWholeClothTable(const std::string& size, bool lazy) {
    DataPath = catalogues[size].folder;
    const long before = statusKb("VmRSS:");
    const double start = wallMs();
    MemoryUse use;
    if (lazy) {
        Recordset rs;
        OpenRecordset(rs, QStringLiteral("select * from Cloth"));
        use.ms = wallMs() - start;
        // Measured while the recordset is still alive, so it is the memory the open recordset
        // holds.
        use.heldMb = double(statusKb("VmRSS:") - before) / 1024.0;
        benchmark::DoNotOptimize(rs.RecordCount());
    } else {
        RawConnection c(pathOf(size));
        // Keeps a copy of every row's column 9 blob until the branch ends, so the resident size
        // includes all of them.
        std::vector<QByteArray> photos;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c.db, "select * from Cloth", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            photos.emplace_back(static_cast<const char*>(sqlite3_column_blob(st, 9)),
                                sqlite3_column_bytes(st, 9));
        sqlite3_finalize(st);
        use.ms = wallMs() - start;
        use.heldMb = double(statusKb("VmRSS:") - before) / 1024.0;
    }
    // VmHWM is the process's peak resident size, so this is how far the peak rose above the size
    // measured before opening.
    use.peakMb = double(statusKb("VmHWM:") - before) / 1024.0;
    return use;
}

// Each iteration starts this same executable in --measure-memory mode, which main handles before
// registering any benchmark, and waits for it without a time limit.
void wholeClothTable(benchmark::State& state, const std::string& size, bool lazy) {
    MemoryUse use;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure-memory"), QString::fromStdString(size),
                     lazy ? QStringLiteral("lazy") : QStringLiteral("held")});
        child.waitForFinished(-1);
        // Expects "held peak ms", for example "12.50 40.10 85.00"; any other shape stops the run.
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3)
            qFatal("memory child failed");
        use = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble()};
        // The reported time is the child's own open time, not the time to start the process.
        state.SetIterationTime(use.ms / 1e3);
    }
    // Counters come from the last of the iterations.
    state.counters["held_MB"] = use.heldMb;
    state.counters["peak_MB"] = use.peakMb;
}

// ---- set-up and the ratio report ------------------------------------------------------------

void prepareCatalogue(const std::string& size) {
    Catalogue& c = catalogues[size];
    c.folder = QStringLiteral(BZE_BENCH_DATA "/") + QString::fromStdString(size);
    QDir().mkpath(c.folder);
    const QString path = c.folder + QStringLiteral("/closetry.mdb");
    // Generated only once per size; the small catalogue is made with --small.
    if (!QFile::exists(path)) {
        QStringList args;
        if (size == "small")
            args << QStringLiteral("--small");
        args << path;
        std::printf("generating the %s catalogue...\n", size.c_str());
        if (QProcess::execute(QStringLiteral(BZE_GENCATALOGUE), args) != 0)
            qFatal("gencatalogue failed");
    }
    RawConnection db(path);
    // rawRead returns the single integer, so this is half the largest key among kits named "Set
    // …"; for example, 800 gives 400.
    c.someSet = int(rawRead(db.db, "SELECT MAX(PKey) / 2 FROM Kit WHERE Kit LIKE 'Set %'"));
    const QByteArray find = "SELECT PKey FROM Kit WHERE Kit='" + kBenchSetName.toUtf8() + "'";
    c.benchSet = int(rawRead(db.db, find));
    // A key of 0 means no kit has the bench name, since rawRead returns 0 when no row matches.
    if (c.benchSet == 0) {
        db.exec(("INSERT INTO Kit (Kit) VALUES ('" + kBenchSetName.toUtf8() + "')").constData());
        c.benchSet = int(rawRead(db.db, find));
        // One transaction, so the 20 KitSet inserts, with components 1 to 20, commit once.
        db.exec("BEGIN");
        for (int i = 0; i < 20; ++i)
            db.exec(QStringLiteral("INSERT INTO KitSet (KitKey, Component) VALUES (%1, %2)")
                        .arg(c.benchSet)
                        .arg(i + 1)
                        .toUtf8()
                        .constData());
        db.exec("COMMIT");
    }
    // Removes bench categories left by an earlier run, for example one that was interrupted.
    db.exec(("DELETE FROM Category WHERE Category='" + kBenchCategory.toUtf8() + "'").constData());
}

// After the usual table: ours/raw for each case and size, and large/small for each.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Keeps only iteration runs of paired cases; SelectAllCloth runs have no cpu_ratio,
            // and aggregate runs are skipped.
            if (r.run_type != Run::RT_Iteration || !r.counters.count("cpu_ratio"))
                continue;
            std::string name = r.benchmark_name();
            // Cuts at the second slash, for example "SetList/small/manual_time" to
            // "SetList/small"; a name with a single slash is kept whole.
            name = name.substr(0, name.find('/', name.find('/') + 1)); // "Case/size"
            // A later run with the same name replaces the earlier one.
            results_[name] = r.counters;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-18s %21s %21s   %21s %21s\n", "", "ours/raw CPU", "ours/raw wall", "large/small CPU",
                    "large/small wall");
        std::printf("%-18s %10s %10s %10s %10s   %10s %10s %10s %10s\n", "case", "small", "large", "small",
                    "large", "ours", "raw", "ours", "raw");
        // The map is sorted by name, so cases come out in alphabetical order, each listed once.
        std::vector<std::string> cases;
        for (const auto& [name, counters] : results_) {
            const std::string c = name.substr(0, name.find('/'));
            if (std::find(cases.begin(), cases.end(), c) == cases.end())
                cases.push_back(c);
        }
        for (const std::string& c : cases) {
            auto v = [&](const char* size, const char* counter) {
                const auto it = results_.find(c + "/" + size);
                // A missing size gives 0.
                return it == results_.end() ? 0.0 : double(it->second.at(counter));
            };
            // Returns 0 when the divisor is not positive; for example, 30 ms against 3 ms gives
            // 10.0.
            auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
            std::printf("%-18s %10.2f %10.2f %10.2f %10.2f   %10.1f %10.1f %10.1f %10.1f\n", c.c_str(),
                        v("small", "cpu_ratio"), v("large", "cpu_ratio"), v("small", "wall_ratio"),
                        v("large", "wall_ratio"), ratio(v("large", "ours_cpu_ms"), v("small", "ours_cpu_ms")),
                        ratio(v("large", "raw_cpu_ms"), v("small", "raw_cpu_ms")),
                        ratio(v("large", "ours_wall_ms"), v("small", "ours_wall_ms")),
                        ratio(v("large", "raw_wall_ms"), v("small", "raw_wall_ms")));
        }
    }

private:
    // Keyed "Case/size", holding that run's counters.
    std::map<std::string, benchmark::UserCounters> results_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    storage::SetErrorSink([](const QString& text) { qFatal("storage error: %s", qPrintable(text.left(300))); });
    // Runs before the child-mode check because measureWholeClothTable reads the folders from
    // catalogues.
    for (const std::string size : {"small", "large"})
        prepareCatalogue(size);
    // Child mode prints "held peak ms" on one line and exits before any benchmark is registered.
    if (argc == 4 && qstrcmp(argv[1], "--measure-memory") == 0) {
        const MemoryUse use = measureWholeClothTable(argv[2], qstrcmp(argv[3], "lazy") == 0);
        std::printf("%.2f %.2f %.2f\n", use.heldMb, use.peakMb, use.ms);
        return 0;
    }

    for (const std::string size : {"small", "large"}) {
        // size and operation are captured by copy, because the benchmark runs after this loop has
        // moved on.
        auto add = [&](const char* name, std::function<int(bool, int)> operation) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + size).c_str(),
                                         [=](benchmark::State& s) { paired(s, size, operation); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        };
        add("SetList", [=](bool ours, int) { return openQuery(size, kSetList, ours); });
        add("GarmentListCounts", [=](bool ours, int) { return openQuery(size, kGarmentList, ours); });
        add("SetComponents",
            [=](bool ours, int) { return openQuery(size, componentQuery(catalogues[size].someSet), ours); });
        add("SaveBatch20",
            [=](bool ours, int round) { return saveBatchOfTwentyComponents(size, ours, round); });
        add("InsertValue", [=](bool ours, int) { return insertValue(size, ours); });
    }
    // true runs the lazy recordset and false the reference that holds every photo; three
    // iterations each, each one a separate child process.
    for (const std::string size : {"small", "large"})
        for (const bool ours : {true, false})
            benchmark::RegisterBenchmark(
                ("SelectAllCloth/" + std::string(ours ? "lazy photos" : "photos held") + "/" + size).c_str(),
                [=](benchmark::State& s) { wholeClothTable(s, size, ours); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    // Prints the usual table, then the ours/raw and large/small table in Finalize.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Deletes the categories that InsertValue added to both catalogues during the run.
    for (const std::string size : {"small", "large"}) {
        RawConnection db(pathOf(size));
        db.exec(("DELETE FROM Category WHERE Category='" + kBenchCategory.toUtf8() + "'").constData());
    }
    return 0;
}
