// The program's entry point: everything else lives in the libraries, so tests link the real code.
//
//   brisken-zuzaror-ezezezeru [BACKUP-FILE]                      the program's windows; a backup
//                                                               given (opened from the file manager)
//                                                               is offered for restore
//   brisken-zuzaror-ezezezeru --export garments|sets|wearlog FILE.csv   CSV export, no window
//   brisken-zuzaror-ezezezeru --import-photos FILE|FOLDER...            new garments, no window
#include "catalogue/GarmentWear.h"
#include "catalogue/PhotoImporter.h"
#include "catalogue/StatisticsOpener.h"
#include "core/Module1.h"
#include "insights/CsvExport.h"
#include "insights/InsightsStore.h"
#include "insights/frmStatistics.h"
#include "platform/AppGlobals.h"
#include "sets/MainForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

void NameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("brisken-zuzaror-ezezezeru"));
    QCoreApplication::setApplicationVersion(platform::VersionText());
}

// The command-line tasks that need no window; -1 when the arguments ask for the windows.
int RunCommandLine(int argc, char* argv[]) {
    if (argc < 2 || (std::strcmp(argv[1], "--export") != 0 && std::strcmp(argv[1], "--import-photos") != 0))
        return -1;
    QCoreApplication app(argc, argv);
    NameTheProgram();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.at(1) == QLatin1String("--import-photos")) {
        QTextStream err(stderr);
        return ImportPhotosFromCommandLine(arguments.mid(2), err);
    }
    if (arguments.size() != 4) {
        std::fputs("usage: brisken-zuzaror-ezezezeru --export garments|sets|wearlog FILE.csv\n", stderr);
        return 2;
    }
    return ExportFromCommandLine(arguments.at(2), arguments.at(3));
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int status = RunCommandLine(argc, argv); status >= 0)
        return status;
    QApplication app(argc, argv);
    NameTheProgram();
    // Lets the desktop match the window to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("brisken-zuzaror-ezezezeru"));
    // The garment list shows every garment's wear as the insights work it out.
    SetGarmentWearSource([] { return InsightsStore::WearOfAllGarments(); });
    // The garment list opens the statistics window, and the garment clicked there.
    SetStatisticsOpener([](QWidget* parent) {
        frmStatistics statistics(parent);
        statistics.ShowModal();
        return statistics.pbGarmentKey;
    });
    MainForm* window = nullptr;
    const bool started = Main([&window] { return window = new MainForm; });
    if (!started)
        return 1;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 2 && window && !arguments.at(1).startsWith(QLatin1String("--"))) {
        // Offered once the windows are up, through the same checks and question as File > Restore.
        const QString backupFile = arguments.at(1);
        QTimer::singleShot(0, window, [window, backupFile] { window->RestoreFrom(backupFile); });
    }
    return QApplication::exec();
}
