// The settings and captions files when the disk is full as the windows write them: each file keeps
// what it held, and the user is told once which file was not written.
#include "SetsFixture.h"

#include "core/Settings.h"
#include "core/frmSettings.h"
#include "platform/FileWrite.h"
#include "platform/ModuleIni.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The message boxes that name the file.
QStringList MessagesNaming(const ScriptedDialogs& dialogs, const QString& path) {
    // Only prompts that contain the path in native separator form are counted, so a message that
    // shows the path another way is not counted here.
    QStringList prompts;
    for (const platform::MessageRequest& m : dialogs.messages)
        if (m.prompt.contains(QDir::toNativeSeparators(path)))
            prompts << m.prompt;
    return prompts;
}
} // namespace

class TestSettingsDiskFull : public QObject {
    Q_OBJECT
    std::unique_ptr<SetsWorld> world;

private slots:
    void init() { world = std::make_unique<SetsWorld>(); }
    void cleanup() {
        // The write limit is cleared before the world goes, because QtTest runs cleanup even after
        // a failed check and a limit left in place would reach the next test.
        platform::testing::SetWriteLimit({});
        world.reset();
    }

    void closingTheMainWindowKeepsTheSettingsFile() {
        const QString ini = world->folders.iniPath();
        // State 0 and a width of 9000 give the file known contents, so the check after closing can
        // tell whether it was touched.
        WriteSetting(keys::MainState, 0);
        WriteSetting(keys::MainWidth, 9000);
        const QByteArray before = Bytes(ini);
        QVERIFY(before.contains("MainWidth=9000"));
        RecordingMainForm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The resize gives the window something new to save, so closing really tries to write the
        // file.
        w.resize(w.width() + 40, w.height());
        // Writes to the settings file are cut to a third of their size, for example 300 bytes to
        // 100, and every other file is written in full.
        platform::testing::SetWriteLimit(
            [ini](const QString& name, qint64 size) { return name == ini ? size / 3 : size; });
        w.close();
        // The program still ends exactly once although the save failed.
        QCOMPARE(world->programEnds, 1);
        // The file must be byte-for-byte what it was before, not a third of the new text.
        QCOMPARE(Bytes(ini), before);
        // A dozen values were lost; one box says so.
        QCOMPARE(MessagesNaming(world->dialogs, ini).size(), 1);
        // Exactly one message in total, so no second box is shown for the same loss.
        QCOMPARE(world->dialogs.messages.size(), 1);
        // No file named closetry.ini followed by one or more characters may be left in the data
        // folder, hidden files included.
        QVERIFY(QDir(world->folders.dataPath())
                    .entryList({QStringLiteral("closetry.ini?*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    }

    void settingsDialogKeepsTheCaptionsFile() {
        const QString captions = world->folders.captionsPath();
        QVERIFY(WriteIni(captions, QStringLiteral("Captions"), QStringLiteral("Name0"),
                         QStringLiteral("Mein Set")));
        const QByteArray before = Bytes(captions);
        RecordingMainForm w;
        platform::testing::SetWriteLimit([](const QString& name, qint64 size) {
            return name.endsWith(QLatin1String("captions.ini")) ? qint64(0) : size;
        });
        bool stayedOpen = false;
        OnDialog<frmSettings>(world->dialogs, [&](frmSettings* dlg) {
            dlg->show();
            dlg->SetBoxText(0, QStringLiteral("Neues Set"));
            QTest::mouseClick(dlg->OKbutton, Qt::LeftButton);
            // Nothing is claimed saved: the dialog stays open with the texts for another try.
            stayedOpen = dlg->isVisible() && dlg->result() != QDialog::Accepted;
            dlg->reject();
        });
        w.mnuSettings->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(Bytes(captions), before);
        QVERIFY(!MessagesNaming(world->dialogs, captions).isEmpty());
        for (const platform::MessageRequest& m : world->dialogs.messages)
            QVERIFY(m.prompt != QStringLiteral("You have to close and run the program again"));
    }
};

QTEST_MAIN(TestSettingsDiskFull)
#include "tst_SettingsDiskFull.moc"
