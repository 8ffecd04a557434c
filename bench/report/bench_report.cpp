// bench_report [--sizes 1000,10000,100000] [--data FOLDER]
//
// The data layer's cost on generated catalogues of 1,000, 10,000 and 100,000 garments (made once
// by gencatalogue --garments N into the data folder, by default the build's bench/data), printed
// as one table against the targets, then the growth of each figure from size to size:
//   garment list open:  constructing and loading the garment list until its grid is filled and
//                       painted (warm: the file in the system's cache, the window opened before);
//                       also its first opening in the process (one run, not a median);
//   start-up:           Main() from the data folder check to the main window shown, in a fresh
//                       process each time (the file in the system's cache);
//   set switch:         the main window's set list moving between two sets of 30 garments with
//                       photos (saving, components, canvas, wear log), pictures not decoded before;
//   garment selection:  the garment list's current row moved (name, photo, wear dates, sets) and
//                       what changed painted by the event loop; also with the whole window
//                       repainted instead;
//   SaveBatch 20:       thread CPU time of rewriting a set's 20 components through the recordset,
//                       against the same SQL straight through SQLite's C API, alternately;
//   peak memory:        the highest resident memory of a process that starts and opens the
//                       garment list.
// Each window figure is the median of its runs, measured in a child process per catalogue so that
// one size's memory does not count for the next.
#include "BenchSupport.h"
#include "SaveBatchCase.h"
#include "catalogue/GarmentWear.h"
#include "catalogue/frmClothes.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureCache.h"
#include "composition/SetPanels.h"
#include "controls/FlexGrid.h"
#include "core/Module1.h"
#include "insights/InsightsStore.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "sets/MainForm.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QListWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::Summarise;

const QString kAppFolder = QStringLiteral("brisken-zuzaror-ezezezeru");
const QString kSetA = QStringLiteral("Report set A");
const QString kSetB = QStringLiteral("Report set B");
const QString kSaveSet = QStringLiteral("Report set of 20");

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long StatusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

double Median(const std::vector<double>& values) {
    return Summarise(values).median;
}

// ---- the child that measures the windows of one catalogue ---------------------------------------

QString CatalogueConnection() {
    return BuildConnectionString(QStringLiteral("1"), DatabasePath(), {}, {}, {});
}

int FindSet(storage::Connection& db, const QString& name) {
    storage::Statement find(db, QStringLiteral("select PKey from Kit where Kit = ?"));
    find.bind(1, name);
    return find.step() ? find.column(0).toInt() : 0;
}

// A set of count garments (with photos, from the garment key first on), made once.
int EnsureSet(const QString& name, int firstGarment, int count) {
    storage::Connection db(CatalogueConnection());
    if (const int set = FindSet(db, name))
        return set;
    db.execute(QStringLiteral("insert into Kit (Kit) values ('") + QuoteSql(name) + QStringLiteral("')"));
    const int set = static_cast<int>(db.lastInsertRowid());
    storage::Statement garments(
        db, QStringLiteral("select PKey from Cloth where PKey >= ? order by PKey limit ?"));
    garments.bind(1, firstGarment);
    garments.bind(2, count);
    QList<int> keys;
    while (garments.step())
        keys << garments.column(0).toInt();
    db.execute(QStringLiteral("begin"));
    for (qsizetype i = 0; i < keys.size(); ++i)
        db.execute(QStringLiteral("insert into KitSet (KitKey, Component, iTop, iLeft, iHeight, iWidth) "
                                  "values (%1, %2, %3, %4, 1600, 1200)")
                       .arg(set)
                       .arg(keys[i])
                       .arg(100 + (i / 6) * 1700)
                       .arg(100 + (i % 6) * 1300));
    db.execute(QStringLiteral("commit"));
    return set;
}

QMap<QString, double> MeasureGarmentList(QApplication& app) {
    std::vector<double> opens;
    double first = 0;
    int rows = 0;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<frmClothes>();
        window->Load();
        window->show();
        window->repaint();
        if (i > 0) // the first opening loads what every later one finds loaded
            opens.push_back(Ms(timer));
        else
            first = Ms(timer);
        rows = window->DataGrid1->Rows() - 1;
        window->reject();
        app.processEvents();
    }
    frmClothes window;
    window.Load();
    window.show();
    app.processEvents();
    // A selection as the user sees it: the details read and shown, and what changed painted by the
    // event loop; then the same with the whole window painted again, as a bound from above.
    std::vector<double> selects, selectsWhole;
    for (int i = 0; i < 120; ++i) {
        const bool whole = i % 2 != 0;
        QElapsedTimer timer;
        timer.start();
        window.DataGrid1->SetRow(1 + (i * 7919) % rows);
        if (whole)
            window.repaint();
        else
            app.processEvents();
        (whole ? selectsWhole : selects).push_back(Ms(timer));
        app.processEvents();
    }
    return {{QStringLiteral("list_rows"), rows},
            {QStringLiteral("list_open_ms"), Median(opens)},
            {QStringLiteral("list_first_ms"), first},
            {QStringLiteral("select_ms"), Median(selects)},
            {QStringLiteral("select_whole_ms"), Median(selectsWhole)}};
}

int RowOfSet(const FlexGrid* grid, int set) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 0).toInt() == set)
            return r;
    return -1;
}

QMap<QString, double> MeasureSetSwitch(QApplication& app, int setA, int setB) {
    MainForm window;
    window.resize(1280, 800);
    window.show();
    app.processEvents();
    const int rowA = RowOfSet(window.DataGrid1, setA), rowB = RowOfSet(window.DataGrid1, setB);
    if (rowA < 0 || rowB < 0)
        qFatal("bench_report: the sets of 30 are not in the set list");
    CompositionCanvas* canvas = window.panels->canvas;
    auto settle = [&] {
        while (canvas->PicturesPending() > 0) {
            app.processEvents();
            QThread::usleep(200);
        }
        app.processEvents();
    };
    std::vector<double> cold, warm;
    for (int i = 0; i < 21; ++i) {
        canvas->Pictures().Clear();
        QElapsedTimer timer;
        timer.start();
        window.DataGrid1->SetRow(i % 2 ? rowA : rowB);
        window.repaint();
        if (i > 0)
            cold.push_back(Ms(timer));
        settle();
    }
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.DataGrid1->SetRow(i % 2 ? rowA : rowB);
        window.repaint();
        warm.push_back(Ms(timer));
        settle();
    }
    if (window.panels->components->lstComponents->count() != 30)
        qFatal("bench_report: the set shows %d garments", window.panels->components->lstComponents->count());
    window.close();
    return {{QStringLiteral("switch_cold_ms"), Median(cold)}, {QStringLiteral("switch_warm_ms"), Median(warm)}};
}

void SaveBatchRawOrDie(sqlite3* db, int set, int round) {
    if (bench::SaveBatchRaw(db, set, round) < 0)
        qFatal("bench_report: %s", sqlite3_errmsg(db));
}

QMap<QString, double> MeasureSaveBatch(int set) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(DatabasePath()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 2000);
    double ours = 0, raw = 0;
    for (int round = 1; round <= 300; ++round)
        for (const bool first : {round % 2 == 0, round % 2 != 0}) {
            const double start = ThreadCpuMs();
            if (first)
                bench::SaveBatchOurs(set, round);
            else
                SaveBatchRawOrDie(db, set, round);
            (first ? ours : raw) += ThreadCpuMs() - start;
        }
    sqlite3_close_v2(db);
    return {{QStringLiteral("savebatch_ratio"), ours / raw}, {QStringLiteral("savebatch_ms"), ours / 300}};
}

int RunWindows(QApplication& app, const QString& dataFolder) {
    DataPath = dataFolder;
    MainForm::SetEndProgramHandler([] {});
    SetGarmentWearSource([] { return InsightsStore::WearOfAllGarments(); });
    const int garments = [] {
        storage::Connection db(CatalogueConnection());
        storage::Statement count(db, QStringLiteral("select max(PKey) from Cloth"));
        return count.step() ? count.column(0).toInt() : 0;
    }();
    const int setA = EnsureSet(kSetA, 1, 30);
    const int setB = EnsureSet(kSetB, garments / 2, 30);
    const int saveSet = EnsureSet(kSaveSet, 1, 20);
    storage::ClosePooledConnection();
    QMap<QString, double> results = MeasureGarmentList(app);
    results.insert(MeasureSetSwitch(app, setA, setB));
    results.insert(MeasureSaveBatch(saveSet));
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        std::printf("%s %.4f\n", qPrintable(it.key()), it.value());
    return 0;
}

// ---- the child that starts the program once -------------------------------------------------

int RunSession(QApplication& app) {
    MainForm::SetEndProgramHandler([] {});
    SetGarmentWearSource([] { return InsightsStore::WearOfAllGarments(); });
    platform::testing::SetMessageHandler([](const platform::MessageRequest& m) {
        qFatal("message box: %s", qPrintable(m.prompt.left(300)));
        return static_cast<int>(platform::vbOK);
    });
    QElapsedTimer timer;
    timer.start();
    MainForm* window = nullptr;
    if (!Main([&window] { return window = new MainForm; }))
        return 1;
    app.processEvents();
    const double startup = Ms(timer);
    {
        frmClothes list;
        list.Load();
        list.show();
        app.processEvents();
        list.reject();
    }
    std::printf("startup_ms %.4f\npeak_kb %ld\n", startup, StatusKb("VmHWM:"));
    return 0;
}

// ---- the parent: catalogues, children, the table ---------------------------------------------

QMap<QString, double> ParseFigures(const QByteArray& output) {
    QMap<QString, double> figures;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
    }
    return figures;
}

QMap<QString, double> RunChild(const QStringList& args, const QString& xdgHome = {}) {
    QProcess child;
    if (!xdgHome.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgHome);
        child.setProcessEnvironment(env);
    }
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fputs(child.readAllStandardError().constData(), stderr);
        qFatal("bench_report: %s failed", qPrintable(args.join(QLatin1Char(' '))));
    }
    return ParseFigures(child.readAllStandardOutput());
}

// The catalogue of the given size under data/gN/<program folder>/closetry.mdb; the XDG data home
// of the program started on it is data/gN.
QString PrepareSize(const QString& data, int garments) {
    const QString home = data + QStringLiteral("/g") + QString::number(garments);
    const QString folder = home + QLatin1Char('/') + kAppFolder;
    const QString file = folder + QStringLiteral("/closetry.mdb");
    if (!QFile::exists(file)) {
        QDir().mkpath(folder);
        std::printf("generating a catalogue of %d garments ...\n", garments);
        std::fflush(stdout);
        if (QProcess::execute(QStringLiteral(BZE_GENCATALOGUE),
                              {QStringLiteral("--garments"), QString::number(garments), file}) != 0)
            qFatal("bench_report: gencatalogue failed");
    }
    return home;
}

struct Row {
    const char* what;
    const char* key;
    const char* unit;
    double today;  // measured before this work on the catalogue of 10,000 (0: not measured)
    double target; // at 10,000 garments (0: none)
    double targetLarge; // at 100,000 garments (0: none)
};

const std::vector<Row> kRows = {
    {"garment list opens, warm", "list_open_ms", "ms", 132, 30, 150},
    {"  the first time in the process", "list_first_ms", "ms", 0, 0, 0},
    {"start-up to the main window shown, warm", "startup_ms", "ms", 105, 70, 150},
    {"switch to a set of 30 photos", "switch_cold_ms", "ms", 35, 15, 0},
    {"  the same, pictures decoded before", "switch_warm_ms", "ms", 0, 0, 0},
    {"garment selection", "select_ms", "ms", 4.2, 2, 0},
    {"  the same, whole window repainted", "select_whole_ms", "ms", 0, 0, 0},
    {"SaveBatch of 20 components, CPU ours/raw", "savebatch_ratio", "x", 1.55, 1.2, 0},
    {"peak memory (start-up and garment list)", "peak_mb", "MB", 0, 0, 80},
};

void PrintTable(const QList<int>& sizes, const QMap<int, QMap<QString, double>>& figures) {
    std::printf("\n%-42s %5s", "figure", "unit");
    for (int size : sizes)
        std::printf(" %9d", size);
    std::printf("  %8s %9s %10s\n", "today10k", "target10k", "target100k");
    for (const Row& row : kRows) {
        std::printf("%-42s %5s", row.what, row.unit);
        for (int size : sizes)
            std::printf(" %9.2f", figures[size].value(QString::fromLatin1(row.key)));
        auto opt = [](double v, int width) {
            if (v > 0)
                std::printf(" %*.2f", width, v);
            else
                std::printf(" %*s", width, "-");
        };
        std::printf(" ");
        opt(row.today, 8);
        opt(row.target, 9);
        opt(row.targetLarge, 10);
        std::printf("\n");
    }
    std::printf("\ngrowth (each size against the one before it; x10 garments is linear at 10)\n");
    std::printf("%-42s", "figure");
    for (qsizetype i = 1; i < sizes.size(); ++i)
        std::printf(" %6dk/%dk", sizes[i] / 1000, sizes[i - 1] / 1000);
    std::printf("\n");
    for (const Row& row : kRows) {
        if (qstrcmp(row.unit, "x") == 0)
            continue;
        std::printf("%-42s", row.what);
        for (qsizetype i = 1; i < sizes.size(); ++i) {
            const double before = figures[sizes[i - 1]].value(QString::fromLatin1(row.key));
            const double after = figures[sizes[i]].value(QString::fromLatin1(row.key));
            std::printf(" %12.2f", before > 0 ? after / before : 0.0);
        }
        std::printf("\n");
    }
}

int RunReport(const QStringList& args) {
    QList<int> sizes = {1000, 10000, 100000};
    QString data = QStringLiteral(BZE_BENCH_DATA);
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& s : args[i + 1].split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args[i] == QLatin1String("--data")) {
            data = args[i + 1];
        }
    }
    QMap<int, QMap<QString, double>> figures;
    for (int size : sizes) {
        const QString home = PrepareSize(data, size);
        std::printf("measuring %d garments ...\n", size);
        std::fflush(stdout);
        QMap<QString, double>& f = figures[size];
        f = RunChild({QStringLiteral("--windows"), home + QLatin1Char('/') + kAppFolder});
        std::vector<double> startups;
        double peakKb = 0;
        for (int i = 0; i < 6; ++i) {
            const QMap<QString, double> session = RunChild({QStringLiteral("--session")}, home);
            if (i > 0) // the first start brings the program's libraries and the file into the cache
                startups.push_back(session.value(QStringLiteral("startup_ms")));
            peakKb = std::max(peakKb, session.value(QStringLiteral("peak_kb")));
        }
        f.insert(QStringLiteral("startup_ms"), Median(startups));
        f.insert(QStringLiteral("peak_mb"), peakKb / 1024.0);
    }
    PrintTable(sizes, figures);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SetInstallFolder(QStringLiteral(BZE_APP_DIR));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.value(0) == QLatin1String("--windows") && args.size() == 2)
        return RunWindows(app, args[1]);
    if (args.value(0) == QLatin1String("--session"))
        return RunSession(app);
    return RunReport(args);
}
