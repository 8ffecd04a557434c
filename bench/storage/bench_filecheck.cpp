// bench_filecheck [google benchmark options]
//
// What checking the data file costs on the large sample catalogue (generated on the first run by
// gencatalogue into the build folder): the check at every start (CheckDepth::Opening, which leaves
// the photos to be read when they are shown) and the thorough check of a backup or restore, against
// SQLite's own whole-file PRAGMA quick_check and the set list the main window opens at start. Times
// are wall-clock with the file in the system's cache; the first read after a reboot adds the disk.
#include "platform/AppGlobals.h"
#include "storage/ErrorSink.h"
#include "storage/DataAccess.h"
#include "storage/DatabaseFile.h"
#include "storage/Recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString catalogue() {
    const QString folder = QStringLiteral(BZE_BENCH_DATA "/large");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/closetry.mdb");
    if (!QFile::exists(path) && QProcess::execute(QStringLiteral(BZE_GENCATALOGUE), {path}) != 0)
        qFatal("gencatalogue failed");
    return path;
}

void checkFile(benchmark::State& state, storage::CheckDepth depth) {
    const QString path = catalogue();
    for (auto _ : state)
        if (!storage::CheckDatabaseFile(path, depth).ok())
            state.SkipWithError("the catalogue is not sound");
}

void wholeFileQuickCheck(benchmark::State& state) {
    const QByteArray path = catalogue().toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}

void setList(benchmark::State& state) {
    DataPath = QFileInfo(catalogue()).absolutePath();
    for (auto _ : state) {
        Recordset rs;
        OpenRecordset(rs,
                      QStringLiteral("SELECT Kit.PKey, Kit.Kit, Destination.Destination, Weather.Weather, "
                                     "Temperature.Temperature FROM ((Kit LEFT JOIN Destination ON "
                                     "Kit.DestinationKey = Destination.PKey) LEFT JOIN Weather ON "
                                     "Kit.WeatherKey = Weather.PKey) LEFT JOIN Temperature ON "
                                     "Kit.TemperatureKey = Temperature.PKey"));
        benchmark::DoNotOptimize(rs.RecordCount());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    storage::SetErrorSink([](const QString& text) { qFatal("storage error: %s", qPrintable(text.left(300))); });
    benchmark::RegisterBenchmark("CheckAtStart", checkFile, storage::CheckDepth::Opening)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CheckThorough", checkFile, storage::CheckDepth::Thorough)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WholeFileQuickCheck", wholeFileQuickCheck)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SetListAtStart", setList)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
