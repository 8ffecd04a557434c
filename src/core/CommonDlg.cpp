/*
 * Turns a CommonDlg's properties into a platform file-dialog request, runs it, and writes the
 * choice back into the same object. QtNameFilters converts the pipe-separated filter string into
 * the dialog's filter list. After a choice, run sets FileNames, FileName, FilterIndex and FLAGS;
 * on a cancel it leaves them, or throws when CancelError is set.
 */
#include "core/CommonDlg.h"

#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr int kChosen = 512;
constexpr int kCancelErrorNumber = 32755;

QString describe(QString description, const QStringList& patterns) {
    // "Backup files (*.bkp)" already names its patterns; the dialog adds them again itself.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description.remove(trailingPatterns);
    description = description.trimmed();
    if (description.isEmpty())
        description = QStringLiteral("Files");
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

QStringList QtNameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Entries are read in pairs: each even index is a description and the next one holds its
    // patterns. With an odd count, the last description has no patterns and so gets "*".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString patternText = i + 1 < parts.size() ? parts.at(i + 1) : QString();
        if (description.trimmed().isEmpty() && patternText.trimmed().isEmpty())
            continue; // an empty filter, or a trailing '|'
        QStringList patterns;
        for (const QString& p : patternText.split(QLatin1Char(';')))
            if (!p.trimmed().isEmpty())
                patterns.append(p.trimmed());
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        result.append(describe(description, patterns));
    }
    return result;
}

namespace {

platform::FileDialogRequest request(const CommonDlg& dlg, platform::FileDialogRequest::Mode mode) {
    platform::FileDialogRequest r;
    r.mode = mode;
    r.title = dlg.DialogTitle;
    r.nameFilters = QtNameFilters(dlg.Filter);
    // FilterIndex counts from 1 and the request from 0; a FilterIndex of 0 or below selects the
    // first filter.
    r.selectedFilter = dlg.FilterIndex > 0 ? dlg.FilterIndex - 1 : 0;
    r.initialDir = dlg.InitialDir;
    r.fileName = dlg.FileName;
    // The suffix goes without its dot: ".bkp" becomes "bkp".
    r.defaultSuffix = dlg.DefaultExt.startsWith(QLatin1Char('.')) ? dlg.DefaultExt.mid(1) : dlg.DefaultExt;
    // Multiple selection is offered only when opening.
    r.multiSelect = mode == platform::FileDialogRequest::Open && dlg.MultiSelect;
    r.confirmOverwrite = true;
    r.parent = dlg.hOwner;
    return r;
}

QString joinedFileName(const QStringList& files) {
    if (files.size() == 1)
        return files.first();
    // The folder, then each name, as a multiple choice comes back from the classic dialog.
    QStringList parts{QFileInfo(files.first()).absolutePath()};
    for (const QString& f : files)
        parts.append(QFileInfo(f).fileName());
    // Example: /home/a/x.jpg and /home/a/y.jpg give "/home/a", "x.jpg" and "y.jpg" joined by NUL
    // characters. Only the first file's folder is kept.
    return parts.join(QChar(u'\0'));
}

void run(CommonDlg& dlg, platform::FileDialogRequest::Mode mode) {
    const platform::FileDialogResult result = platform::FileDialog(request(dlg, mode));
    // An empty file list counts as a cancel, and FileName, FileNames and FLAGS keep their earlier
    // values.
    if (result.files.isEmpty()) {
        if (dlg.CancelError)
            throw AppError(kCancelErrorNumber, QStringLiteral("Cancel was selected."));
        return;
    }
    dlg.FileNames = result.files;
    dlg.FileName = joinedFileName(result.files);
    // Turns the dialog's 0-based filter back into the 1-based count.
    dlg.FilterIndex = result.selectedFilter + 1;
    dlg.FLAGS = kChosen;
}

} // namespace

void CommonDlg::ShowOpen() {
    run(*this, platform::FileDialogRequest::Open);
}

void CommonDlg::ShowSave() {
    run(*this, platform::FileDialogRequest::Save);
}
