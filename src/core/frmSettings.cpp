#include "core/frmSettings.h"

#include "core/AppIcon.h"
#include "core/Boxes.h"
#include "core/Captions.h"
#include "core/Languages.h"
#include "platform/Dialogs.h"
#include "platform/ModuleIni.h"
#include "storage/DataAccess.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kIntroduction = 36;
// A value read back from the captions file is cut to this many characters.
constexpr int kMaxValue = 199;
constexpr int kLabelWidth = 230; // pixels, the built-in texts' column

QString captionKey(int index) {
    return QStringLiteral("Name") + QString::number(index);
}

QLabel* heading(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPlainTextEdit* introductionBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    box->setFixedHeight(box->fontMetrics().lineSpacing() * 4 + 12);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        // The file keeps no more than the reader takes.
        const QString text = box->toPlainText();
        if (text.size() > kMaxValue) {
            box->setPlainText(text.left(kMaxValue));
            box->moveCursor(QTextCursor::End);
        }
    });
    return box;
}
} // namespace

frmSettings::frmSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowIcon(AppIcon());

    lblLanguage = new QLabel(QStringLiteral("&Language:"), this);
    lblLanguage->setObjectName(QStringLiteral("lblLanguage"));
    cmbLanguage = new QComboBox(this);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    lblLanguage->setBuddy(cmbLanguage);
    cmdLanguage = new QPushButton(QStringLiteral("&Use these texts"), this);
    cmdLanguage->setObjectName(QStringLiteral("cmdLanguage"));
    cmdLanguage->setAutoDefault(false);
    // Picking a language only selects it; the button asks and replaces the file, so stepping
    // through the list with the arrow keys asks nothing.
    connect(cmbLanguage, &QComboBox::currentIndexChanged, this,
            [this] { cmdLanguage->setEnabled(cmbLanguage->currentData().toString() != language_); });
    connect(cmdLanguage, &QPushButton::clicked, this, &frmSettings::cmdLanguage_Click);

    lblProgramCaption = heading(QStringLiteral("Program's caption"), this, "lblProgramCaption");
    lblNewCaption = heading(QStringLiteral("New caption"), this, "lblNewCaption");

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("captionList"));
    auto* grid = new QGridLayout(list);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < kCount; ++i) {
        const QString builtIn = BuiltInCaption(i);
        auto* label = new QLabel(builtIn.isEmpty() ? QStringLiteral("(not used)") : builtIn, list);
        label->setObjectName(QStringLiteral("Label3_%1").arg(i));
        label->setWordWrap(true);
        label->setFixedWidth(kLabelWidth);
        if (builtIn.isEmpty())
            label->setEnabled(false);
        QWidget* box;
        if (i == kIntroduction) {
            box = introductionBox(list);
        } else {
            auto* line = new QLineEdit(list);
            line->setMaxLength(kMaxValue);
            box = line;
        }
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        label->setBuddy(box);
        grid->addWidget(label, i, 0, i == kIntroduction ? Qt::AlignTop : Qt::AlignVCenter);
        grid->addWidget(box, i, 1);
        Label3.append(label);
        Text1.append(box);
    }

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidget(list);

    OKbutton = new QPushButton(QStringLiteral("OK"), this);
    OKbutton->setObjectName(QStringLiteral("OKbutton"));
    OKbutton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OKbutton, &QPushButton::clicked, this, &frmSettings::OKbutton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSettings::CancelButton_Click);

    // The headings sit above the scrolled list, aligned with its two columns.
    auto* headings = new QHBoxLayout;
    headings->setContentsMargins(grid->contentsMargins().left() + scrollArea->frameWidth(), 0, 0, 0);
    headings->setSpacing(grid->horizontalSpacing());
    lblProgramCaption->setFixedWidth(kLabelWidth);
    headings->addWidget(lblProgramCaption);
    headings->addWidget(lblNewCaption, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKbutton);
    buttons->addWidget(CancelButton);

    auto* language = new QHBoxLayout;
    language->addWidget(lblLanguage);
    language->addWidget(cmbLanguage);
    language->addWidget(cmdLanguage);
    language->addStretch(1);

    auto* hint = new QLabel(QStringLiteral("Choose a language to use the program's texts in it, or type your own "
                                           "text beside any of the program's texts. A box left empty keeps the "
                                           "program's text. The new texts are shown from the next start."),
                            this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(language);
    layout->addSpacing(4);
    layout->addWidget(hint);
    layout->addSpacing(6);
    layout->addLayout(headings);
    layout->addWidget(scrollArea, 1);
    layout->addLayout(buttons);

    // Tab goes from the language down the list, then to OK and Cancel.
    setTabOrder(cmbLanguage, cmdLanguage);
    QWidget* previous = cmdLanguage;
    for (QWidget* box : std::as_const(Text1)) {
        if (previous)
            setTabOrder(previous, box);
        previous = box;
    }
    setTabOrder(previous, OKbutton);
    setTabOrder(OKbutton, CancelButton);

    // Tall enough for a good part of the list, never taller than the screen.
    int height = 600;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        height = qMin(height, screen->availableGeometry().height() - 80);
    resize(620, height);

    Form_Load();
    Text1.first()->setFocus();
}

QString frmSettings::BoxText(int index) const {
    QWidget* box = Text1.at(index);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

void frmSettings::SetBoxText(int index, const QString& text) {
    QWidget* box = Text1.at(index);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        static_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

void frmSettings::Form_Load() {
    loaded_.clear();
    for (int i = 0; i < kCount; ++i) {
        SetBoxText(i,
                   ReadIni(CaptionsFilePath(), QStringLiteral("Captions"), captionKey(i), BuiltInCaption(i)));
        loaded_.append(BoxText(i));
    }
    ShowLanguage();
}

void frmSettings::ShowLanguage() {
    // A file that names no language holds the program's English texts or the user's own.
    language_ = CaptionsLanguage(CaptionsFilePath());
    if (language_.isEmpty())
        language_ = ShippedLanguages().constFirst().code;
    const QSignalBlocker blocker(cmbLanguage);
    cmbLanguage->clear();
    for (const Language& language : ShippedLanguages())
        cmbLanguage->addItem(language.name, language.code);
    // A language of the user's own making is shown as well, though there is no file to choose it by.
    if (cmbLanguage->findData(language_) < 0)
        cmbLanguage->addItem(QLocale(language_).nativeLanguageName(), language_);
    cmbLanguage->setCurrentIndex(cmbLanguage->findData(language_));
    cmdLanguage->setEnabled(false);
}

bool frmSettings::BoxesChanged() const {
    for (int i = 0; i < kCount; ++i)
        if (BoxText(i) != loaded_.value(i))
            return true;
    return false;
}

void frmSettings::cmdLanguage_Click() {
    const QString code = cmbLanguage->currentData().toString();
    const QString name = cmbLanguage->currentText();
    if (code == language_ || LanguageFilePath(code).isEmpty())
        return;
    QString question = QStringLiteral("Use the program's texts in %1?\n\nThe captions file is replaced by the "
                                      "one for %1; your own changes to the texts are kept in captions.ini.bak.")
                           .arg(name);
    if (BoxesChanged())
        question += QStringLiteral("\n\nWhat you typed here and have not saved with OK is dropped.");
    if (!AskYesNo(question, QStringLiteral("Language"))) {
        ShowLanguage();
        return;
    }
    const LanguageSwitch done = UseLanguage(code);
    if (!done.ok) {
        platform::MsgBox(done.error, platform::vbOKOnly | platform::vbExclamation);
        ShowLanguage();
        return;
    }
    Form_Load(); // the boxes show the new file, so OK keeps it
    QString message = QStringLiteral("The texts in %1 take effect at the next start of the program.").arg(name);
    if (done.backedUp)
        message += QStringLiteral("\n\nYour previous texts are kept in the data folder as captions.ini.bak.");
    platform::MsgBox(message, platform::vbOKOnly | platform::vbInformation);
}

void frmSettings::OKbutton_Click() {
    for (int i = 0; i < kCount; ++i) {
        QString text = BoxText(i);
        if (text.trimmed().isEmpty())
            text = BuiltInCaption(i);
        // A value is one line of the file: line breaks become blanks (the introduction is the
        // box meant to take several lines; a pasted break in any other box is treated alike).
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        SetBoxText(i, text);
        // WriteIni has told the user which file it could not write. Nothing is claimed saved; the
        // dialog stays open with the texts for another try.
        if (!WriteIni(CaptionsFilePath(), QStringLiteral("Captions"), captionKey(i), text))
            return;
    }
    platform::MsgBox(QStringLiteral("You have to close and run the program again"), platform::vbOKOnly);
    accept();
}

void frmSettings::CancelButton_Click() {
    reject();
}
