// bench_insights [--grab FOLDER] [catalogue.mdb]
//
// On a copy of the large generated catalogue (made with gencatalogue when no file is given: 10,000
// garments, 3,000 sets, 30,000 set components, 100,000 wear dates), then on the same made ten times
// larger (100,000 garments without photos, 30,000 sets, 300,000 components, 1,000,000 wear dates):
//   statistics: constructing the statistics window, reading its figures and painting its first page
//               (the first opening in the process, which also loads fonts and plug-ins, apart);
//   wear:       days worn, last worn and cost per wear of every garment (InsightsStore);
//   reference:  the same days worn and last worn from one SQL query (distinct garment and day), which
//               must agree with them;
//   export:     the CSV export of the garments to a file.
// Prints the median and the mean of each in milliseconds. Target: the statistics window opens in
// under 150 ms on the large catalogue.
//
// --grab FOLDER saves pictures of the statistics window and of a packing list's preview there
// (statistics.png, statistics-cost.png, packing-list.png), counted up to the catalogue's own today.
#include "BenchSupport.h"
#include "composition/frmPreview.h"
#include "insights/CsvExport.h"
#include "insights/InsightsStore.h"
#include "insights/PackingPage.h"
#include "insights/frmStatistics.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

using bench::PrepareCatalogue;
using bench::Stats;
using bench::Summarise;

// The day gencatalogue counts its dates back from.
const QDate kCatalogueToday(2025, 6, 1);

// Milliseconds of processor time this thread has used: on a machine shared with other work the
// wall-clock time also counts the waits for a core.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Timings {
    std::vector<double> wall, cpu;
};

void TimeOnce(Timings& timings, const std::function<void()>& run) {
    QElapsedTimer timer;
    const double cpu = CpuMs();
    timer.start();
    run();
    timings.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
    timings.cpu.push_back(CpuMs() - cpu);
}

Timings Time(int runs, const std::function<void()>& run) {
    Timings timings;
    for (int i = 0; i < runs; ++i)
        TimeOnce(timings, run);
    return timings;
}

void Print(const char* what, const Timings& t) {
    const Stats wall = Summarise(t.wall), cpu = Summarise(t.cpu);
    std::printf("  %-11s median %8.2f ms  mean %8.2f ms   (processor time: median %8.2f ms)\n", what, wall.median,
                wall.mean, cpu.median);
}

// Opens the window as the menu does, until its first page is painted, then closes it.
void OpenStatistics(Timings& timings) {
    frmStatistics window;
    TimeOnce(timings, [&window] {
        window.Load();
        window.show();
        window.repaint();
    });
    window.reject();
    QCoreApplication::processEvents();
}

// Days worn and last worn of every worn garment, from one SQL query.
QHash<int, GarmentWear> ReferenceWear(const QDate& today) {
    storage::Connection connection(StandardConnectionString());
    storage::Statement read(connection,
                            QStringLiteral("SELECT Component, COUNT(*), MAX(Day) FROM ("
                                           "SELECT DISTINCT KitSet.Component AS Component, date(KitUsing.DateUsing) AS Day "
                                           "FROM KitSet JOIN Kit ON Kit.PKey = KitSet.KitKey "
                                           "JOIN KitUsing ON KitUsing.KitKey = KitSet.KitKey "
                                           "WHERE date(KitUsing.DateUsing) <= ?) GROUP BY Component"));
    read.bind(1, today.toString(Qt::ISODate));
    QHash<int, GarmentWear> wear;
    while (read.step())
        wear.insert(ToLong(read.column(0)),
                    GarmentWear{ToLong(read.column(1)), QDate::fromString(read.column(2).toString(), Qt::ISODate), {}});
    return wear;
}

bool Agree(const QHash<int, GarmentWear>& ours, const QHash<int, GarmentWear>& reference) {
    int worn = 0;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        if (it->daysWorn == 0)
            continue;
        ++worn;
        const GarmentWear r = reference.value(it.key());
        if (r.daysWorn != it->daysWorn || r.lastWorn != it->lastWorn)
            return false;
    }
    return worn == reference.size();
}

void Measure(const char* title, int runs, bool withReference) {
    const QDate today = QDate::currentDate();
    std::printf("%s: %lld garments\n", title, static_cast<long long>(InsightsStore::WearOfAllGarments(today).size()));
    Timings first;
    OpenStatistics(first); // the first opening also loads the fonts and the chart plug-ins
    Print("first open", first);
    Timings opens;
    for (int i = 0; i < runs; ++i)
        OpenStatistics(opens);
    Print("statistics", opens);
    QHash<int, GarmentWear> ours;
    Print("wear", Time(runs, [&] { ours = InsightsStore::WearOfAllGarments(today); }));
    if (withReference) {
        QHash<int, GarmentWear> reference;
        Print("reference", Time(3, [&] { reference = ReferenceWear(today); }));
        std::printf("  reference agrees: %s\n", Agree(ours, reference) ? "yes" : "NO");
    }
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("garments.csv"));
    Print("export", Time(runs, [&] {
              QString error;
              if (!ExportCsv(ExportKind::Garments, file, &error))
                  std::printf("export failed: %s\n", qPrintable(error));
          }));
}

// Ten copies of every garment (without its photo), set, set component and wear date.
void MakeTenTimesLarger() {
    storage::Connection connection(StandardConnectionString());
    storage::Transaction transaction(connection);
    const int garments = ToLong(storage::RunBound(connection, QStringLiteral("SELECT MAX(PKey) FROM Cloth")));
    const int sets = ToLong(storage::RunBound(connection, QStringLiteral("SELECT MAX(PKey) FROM Kit")));
    const QString copies = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9) ");
    connection.execute(copies + QStringLiteral("INSERT INTO Cloth (Cloth, Category, Location, CategoryKey, LocationKey, "
                                               "Cost, DateBuy, Comments) SELECT Cloth || ' ' || n.i, Category, Location, "
                                               "CategoryKey, LocationKey, Cost, DateBuy, Comments FROM n, Cloth "
                                               "ORDER BY n.i, Cloth.PKey"));
    connection.execute(copies + QStringLiteral("INSERT INTO Kit (Kit, DestinationKey, WeatherKey, TemperatureKey, Comments) "
                                               "SELECT Kit || ' ' || n.i, DestinationKey, WeatherKey, TemperatureKey, "
                                               "Comments FROM n, Kit ORDER BY n.i, Kit.PKey"));
    connection.execute(copies + QStringLiteral("INSERT INTO KitSet (KitKey, Component, iTop, iLeft, iHeight, iWidth) "
                                               "SELECT KitKey + n.i * %1, Component + n.i * %2, iTop, iLeft, iHeight, "
                                               "iWidth FROM n, KitSet ORDER BY n.i, KitSet.PKey")
                                   .arg(sets)
                                   .arg(garments));
    connection.execute(copies + QStringLiteral("INSERT INTO KitUsing (DateUsing, KitKey) SELECT DateUsing, KitKey + n.i * %1 "
                                               "FROM n, KitUsing ORDER BY n.i, KitUsing.PKey")
                                   .arg(sets));
    transaction.commit();
    connection.execute(QStringLiteral("ANALYZE"));
}

bool Grab(const QString& folder) {
    frmStatistics statistics;
    statistics.pbToday = kCatalogueToday;
    statistics.resize(1100, 720);
    statistics.Load();
    statistics.resize(1100, 720);
    statistics.show();
    QCoreApplication::processEvents();
    bool ok = statistics.grab().save(folder + QStringLiteral("/statistics.png"));
    statistics.tabs->setCurrentIndex(3);
    QCoreApplication::processEvents();
    ok = statistics.grab().save(folder + QStringLiteral("/statistics-cost.png")) && ok;

    PackingPage page;
    QList<int> keys;
    for (const auto& [key, name] : InsightsStore::SetNames()) {
        page.sets << name;
        keys << key;
        if (keys.size() == 3)
            break;
    }
    page.items = InsightsStore::PackingList(keys);
    frmPreview preview;
    SetPackingPage(preview, page);
    preview.show();
    preview.resize(760, 720);
    QCoreApplication::processEvents();
    return preview.grab().save(folder + QStringLiteral("/packing-list.png")) && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString grabFolder;
    const qsizetype grab = args.indexOf(QStringLiteral("--grab"));
    if (grab >= 0 && grab + 1 < args.size()) {
        grabFolder = args.at(grab + 1);
        args.remove(grab, 2);
    }
    QTemporaryDir folder;
    DataPath = folder.path();
    if (!PrepareCatalogue(args.value(0), DatabasePath())) {
        std::fprintf(stderr, "bench_insights: no catalogue (give one: bench_insights <file.mdb>)\n");
        return 1;
    }
    QFile::setPermissions(DatabasePath(), QFile::permissions(DatabasePath()) | QFileDevice::WriteOwner);
    if (!grabFolder.isEmpty()) {
        const bool ok = Grab(grabFolder);
        std::printf("pictures %s in %s\n", ok ? "saved" : "NOT saved", qPrintable(grabFolder));
        return ok ? 0 : 1;
    }

    Measure("large catalogue", 11, true);
    std::printf("making it ten times larger ...\n");
    MakeTenTimesLarger();
    Measure("ten times larger", 5, false);
    std::printf("target: the statistics window opens in under 150 ms on the large catalogue\n");
    return 0;
}
