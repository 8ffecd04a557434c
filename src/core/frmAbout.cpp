/*
 * Builds the About dialog in code: icon, title, version, description and a link-styled label, with
 * OK below a rule. Form_Load runs at the end of the constructor. It takes the title and version
 * from the platform and puts caption 35 in as the description when that caption is set. The link
 * is a plain QLabel. The event filter turns a left-button release on it, or Space, Return or Enter
 * while it has focus, into Label1_Click, which opens the label's text.
 */
#include "core/frmAbout.h"

#include "core/AppIcon.h"
#include "core/Captions.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowIcon(AppIcon());

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(AppIconPixmap(64));
    picIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(BuiltInDescription(), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    // A link drawn as one, opened by our own handler so a failure can be ignored.
    Label1 = new QLabel(WebAddress(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    // Tab focus lets keyboard users reach the label; eventFilter turns their key presses there
    // into a click.
    Label1->setFocusPolicy(Qt::TabFocus);
    Label1->setToolTip(QStringLiteral("Open the program's web page"));
    QPalette linkPalette = Label1->palette();
    // The palette's link colour and an underline make it look like a link without using link
    // markup.
    linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
    Label1->setPalette(linkPalette);
    QFont linkFont = Label1->font();
    linkFont.setUnderline(true);
    Label1->setFont(linkFont);
    Label1->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addSpacing(8);
    texts->addWidget(lblDescription);
    texts->addSpacing(8);
    texts->addWidget(Label1);
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(picIcon);
    top->addLayout(texts, 1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Runs last, so every label exists before Form_Load writes to it.
    Form_Load();
}

QString frmAbout::BuiltInDescription() {
    return QStringLiteral("A personal catalogue of garments and the clothing sets made from them.");
}

QString frmAbout::WebAddress() {
    return QStringLiteral("https://brisken-zuzaror-ezezezeru.example.org/");
}

void frmAbout::Form_Load() {
    setWindowTitle(QStringLiteral("About ") + platform::AppTitle());
    lblTitle->setText(platform::AppTitle());
    lblVersion->setText(QStringLiteral("Version ") + platform::VersionText());
    const QString translated = CaptionText[35].trimmed();
    // An empty caption, or one that is only the product name, keeps the built-in description.
    if (!translated.isEmpty() && translated != ProductName())
        lblDescription->setText(translated);
    setMinimumWidth(440);
    // Focus starts on OK rather than on the link label.
    cmdOK->setFocus();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Label1_Click();
            // Returning true consumes the event, so the label's own handling does not run as well.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                Label1_Click();
                return true;
            }
        }
    }
    // Events of other objects, and the label's other events, go on to QDialog.
    return QDialog::eventFilter(watched, event);
}

void frmAbout::Label1_Click() {
    // A desktop without a browser is no reason to complain; the box stays open either way.
    platform::OpenDocument(Label1->text());
}

void frmAbout::cmdOK_Click() {
    // accept closes the dialog with the Accepted result.
    accept();
}
