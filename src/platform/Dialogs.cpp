/*
 * Routes every message box, file dialog, modal window, wait, document open and help request
 * through one shared set of handlers: each public function asks its handler first and, when one is
 * set, returns that answer without showing anything. Otherwise it builds the Qt widget itself,
 * mapping the style bits onto buttons, default button and icon, and the clicked button back to an
 * answer.
 */
#include "platform/Dialogs.h"

#include "platform/AppGlobals.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// One function per kind of request; an empty one means the real dialog runs.
struct Handlers {
    std::function<int(const MessageRequest&)> message;
    std::function<FileDialogResult(const FileDialogRequest&)> file;
    std::function<int(QDialog*)> dialog;
    std::function<void(int)> wait;
    std::function<bool(const QString&)> open;
    std::function<void(const QString&)> help;
};

Handlers& handlers() {
    static Handlers h;
    return h;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonSpec> buttonsFor(int style) {
    // The low three bits choose the buttons, and the values 6 and 7 give a lone OK, as 0 does. The
    // list's order is the order of the buttons and of their answers.
    switch (style & 7) {
    case vbOKCancel:
        return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo:
        return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel:
        return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default:
        return {{QMessageBox::Ok, vbOK}};
    }
}

int defaultIndex(int style, int count) {
    // DefaultButton3 wins over DefaultButton2, and an index past the last button falls back to the
    // first: vbYesNo | vbDefaultButton3 gives 2, which is not below 2, so Yes.
    const int d = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    return d < count ? d : 0;
}

QMessageBox::Icon iconFor(int style) {
    // Bits 0x70 hold one icon value, not separate flags: 48 is its own value, not 16 | 32.
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int DefaultAnswer(int style) {
    const QList<ButtonSpec> buttons = buttonsFor(style);
    // Escape picks Cancel or No where the box has one, as the desktop does.
    for (const ButtonSpec& b : buttons)
        if (b.answer == vbCancel)
            return vbCancel;
    if ((style & 7) == vbYesNo)
        return vbNo;
    // A box without Cancel or No answers with its default button, so vbAbortRetryIgnore |
    // vbDefaultButton2 gives vbRetry.
    return buttons.at(defaultIndex(style, int(buttons.size()))).answer;
}

int MsgBox(const QString& prompt, int style, const QString& title, const QString& helpTopic) {
    // The title is filled in before any handler sees the request, so a test reads the program's
    // title rather than an empty one.
    MessageRequest request{prompt, style, title.isEmpty() ? AppTitle() : title, helpTopic};
    if (handlers().message)
        return handlers().message(request);

    QMessageBox box(iconFor(style), request.title, prompt, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<ButtonSpec> buttons = buttonsFor(style);
    QList<QAbstractButton*> made;
    for (const ButtonSpec& b : buttons)
        made.append(box.addButton(b.button));
    box.setDefaultButton(qobject_cast<QPushButton*>(made.at(defaultIndex(style, int(made.size())))));
    if (!helpTopic.isEmpty()) {
        QPushButton* help = box.addButton(QMessageBox::Help);
        // Help opens the page and leaves the question open.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, [helpTopic] { ShowHelp(helpTopic); });
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Answers are found by position, since buttons and made were filled in the same order; a box
    // closed without one of these buttons falls back to DefaultAnswer.
    for (int i = 0; i < made.size(); ++i)
        if (made.at(i) == clicked)
            return buttons.at(i).answer;
    return DefaultAnswer(style);
}

FileDialogResult FileDialog(const FileDialogRequest& request) {
    if (handlers().file)
        return handlers().file(request);

    QFileDialog dialog(request.parent ? request.parent : QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    if (request.mode == FileDialogRequest::Open)
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    else if (request.mode == FileDialogRequest::Folder)
        dialog.setFileMode(QFileDialog::Directory);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    // confirmOverwrite is turned into Qt's opt-out flag; it matters only in Save mode.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    // Patterns match without regard to case, so "IMG_0001.JPG" shows under "*.jpg".
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        if (request.selectedFilter >= 0 && request.selectedFilter < request.nameFilters.size())
            dialog.selectNameFilter(request.nameFilters.at(request.selectedFilter));
    }
    // Clearing CaseSensitive from the folder filter is what makes the patterns case-blind, and it
    // needs Qt's own dialog chosen above.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.initialDir.isEmpty())
        dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty()) {
        const QFileInfo fi(request.fileName);
        // An absolute proposed name replaces initialDir with its own folder; a relative one only
        // fills the name field.
        if (fi.isAbsolute())
            dialog.setDirectory(fi.absolutePath());
        dialog.selectFile(fi.fileName());
    }
    FileDialogResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.files = dialog.selectedFiles();
        // No filters or an unmatched filter gives -1, reported as 0; a cancelled dialog returns no
        // files and filter 0.
        result.selectedFilter = int(request.nameFilters.indexOf(dialog.selectedNameFilter()));
        if (result.selectedFilter < 0)
            result.selectedFilter = 0;
    }
    return result;
}

int ExecDialog(QDialog* dialog) {
    if (handlers().dialog)
        return handlers().dialog(dialog);
    return dialog->exec();
}

void WaitSeconds(int seconds) {
    if (handlers().wait) {
        handlers().wait(seconds);
        return;
    }
    // Zero or negative seconds return at once.
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

bool OpenDocument(const QString& pathOrUrl) {
    if (handlers().open)
        return handlers().open(pathOrUrl);
    // fromUserInput turns a local path into a file URL and a bare host name into a web address.
    const QUrl url = QUrl::fromUserInput(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void ShowHelp(const QString& topic) {
    // With no help viewer registered, the request is dropped.
    if (handlers().help)
        handlers().help(topic);
}

void SetHelpHandler(std::function<void(const QString&)> handler) { handlers().help = std::move(handler); }

namespace testing {
// Moving the function in replaces any earlier handler; an empty function brings back the real
// message box.
void SetMessageHandler(std::function<int(const MessageRequest&)> handler) {
    handlers().message = std::move(handler);
}
void SetFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest&)> handler) {
    handlers().file = std::move(handler);
}
void SetDialogHandler(std::function<int(QDialog*)> handler) { handlers().dialog = std::move(handler); }
void SetWaitHandler(std::function<void(int)> handler) { handlers().wait = std::move(handler); }
void SetOpenDocumentHandler(std::function<bool(const QString&)> handler) { handlers().open = std::move(handler); }
} // namespace testing

} // namespace platform
