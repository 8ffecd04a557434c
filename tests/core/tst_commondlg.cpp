/*
 * Tests CommonDlg, the wrapper that turns its properties into a file dialog request and reads the
 * choice back into FileName, FileNames, FilterIndex and FLAGS. Most cases run through
 * ScriptedDialogs, which records each request in fileRequests and answers with a scripted choice
 * or a cancel. Filter strings of the form "description|patterns|…" are checked through
 * QtNameFilters. The last three tests open the real QFileDialog and drive it from timer callbacks
 * set up by whenFileDialogLists. Those callbacks wait for the folder listing, act on the dialog,
 * and leave a watchdog that closes stuck dialogs.
 */
#include "core/CommonDlg.h"
#include "platform/AppError.h"

#include "CoreFixtures.h"
#include "ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QLineEdit>
#include <memory>
#include <QtTest>

using namespace Qt::StringLiterals;

using platform::FileDialogRequest;

namespace {
// Runs `drive` on the real file dialog once it is up and lists every name in `expected` (or after a
// generous wait on a busy machine); the names it lists are passed along. The returned watchdog,
// kept by the test until it ends, rejects every open dialog (a nested warning box included) once
// the wait is well over, so a fault fails the test instead of hanging it.
std::unique_ptr<QTimer> whenFileDialogLists(const QStringList& expected,
                                            std::function<void(QFileDialog*, const QStringList&)> drive) {
    // The poller has no parent. It deletes itself through deleteLater once it hands the dialog on
    // or gives up, so the caller keeps only the watchdog.
    auto* timer = new QTimer;
    // The dialog is modal, so ShowOpen or ShowSave does not return while it is up. The script
    // therefore has to run from timer ticks handled inside the dialog's event loop.
    timer->setInterval(20);
    // Both lambdas share one clock, so the poller's 30-second mark and the watchdog's 60-second
    // mark are measured from the same start.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, [timer, drive, elapsed, expected] {
        // Past 30 seconds the poller stops waiting. With no dialog it warns and quits. With a
        // dialog it calls drive on whatever is listed, so the test's comparisons fail instead of
        // blocking.
        const bool late = elapsed->elapsed() > 30000;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (late) {
                timer->stop();
                timer->deleteLater();
                qWarning("no file dialog came up");
            }
            return;
        }
        // If the view or its model is not found, names stays empty and only the 30-second mark can
        // release the dialog.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        QStringList names;
        if (view && view->model()) {
            // The rows under the view's root index are the entries of the shown folder, and column
            // 0 holds each name.
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r)
                names.append(view->model()->index(r, 0, root).data().toString());
        }
        bool listed = true;
        // With an empty expected list, listed stays true, so drive runs on the first tick after
        // the dialog appears.
        for (const QString& e : expected)
            listed = listed && names.contains(e);
        if (!listed && !late)
            return; // still listing
        // The poller is stopped before drive runs. Otherwise a nested modal loop started by drive,
        // such as a warning box raised by accept, would let the poller fire again.
        timer->stop();
        timer->deleteLater();
        drive(dialog, names);
    });
    timer->start();

    // The returned unique_ptr owns the watchdog, so it stops and is destroyed when the test's
    // local goes out of scope.
    auto watchdog = std::make_unique<QTimer>();
    watchdog->setInterval(1000);
    QObject::connect(watchdog.get(), &QTimer::timeout, [elapsed] {
        // Sixty seconds is twice the poller's limit, so the watchdog acts only when drive itself
        // failed to close the dialog.
        if (elapsed->elapsed() < 60000)
            return;
        qWarning("file dialog test overran; closing its dialogs");
        // Every visible top-level QDialog is rejected, which also unwinds a message box stacked on
        // the file dialog.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
    });
    watchdog->start();
    return watchdog;
}
} // namespace

class TestCommonDlg : public QObject {
    Q_OBJECT
private slots:
    void filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // Each pair of description and patterns becomes one filter. Semicolons between patterns
        // become spaces, and surrounding blanks are dropped.
        QTest::newRow("pictures") << u"Graphic Files|*.bmp;*.gif;*.jpg;*.wmf;*.ico"_s
                                  << QStringList{u"Graphic Files (*.bmp *.gif *.jpg *.wmf *.ico)"_s};
        // A trailing ';' leaves no empty pattern: "*.bkp;" gives just "(*.bkp)".
        QTest::newRow("trailing semicolon") << u"Zuzaror Ezezezeru backup files|*.bkp;"_s
                                            << QStringList{u"Zuzaror Ezezezeru backup files (*.bkp)"_s};
        QTest::newRow("two pairs, blanks") << u"Pictures|*.jpg; *.png|All files|*.*"_s
                                           << QStringList{u"Pictures (*.jpg *.png)"_s, u"All files (*.*)"_s};
        // A description that already names its patterns in parentheses is kept without a second
        // pattern list.
        QTest::newRow("description names its patterns")
            << u"Backups (*.bkp)|*.bkp"_s << QStringList{u"Backups (*.bkp)"_s};
        // A description with no pattern part matches everything through "(*)".
        QTest::newRow("no patterns") << u"Everything"_s << QStringList{u"Everything (*)"_s};
        // A trailing '|' adds no empty pair.
        QTest::newRow("trailing bar") << u"Text|*.txt|"_s << QStringList{u"Text (*.txt)"_s};
        QTest::newRow("empty") << u""_s << QStringList{};
    }
    void filters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter), expected);
    }

    void openPassesPropertiesAndReadsTheChoice() {
        ScriptedDialogs dialogs;
        QWidget owner;
        CommonDlg dlg;
        dlg.DialogTitle = QStringLiteral("Open");
        dlg.Filter = QStringLiteral("Graphic Files|*.bmp;*.jpg|All|*.*");
        // FilterIndex counts from 1 but the request counts from 0. Sending 2 gives selectedFilter
        // 1, and the scripted answer's filter 0 comes back as FilterIndex 1.
        dlg.FilterIndex = 2;
        // The leading dot is stripped, so ".jpg" reaches the dialog as the suffix "jpg".
        dlg.DefaultExt = QStringLiteral(".jpg");
        dlg.InitialDir = QStringLiteral("/tmp");
        dlg.hOwner = &owner;
        dialogs.chooseFile(QStringLiteral("/tmp/IMG_0001.JPG"), 0);
        dlg.ShowOpen();
        QCOMPARE(dlg.FileName, QStringLiteral("/tmp/IMG_0001.JPG"));
        // FLAGS reads 512 after a choice, as in every accepted case below. A cancel leaves it at
        // 0.
        QCOMPARE(dlg.FLAGS, 512);
        QCOMPARE(dlg.FilterIndex, 1);
        const FileDialogRequest& r = dialogs.fileRequests.at(0);
        QCOMPARE(r.mode, FileDialogRequest::Open);
        QCOMPARE(r.title, QStringLiteral("Open"));
        QCOMPARE(r.nameFilters, (QStringList{u"Graphic Files (*.bmp *.jpg)"_s, u"All (*.*)"_s}));
        QCOMPARE(r.selectedFilter, 1);
        QCOMPARE(r.defaultSuffix, QStringLiteral("jpg"));
        QCOMPARE(r.initialDir, QStringLiteral("/tmp"));
        QCOMPARE(r.parent, &owner);
        QVERIFY(!r.multiSelect);
    }

    void cancelLeavesFlagsAndFileName() {
        ScriptedDialogs dialogs;
        CommonDlg dlg;
        // The proposed name is sent to the dialog and survives the cancel unchanged.
        dlg.FileName = QStringLiteral("/home/me/closetry.bkp");
        dlg.FLAGS = 0;
        dialogs.cancelFile();
        dlg.ShowOpen();
        QCOMPARE(dlg.FLAGS, 0);
        QCOMPARE(dlg.FileName, QStringLiteral("/home/me/closetry.bkp"));
        // The proposed name reached the dialog.
        QCOMPARE(dialogs.fileRequests.at(0).fileName, QStringLiteral("/home/me/closetry.bkp"));
    }

    void cancelErrorRaises_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void cancelErrorRaises() {
        QFETCH(bool, save);
        ScriptedDialogs dialogs;
        CommonDlg dlg;
        dlg.CancelError = true;
        dialogs.cancelFile();
        try {
            // Open and save both raise the same AppError when CancelError is set and the user
            // cancels.
            save ? dlg.ShowSave() : dlg.ShowOpen();
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), 32755);
            QCOMPARE(e.description(), QStringLiteral("Cancel was selected."));
        }
        // FLAGS is still set before the error is raised.
        QCOMPARE(dlg.FLAGS, 0);
    }

    void saveAsksBeforeOverwriting() {
        ScriptedDialogs dialogs;
        CommonDlg dlg;
        // MultiSelect is set here only to show that the save request ignores it.
        dlg.MultiSelect = true; // the save dialog always takes one name
        dialogs.chooseFile(QStringLiteral("/tmp/new.bkp"));
        dlg.ShowSave();
        QCOMPARE(dlg.FileName, QStringLiteral("/tmp/new.bkp"));
        QCOMPARE(dlg.FLAGS, 512);
        QCOMPARE(dialogs.fileRequests.at(0).mode, FileDialogRequest::Save);
        QVERIFY(dialogs.fileRequests.at(0).confirmOverwrite);
        QVERIFY(!dialogs.fileRequests.at(0).multiSelect);
    }

    void multipleChoice() {
        ScriptedDialogs dialogs;
        CommonDlg dlg;
        dlg.MultiSelect = true;
        dialogs.chooseFiles({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg")});
        dlg.ShowOpen();
        QVERIFY(dialogs.fileRequests.at(0).multiSelect);
        QCOMPARE(dlg.FileNames, (QStringList{u"/p/a.jpg"_s, u"/p/b.jpg"_s}));
        // After a multiple choice, FileNames holds full paths. FileName holds the folder followed
        // by each bare name, all joined by NUL characters: "/p", "a.jpg", "b.jpg".
        QCOMPARE(dlg.FileName, QStringLiteral("/p") + QChar(u'\0') + QStringLiteral("a.jpg") + QChar(u'\0') +
                                   QStringLiteral("b.jpg"));
    }

    // Through the real dialog: a camera's upper-case names show under a lower-case pattern.
    void realDialogMatchesPatternsWithoutCase() {
        // Four files are written. Three match the graphic patterns in a different letter case, and
        // notes.txt must stay out of the listing.
        QTemporaryDir folder;
        for (const char* name : {"IMG_0001.JPG", "holiday.jpg", "Scan.Bmp", "notes.txt"})
            writeFile(folder.path() + QLatin1Char('/') + QLatin1String(name), "x");
        CommonDlg dlg;
        dlg.DialogTitle = QStringLiteral("Open");
        dlg.Filter = QStringLiteral("Graphic Files|*.bmp;*.gif;*.jpg;*.wmf;*.ico");
        dlg.InitialDir = folder.path();
        QStringList listed;
        QString title;
        const auto watchdog = whenFileDialogLists({u"holiday.jpg"_s, u"IMG_0001.JPG"_s, u"Scan.Bmp"_s},
                            [&](QFileDialog* dialog, const QStringList& names) {
                                listed = names;
                                title = dialog->windowTitle();
                                // This branch is reached only after the 30-second wait. Rejecting
                                // the dialog lets ShowOpen return so the comparison below reports
                                // what was listed.
                                if (!names.contains(QStringLiteral("IMG_0001.JPG"))) {
                                    dialog->reject();
                                    return;
                                }
                                // Typed into the name box: selectFile() is ignored while the
                                // dialog's model is still settling on a busy machine.
                                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                    edit->setText(QStringLiteral("IMG_0001.JPG"));
                                else
                                    dialog->selectFile(QStringLiteral("IMG_0001.JPG"));
                                static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own accept
                            });
        dlg.ShowOpen();
        // The view's order is not under test, so the names are sorted before comparing.
        listed.sort(Qt::CaseInsensitive);
        QCOMPARE(listed, (QStringList{u"holiday.jpg"_s, u"IMG_0001.JPG"_s, u"Scan.Bmp"_s}));
        QCOMPARE(title, QStringLiteral("Open"));
        // FileName comes back as the full path inside the temporary folder.
        QCOMPARE(dlg.FileName, folder.path() + QStringLiteral("/IMG_0001.JPG"));
        QCOMPARE(dlg.FLAGS, 512);
    }

    void realSaveDialogConfirmsOverwriteAndAddsExtension() {
        QTemporaryDir folder;
        // old.bkp gives the poller a name to wait for, so the dialog acts only after the folder is
        // listed. The chosen name is a different one.
        writeFile(folder.path() + QStringLiteral("/old.bkp"), "x");
        CommonDlg dlg;
        dlg.Filter = QStringLiteral("Zuzaror Ezezezeru backup files|*.bkp;");
        dlg.DefaultExt = QStringLiteral("bkp");
        // The proposed name has no extension. Accepting adds DefaultExt, so "closetry" comes back
        // as "closetry.bkp".
        dlg.FileName = folder.path() + QStringLiteral("/closetry");
        bool confirms = false;
        const auto watchdog = whenFileDialogLists({u"old.bkp"_s}, [&](QFileDialog* dialog, const QStringList&) {
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            static_cast<QDialog*>(dialog)->accept(); // runs the file dialog's own accept
        });
        dlg.ShowSave();
        QVERIFY(confirms);
        QCOMPARE(dlg.FileName, folder.path() + QStringLiteral("/closetry.bkp"));
        QCOMPARE(dlg.FLAGS, 512);
    }

    void realDialogCancelled() {
        CommonDlg dlg;
        // With nothing to wait for, the dialog is rejected on the first tick. FLAGS stays 0 and
        // FileName stays empty.
        const auto watchdog = whenFileDialogLists({}, [](QFileDialog* dialog, const QStringList&) { dialog->reject(); });
        dlg.ShowOpen();
        QCOMPARE(dlg.FLAGS, 0);
        QVERIFY(dlg.FileName.isEmpty());
    }
};

QTEST_MAIN(TestCommonDlg)
#include "tst_commondlg.moc"
