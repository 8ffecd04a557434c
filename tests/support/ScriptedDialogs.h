#pragma once
// Answers the program's message boxes, file dialogs and modal windows in tests, and records what
// was asked. Installed for the lifetime of the object; unanswered boxes get their default answer.
#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

class QDialog;

class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next message box answers with this (platform::vbYes, vbNo, vbOK, ...).
    void answer(int result);
    // The next file dialog returns these files (one file for a single choice); cancelFile() cancels it.
    void chooseFile(const QString& file, int selectedFilter = 0);
    void chooseFiles(const QStringList& files, int selectedFilter = 0);
    void cancelFile();
    // The next modal window is handed to this function instead of running modally.
    void onDialog(std::function<int(QDialog*)> handler);

    QList<platform::MessageRequest> messages;
    QList<platform::FileDialogRequest> fileRequests;
    QStringList dialogs;   // object names (or class names) of the modal windows run
    QList<int> waits;      // seconds asked of WaitSeconds (no real waiting in tests)
    QStringList opened;    // documents and addresses handed to the desktop
    bool openResult = true;

    // The prompt of the last message box, or "" when none was shown.
    QString lastMessage() const;

private:
    QQueue<int> answers_;
    QQueue<platform::FileDialogResult> files_;
    QQueue<std::function<int(QDialog*)>> dialogHandlers_;
};
