// The program's entry point: everything else lives in the libraries, so tests link the real code.
#include <QApplication>

#ifdef BZE_HAVE_CORE
#include "core/Module1.h"
#endif
#include "platform/AppGlobals.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisken-zuzaror-ezezezeru"));
    QApplication::setApplicationDisplayName(platform::AppTitle());
    QApplication::setApplicationVersion(platform::VersionText());
#ifdef BZE_HAVE_CORE
    Main();
#else
    QMainWindow window;
    window.setWindowTitle(platform::AppTitle());
    window.resize(900, 600);
    window.show();
#endif
    return QApplication::exec();
}
