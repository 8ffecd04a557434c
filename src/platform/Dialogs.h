#pragma once
// Every modal box, file dialog and modal window of the program goes through here, so tests can
// answer them without a person (see platform::testing below and tests/support/ScriptedDialogs.h).
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

// Message box styles and answers, with the classic numeric values the program's texts are written for.
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

struct MessageRequest {
    QString prompt;
    int style = vbOKOnly;
    QString title;     // the program's title when empty
    QString helpTopic; // non-empty: the box offers a Help button that opens this help page
};

// Shows a modal message box; returns one of MsgResult.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString(),
           const QString& helpTopic = QString());
// The answer a box gives when it is dismissed without a choice (Escape, or a test that did not say).
int DefaultAnswer(int style);

struct FileDialogRequest {
    enum Mode { Open, Save, Folder }; // Folder: one existing folder is chosen
    Mode mode = Open;
    QString title;
    QStringList nameFilters; // Qt form: "Pictures (*.jpg *.bmp)"
    int selectedFilter = 0;  // index into nameFilters
    QString initialDir;
    QString fileName;        // proposed name or path
    QString defaultSuffix;   // without the dot
    bool multiSelect = false;
    bool confirmOverwrite = true; // Save only
    QWidget* parent = nullptr;
};
struct FileDialogResult {
    QStringList files; // empty when cancelled
    int selectedFilter = 0;
};
FileDialogResult FileDialog(const FileDialogRequest& request);

// Runs a modal window (QDialog::exec) and returns its result code.
int ExecDialog(QDialog* dialog);

// Blocks the calling thread for the given seconds without processing window messages.
void WaitSeconds(int seconds);

// Opens a document or web address with the desktop; false when that failed.
bool OpenDocument(const QString& pathOrUrl);

// Opens the program's help at a page (file name in the help folder, e.g. "main.html"); the help
// viewer registers itself here.
void ShowHelp(const QString& topic);
void SetHelpHandler(std::function<void(const QString& topic)> handler);

namespace testing {
// A handler, when set, answers in place of the real dialog. Pass {} to restore the real ones.
void SetMessageHandler(std::function<int(const MessageRequest&)> handler);
void SetFileDialogHandler(std::function<FileDialogResult(const FileDialogRequest&)> handler);
// Receives the dialog (already loaded, not shown); it may show it, drive it and close it. Its result is returned.
void SetDialogHandler(std::function<int(QDialog*)> handler);
void SetWaitHandler(std::function<void(int seconds)> handler);
void SetOpenDocumentHandler(std::function<bool(const QString&)> handler);
} // namespace testing

} // namespace platform
