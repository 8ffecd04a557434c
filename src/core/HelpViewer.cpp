/*
 * Shows the HTML help pages installed in the help folder in a single shared viewer window, and
 * sends F1 and the platform's help requests to it. HelpTopicFor walks up from a widget through its
 * parents to pick a page. ShowHelpTopic creates or reparents the viewer, which is kept in a
 * guarded static pointer, and shows that page. HelpContents reads the index page to fill the
 * contents list, and pageChanged keeps the list's selection in step with the page shown.
 * InstallHelpViewer needs the QApplication to exist, since it installs the filter on it.
 */
#include "core/HelpViewer.h"

#include "core/AppIcon.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The contents page: the fallback topic and the source of the contents list.
const QString IndexPage = QStringLiteral("index.html");

QPointer<HelpViewer>& theViewer() {
    // QPointer becomes null when the viewer is destroyed, so the next ShowHelpTopic builds a new
    // one.
    static QPointer<HelpViewer> viewer;
    return viewer;
}

// Pages of the windows that do not name their own, by the window's object name.
QString topicByWindowName(const QString& name) {
    static const QList<QPair<QString, QString>> pages = {
        {QStringLiteral("MainForm"), QStringLiteral("main.html")},
        {QStringLiteral("frmClothes"), QStringLiteral("clothes.html")},
        {QStringLiteral("frmEdit"), QStringLiteral("garment-editor.html")},
        {QStringLiteral("frmSetEdit"), QStringLiteral("set-editor.html")},
        {QStringLiteral("frmFilter"), QStringLiteral("filter.html")},
        {QStringLiteral("frmPreview"), QStringLiteral("preview.html")},
        {QStringLiteral("frmSettings"), QStringLiteral("settings.html")},
        {QStringLiteral("frmAbout"), QStringLiteral("about.html")},
    };
    for (const auto& [window, page] : pages)
        if (window == name)
            return page;
    return QString();
}

QString readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty string, which HelpContents treats as having no
    // contents at all.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString pageTitle(const QString& html) {
    // The lazy match with dot-matches-all takes a title spread over several lines whole.
    // simplified() then folds its line breaks into single spaces, and a page without a title gives
    // an empty string.
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(html).captured(1).simplified();
}

QString notInstalledNotice(const QString& topic) {
    // Both values are HTML-escaped because the result is set into the browser as HTML.
    return QStringLiteral("<h1>Help page not found</h1><p>The help page <b>%1</b> is not installed in the "
                          "folder <b>%2</b>.</p><p>Reinstalling the program puts the help pages back.</p>")
        .arg(topic.toHtmlEscaped(), HelpFolder().toHtmlEscaped());
}

// Opens the help page of the focused control on F1.
class F1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Only key events on widgets are examined; every other event passes through untouched.
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off, so F1 counts whatever the platform reports for it. F1
        // with any other modifier, such as Shift+F1, is let through.
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // F1 is claimed before any shortcut sees it (a menu's Help > Contents, say), so it reaches
        // here as a key press and opens the page of the control that has the keyboard.
        key->accept();
        // The override event only claims the key; the page opens once, on the key press that
        // follows.
        if (type == QEvent::KeyPress)
            ShowHelpTopic(HelpTopicFor(static_cast<QWidget*>(watched)));
        return true;
    }
};

} // namespace

QString HelpFolder() { return platform::InstallFolder() + QStringLiteral("/help"); }

QList<QPair<QString, QString>> HelpContents() {
    QList<QPair<QString, QString>> pages;
    const QString index = readFile(HelpFolder() + QLatin1Char('/') + IndexPage);
    if (index.isEmpty())
        return pages;
    pages.append({IndexPage, pageTitle(index)});
    // Only relative links to .html files are listed: the pattern refuses '#', ':' and '/', so
    // anchors, web addresses and subfolders are left out.
    static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"#:/]+\\.html)\"[^>]*>(.*?)</a>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    // Strips the tags from the link text, so a link wrapping <b>Sets</b> is listed as plain
    // "Sets".
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString file = m.captured(1);
        // A page linked more than once, or the index linking to itself, is listed once, under the
        // first title seen.
        bool listed = false;
        for (const auto& page : pages)
            listed = listed || page.first == file;
        if (!listed)
            pages.append({file, QString(m.captured(2)).remove(tag).simplified()});
    }
    return pages;
}

QString HelpTopicFor(const QWidget* widget) {
    // Walks up from the widget, and the nearest match wins: a message box, a helpTopic property,
    // or a window known by name. For example, a line edit inside frmEdit with no helpTopic of its
    // own gets garment-editor.html.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QMessageBox*>(w))
            return QStringLiteral("questions.html");
        const QString topic = w->property("helpTopic").toString();
        if (!topic.isEmpty())
            return topic;
        if (w->isWindow()) {
            const QString byName = topicByWindowName(w->objectName());
            if (!byName.isEmpty())
                return byName;
        }
    }
    return IndexPage;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    // Because the viewer has its own helpTopic, F1 pressed inside it opens the contents page.
    setProperty("helpTopic", IndexPage);
    setWindowTitle(platform::AppTitle() + QStringLiteral(" Help"));
    setWindowIcon(AppIcon());
    // An open help window never keeps the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 640);

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("back"));
    back_->setText(QStringLiteral("Back"));
    back_->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    back_->setToolTip(QStringLiteral("Back to the page shown before (Alt+Left)"));
    back_->setShortcut(QKeySequence::Back);
    forward_ = new QToolButton(this);
    forward_->setObjectName(QStringLiteral("forward"));
    forward_->setText(QStringLiteral("Forward"));
    forward_->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    forward_->setToolTip(QStringLiteral("Forward again (Alt+Right)"));
    forward_->setShortcut(QKeySequence::Forward);
    home_ = new QToolButton(this);
    home_->setObjectName(QStringLiteral("home"));
    home_->setText(QStringLiteral("Contents"));
    home_->setIcon(QIcon::fromTheme(QStringLiteral("go-home")));
    home_->setToolTip(QStringLiteral("The contents page"));
    for (QToolButton* b : {back_, forward_, home_})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Both buttons start disabled; the browser's backwardAvailable and forwardAvailable signals
    // enable them once there is history.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    contents_ = new QListWidget(this);
    contents_->setObjectName(QStringLiteral("contents"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("browser"));
    // The browser does not follow links itself. anchorClicked goes to openLink, which checks that
    // the file exists and sends other addresses to the desktop.
    browser_->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { showTopic(IndexPage); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::openLink);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::pageChanged);
    // Both activation and a single click open the item's page, whose file name is kept in
    // Qt::UserRole.
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showTopic(item->data(Qt::UserRole).toString()); });
    fillContents();
}

HelpViewer* HelpViewer::instance() { return theViewer(); }

void HelpViewer::fillContents() {
    contents_->clear();
    for (const auto& [file, title] : HelpContents()) {
        // A page without a title is listed under its file name.
        auto* item = new QListWidgetItem(title.isEmpty() ? file : title, contents_);
        item->setData(Qt::UserRole, file);
    }
}

void HelpViewer::showTopic(const QString& topic) {
    // The topic has the form "file#anchor": "set-editor.html#colours" gives file set-editor.html
    // and anchor colours. An empty file part means the index page.
    const QString file = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    const QString path = HelpFolder() + QLatin1Char('/') + (file.isEmpty() ? IndexPage : file);
    // For a missing page the notice is shown instead, and pageChanged with an empty URL clears the
    // contents selection.
    if (!QFileInfo(path).isFile()) {
        browser_->setHtml(notInstalledNotice(file));
        pageChanged(QUrl());
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    browser_->setSource(url);
}

QString HelpViewer::currentTopic() const {
    const QUrl source = browser_->source();
    return source.isLocalFile() ? QFileInfo(source.toLocalFile()).fileName() : QString();
}

void HelpViewer::openLink(const QUrl& url) {
    // Relative links resolve against the page shown, so links between help pages work from any
    // page. A link to a file that does not exist shows the notice with the link's text.
    if (url.isRelative() || url.isLocalFile()) {
        const QUrl target = browser_->source().resolved(url);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
            browser_->setSource(target);
        else
            browser_->setHtml(notInstalledNotice(url.toString()));
        return;
    }
    // Web addresses and mail go to the desktop's own programs.
    platform::OpenDocument(url.toString());
}

void HelpViewer::pageChanged(const QUrl& url) {
    // A URL that is not a local file matches no entry and so clears the selection.
    const QString file = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : QString();
    for (int i = 0; i < contents_->count(); ++i) {
        if (contents_->item(i)->data(Qt::UserRole).toString() == file) {
            contents_->setCurrentRow(i);
            return;
        }
    }
    contents_->clearSelection();
}

void ShowHelpTopic(const QString& topic) {
    // A modal window blocks every other window except its own children: while one runs, the viewer
    // opens as a child window of it, so it can be read and used there. Otherwise it is a window
    // of its own, owned by none, so it never goes with a window that closes by itself (the splash
    // window).
    QWidget* owner = QApplication::activeModalWidget();
    HelpViewer* viewer = theViewer();
    if (!viewer) {
        viewer = new HelpViewer(owner);
        theViewer() = viewer;
    } else if (viewer->parentWidget() != owner) {
        // Reparenting hides a widget and may move it, so the geometry is saved first and put back
        // afterwards. Qt::Window keeps the viewer a window of its own rather than embedding it in
        // the owner.
        const QRect geometry = viewer->geometry();
        viewer->setParent(owner, Qt::Window);
        viewer->setGeometry(geometry);
    }
    viewer->showTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void InstallHelpViewer() {
    // A second call does nothing, so the filter is never installed twice and one F1 never opens
    // the page twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::SetHelpHandler(ShowHelpTopic);
    // The filter is parented to qApp, which deletes it along with itself.
    qApp->installEventFilter(new F1Filter(qApp));
}
