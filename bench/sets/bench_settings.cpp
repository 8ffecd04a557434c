// bench_settings [repeats]
//
// The main window opened (offscreen or on the desktop) on the pristine database with three
// settings files:
//   pristine:      the settings file the program ships;
//   10 MB line:    the same with a junk value of 10 MB before the window's keys;
//   million lines: the same with a million junk keys before the window's keys.
// Prints the median and the mean of opening the window (construction to the end of the start-up
// sequence) and of one settings read, in milliseconds, and each against the pristine file.
#include "BenchSupport.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "sets/MainForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using bench::Stats;
using bench::Summarise;

struct Case {
    const char* name;
    QByteArray junk; // written between the section header and the pristine keys
};

QByteArray Pristine() {
    QFile file(QStringLiteral(BZE_PRISTINE_DIR "/closetry.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("[ClosetryMain]\r\n");
}

void WriteSettings(const Case& c) {
    QByteArray text = Pristine();
    const qsizetype body = text.indexOf('\n', text.indexOf("[ClosetryMain]")) + 1;
    text.insert(body, c.junk);
    QFile file(SettingsFilePath());
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

QByteArray MillionLines() {
    QByteArray lines;
    for (int i = 0; i < 1000000; ++i)
        lines += "Junk" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    DataPath = folder.path();
    platform::SetInstallFolder(QStringLiteral(BZE_PRISTINE_DIR));
    if (!QFile::copy(QStringLiteral(BZE_PRISTINE_DIR "/closetry.mdb"),
                     DataPath + QStringLiteral("/closetry.mdb"))) {
        std::fprintf(stderr, "bench_settings: no pristine database in %s\n", BZE_PRISTINE_DIR);
        return 1;
    }
    QFile::setPermissions(DataPath + QStringLiteral("/closetry.mdb"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MainForm::SetEndProgramHandler([] {});

    const std::vector<Case> cases = {{"pristine", {}},
                                     {"10 MB line", "Junk=" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n"},
                                     {"million lines", MillionLines()}};
    std::printf("%-14s %12s %12s %10s %12s %12s %10s\n", "settings", "open median", "open mean", "x pristine",
                "read median", "read mean", "x pristine");
    Stats pristineOpen, pristineRead;
    for (const Case& c : cases) {
        WriteSettings(c);
        std::vector<double> opens, reads;
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            {
                MainForm window;
                opens.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            timer.restart();
            ReadSetting(keys::Picture1Height);
            reads.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const Stats open = Summarise(opens), read = Summarise(reads);
        if (c.junk.isEmpty()) {
            pristineOpen = open;
            pristineRead = read;
        }
        std::printf("%-14s %12.1f %12.1f %10.1f %12.2f %12.2f %10.1f\n", c.name, open.median, open.mean,
                    open.median / pristineOpen.median, read.median, read.mean,
                    read.median / pristineRead.median);
    }
    return 0;
}
