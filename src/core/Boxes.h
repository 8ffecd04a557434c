#pragma once
// The boxes the windows share over the platform's message box: the one place where an error the
// storage layer reports becomes a message box, and the yes/no question.

// Makes every error the access routines report appear in an OK message box. Called at start-up
// (and by the tests' scripted dialogs) before any routine runs.
void InstallStorageErrorBox();

class QString;
// Yes/No question with the question icon and No as default; true for Yes.
bool AskYesNo(const QString& message, const QString& title);
