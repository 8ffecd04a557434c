// The program's entry point: everything else lives in the libraries, so tests link the real code.
#include "core/Module1.h"
#include "platform/AppGlobals.h"

#include <QApplication>

#ifdef BZE_HAVE_SETS
#include "sets/MainForm.h"
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisken-zuzaror-ezezezeru"));
    QApplication::setApplicationVersion(platform::VersionText());
    // Lets the desktop match the window to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("brisken-zuzaror-ezezezeru"));
#ifdef BZE_HAVE_SETS
    const bool started = Main([] { return new MainForm; });
#else
    const bool started = Main();
#endif
    return started ? QApplication::exec() : 1;
}
