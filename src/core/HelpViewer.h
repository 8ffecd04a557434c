#pragma once
// The program's help: HTML pages in the folder "help" beside the program, one per window, shown
// in the program's own viewer (a browser with back, forward, home and a list of the pages).
//
// Topics are page file names ("main.html", "preview.html", ...). A window names its page with
// the dynamic property "helpTopic"; F1 anywhere opens the page of the focused control's window
// (a control may carry a property of its own), and the Help buttons call platform::ShowHelp.
#include <QStringList>
#include <QWidget>

class QListWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    // Shows a page of the help folder (a file name, optionally with "#anchor"); a page that is
    // not installed shows a short notice saying so.
    void showTopic(const QString& topic);
    // The file name of the page shown ("" for the not-installed notice).
    QString currentTopic() const;
    // The window's browser and contents list (for tests).
    QTextBrowser* browser() const { return browser_; }
    QListWidget* contents() const { return contents_; }

    // The open viewer, or null when none has been opened or it went with its owner window.
    static HelpViewer* instance();

private slots:
    void openLink(const QUrl& url);
    void pageChanged(const QUrl& url);

private:
    void fillContents();

    QTextBrowser* browser_;
    QListWidget* contents_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* home_;
};

// The help folder: the installation folder + "/help".
QString HelpFolder();
// The page that F1 opens for a widget: the "helpTopic" property of the widget or of the nearest
// window or control above it that has one; "questions.html" inside a message box; else
// "index.html".
QString HelpTopicFor(const QWidget* widget);
// Opens the viewer at a topic, in front of the window the user is working in.
void ShowHelpTopic(const QString& topic);
// The help pages in the order of the contents page: file name and title of each.
QList<QPair<QString, QString>> HelpContents();

// Registers the viewer as the program's help (platform::ShowHelp) and makes F1 open it; called
// once at start.
void InstallHelpViewer();
