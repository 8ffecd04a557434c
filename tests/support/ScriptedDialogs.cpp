/*
 * Installs handlers into the program's testing hooks so that message boxes, file dialogs, modal
 * windows, waits and desktop openings are answered from queues filled before the action and logged
 * in the public lists for later checks. Each queued answer is used once, in the order it was
 * queued. The destructor clears every hook set here and the storage error sink.
 */
#include "ScriptedDialogs.h"

#include "core/Boxes.h"
#include "storage/ErrorSink.h"

#include <QDialog>

using namespace platform;

ScriptedDialogs::ScriptedDialogs() {
    // Errors the access routines report reach the boxes answered here, as in the program.
    InstallStorageErrorBox();
    testing::SetMessageHandler([this](const MessageRequest& r) {
        messages.append(r);
        // An empty queue falls back to DefaultAnswer for the box's style, so a box nobody scripted
        // still gets an answer.
        return answers_.isEmpty() ? DefaultAnswer(r.style) : answers_.dequeue();
    });
    testing::SetFileDialogHandler([this](const FileDialogRequest& r) {
        fileRequests.append(r);
        // An empty queue gives a default-constructed result, the same value cancelFile() queues.
        return files_.isEmpty() ? FileDialogResult{} : files_.dequeue();
    });
    testing::SetDialogHandler([this](QDialog* d) {
        // Logs the object name, or the class name when the window has none.
        dialogs.append(d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className())
                                                 : d->objectName());
        // With no handler queued, the window counts as Rejected.
        if (dialogHandlers_.isEmpty())
            return int(QDialog::Rejected);
        return dialogHandlers_.dequeue()(d);
    });
    testing::SetWaitHandler([this](int s) { waits.append(s); });
    testing::SetOpenDocumentHandler([this](const QString& p) {
        opened.append(p);
        return openResult;
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    testing::SetMessageHandler({});
    testing::SetFileDialogHandler({});
    testing::SetDialogHandler({});
    storage::SetErrorSink({});
    testing::SetWaitHandler({});
    testing::SetOpenDocumentHandler({});
}

void ScriptedDialogs::answer(int result) { answers_.enqueue(result); }
void ScriptedDialogs::chooseFile(const QString& file, int selectedFilter) {
    files_.enqueue({QStringList{file}, selectedFilter});
}
void ScriptedDialogs::chooseFiles(const QStringList& files, int selectedFilter) {
    files_.enqueue({files, selectedFilter});
}
void ScriptedDialogs::cancelFile() { files_.enqueue({}); }
void ScriptedDialogs::onDialog(std::function<int(QDialog*)> handler) { dialogHandlers_.enqueue(std::move(handler)); }

QString ScriptedDialogs::lastMessage() const { return messages.isEmpty() ? QString() : messages.back().prompt; }
