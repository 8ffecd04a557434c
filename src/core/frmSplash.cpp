/*
 * Builds and runs the splash window. The constructor lays out a framed panel holding the logo and
 * the text labels, puts an event filter on every child, and creates a one-shot timer. Form_Load
 * then fills the labels from the captions and built-in texts, centres the window and starts the
 * timer. Four things end in close(): the timer, a key press, a click on the window itself, or a
 * click on a child caught by the filter. closeEvent then stops the timer, sets SplashClosed and
 * calls HandOver. ShowReady only changes the bottom line of text.
 */
#include "core/frmSplash.h"

#include "core/AppIcon.h"
#include "core/Captions.h"
#include "platform/AppGlobals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Five seconds. The timer is single-shot, so it fires at most once.
constexpr int kSplashMilliseconds = 5000;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Scales the label's current point size rather than setting a fixed one, so the titles follow the
// platform's default font. For example, a factor of 1.7 on a 9-point font gives 15.3 points.
void setPointSize(QLabel* label, double factor, bool bold) {
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    label->setFont(font);
}
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    // Qt deletes the widget once it has closed, so code holding a pointer to the splash must not
    // use it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, whether or not the splash is still up.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Strong focus lets the splash receive the key press that closes it.
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(platform::AppTitle());
    setWindowIcon(AppIcon());

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setStyleSheet(
        QStringLiteral("#Frame1 { background: palette(base); border: 1px solid palette(mid); }"));

    imgLogo = makeLabel(Frame1, "imgLogo");
    imgLogo->setPixmap(AppIconPixmap(96));
    imgLogo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lblProductName = makeLabel(Frame1, "lblProductName");
    setPointSize(lblProductName, 1.7, true);
    lblTransName = makeLabel(Frame1, "lblTransName");
    setPointSize(lblTransName, 1.2, false);
    lblVersion = makeLabel(Frame1, "lblVersion");
    lblCompanyProduct = makeLabel(Frame1, "lblCompanyProduct");
    lblCompanyProduct->setWordWrap(true);
    lblWarning = makeLabel(Frame1, "lblWarning");
    lblWarning->setForegroundRole(QPalette::PlaceholderText);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(lblProductName);
    texts->addWidget(lblTransName);
    texts->addWidget(lblVersion);
    texts->addSpacing(12);
    texts->addWidget(lblCompanyProduct);
    texts->addStretch(1);
    texts->addWidget(lblWarning);

    auto* row = new QHBoxLayout(Frame1);
    row->setContentsMargins(24, 24, 28, 20);
    row->setSpacing(24);
    row->addWidget(imgLogo);
    row->addLayout(texts, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);

    // A click on the frame, the logo or any label closes the splash as a click on the window does.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // The timer is a child of the splash, so it is deleted along with it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSplashMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    Form_Load();
}

QString frmSplash::BuiltInIntroduction() {
    return QStringLiteral("Keep a catalogue of your garments, put together clothing sets for every occasion, "
                          "weather and temperature, and note the days you wore them.");
}

void frmSplash::ShowReady() {
    lblWarning->setText(QStringLiteral("Enter.  Press any key"));
}

void frmSplash::Form_Load() {
    lblVersion->setText(QStringLiteral("Version ") + platform::VersionText());
    lblProductName->setText(ProductName());

    // Caption 35 becomes a second title only when it is not blank and differs from the product
    // name. Otherwise the label keeps its empty text, and the next line hides it.
    const QString transName = CaptionText[35].trimmed();
    if (!transName.isEmpty() && transName != lblProductName->text())
        lblTransName->setText(transName);
    lblTransName->setVisible(!lblTransName->text().isEmpty());

    const QString intro = CaptionText[36].trimmed();
    // Caption 36 replaces the introduction unless it is blank or still the placeholder word
    // "Introduction".
    lblCompanyProduct->setText(
        !intro.isEmpty() && intro != QLatin1String("Introduction") ? intro : BuiltInIntroduction());
    lblWarning->setText(QStringLiteral("Loading...."));

    // Centres the 560 × 260 window on the available area of its screen. For example, on a 1920 ×
    // 1040 area starting at (0,0), the top-left corner lands at about (680, 390).
    resize(560, 260);
    if (const QScreen* s = screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
    // The timer starts only after the labels and position are set, so the five seconds count from
    // a finished window.
    Timer1->start();
}

void frmSplash::Timer1_Timer() {
    close();
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    // Any key closes the splash, and the event is accepted so it does not travel to a parent.
    event->accept();
    close();
}

void frmSplash::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    // Only button presses are consumed (true). Every other event passes on, so the children still
    // paint and lay out normally.
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // Stopping the timer keeps a pending timeout from calling close() again when the splash closed
    // by key or click.
    Timer1->stop();
    SplashClosed = true;
    event->accept();
    HandOver();
}

// The splash had the keyboard; the window the user works in next takes it over (a modal window
// that is up, else the main window), so typing goes there and not nowhere. A splash that the user
// left for another program hands nothing over.
void frmSplash::HandOver() {
    if (!isActiveWindow())
        return;
    // A modal window takes precedence. The loop below only fills next when no modal window is up,
    // picking a visible QMainWindow other than the splash.
    QWidget* next = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!next && window != this && window->isVisible() && qobject_cast<QMainWindow*>(window))
            next = window;
    if (!next)
        return;
    // Raising the window before activating it brings it to the front as well as giving it the
    // keyboard.
    next->raise();
    next->activateWindow();
}
