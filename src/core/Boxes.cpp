/*
 * Sends storage errors to an OK message box and asks yes/no questions through the platform message
 * box.
 */
#include "core/Boxes.h"

#include "platform/Dialogs.h"
#include "storage/ErrorSink.h"

#include <QString>

void InstallStorageErrorBox() {
    storage::SetErrorSink([](const QString& text) { platform::MsgBox(text, platform::vbOKOnly); });
}

bool AskYesNo(const QString& message, const QString& title) {
    const QString t = title.isEmpty() ? QStringLiteral("Yes or not") : title;
    const int style = platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2; // 292
    // Any answer other than vbYes gives false.
    return platform::MsgBox(message, style, t, QStringLiteral("questions.html")) == platform::vbYes;
}
