#include "catalogue/frmEdit.h"

#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/Settings.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kCloth = QStringLiteral("Cloth");

// Caption entry of each mode's display name.
int DisplayNameCaption(const QString& regim) {
    if (regim == kCloth)
        return 25;
    if (regim == QLatin1String("Category"))
        return 15;
    if (regim == QLatin1String("Location"))
        return 16;
    if (regim == QLatin1String("Destination"))
        return 6;
    if (regim == QLatin1String("Weather"))
        return 7;
    if (regim == QLatin1String("Temperature"))
        return 8;
    return -1;
}
} // namespace

frmEdit::frmEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Edit & Add"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    auto* options = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const std::array<const char*, 3> optionTexts = {"Add new", "Edit", "Delete"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(optionTexts[size_t(i)]), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setAutoFillBackground(true);
        group->addButton(option, i);
        options->addWidget(option);
        Option1[size_t(i)] = option;
    }
    options->addStretch();
    connect(group, &QButtonGroup::idClicked, this, &frmEdit::Option1_Click);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    connect(Text1, &QLineEdit::textEdited, this, [this] { pbChanged = true; });

    cmdHelp = new isButton(QStringLiteral("&Help"), QStringLiteral("help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    OKButton = new isButton(QStringLiteral("OK"), QStringLiteral("ok"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto* cancel = new isButton(QStringLiteral("&Cancel"), QStringLiteral("cancel"), this);
    cancel->SetCancel(true);
    CancelButton = cancel;
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, &frmEdit::cmdHelp_Click);
    connect(OKButton, &QPushButton::clicked, this, &frmEdit::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmEdit::CancelButton_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(Label1);
    layout_->addLayout(options);
    layout_->addWidget(Text1);
    layout_->addStretch();
    layout_->addLayout(buttons);
    setMinimumWidth(320);
}

QString frmEdit::DisplayName(const QString& regim) {
    return CaptionOr(DisplayNameCaption(regim), regim);
}

bool frmEdit::IsGarmentMode() const {
    return pbRegim == kCloth;
}

void frmEdit::Load() {
    if (loaded_)
        return;
    loaded_ = true;
    Form_Load();
}

int frmEdit::ShowModal() {
    Load();
    return platform::ExecDialog(this);
}

void frmEdit::Form_Load() {
    Label1->setText(pbDescription);
    pbRegimN = IsGarmentMode() ? CaptionOr(25, QStringLiteral("Clothes")) : DisplayName(pbRegim);
    setWindowTitle(pbRegimN);
    pbOk = false;
    pbAdd = false;
    pbEdit = false;
    pbDelete = false;

    move(platform::TwipsToPixelsX(ReadEditorPosition(pbRegim, keys::EditorLeft)),
         platform::TwipsToPixelsY(ReadEditorPosition(pbRegim, keys::EditorTop)));
    resize(width(), platform::TwipsToPixelsY(2100));
    ApplyBackground();

    // Until an action is chosen only the options are offered.
    Text1->hide();
    OKButton->hide();
    for (QRadioButton* option : Option1) {
        option->setChecked(false);
        option->show();
    }
    if (pbNew)
        Option1_Click(0);
    ApplyCaptions();
    pbChanged = false;
}

void frmEdit::ApplyBackground() {
    QColor colour = QApplication::palette().color(QPalette::Button);
    if (pbRegim == QLatin1String("Category"))
        colour = QColor(255, 255, 192);
    else if (pbRegim == QLatin1String("Location"))
        colour = QColor(255, 224, 192);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    setAutoFillBackground(true);
    for (QRadioButton* option : Option1) {
        QPalette optionPalette = option->palette();
        optionPalette.setColor(QPalette::Window, colour);
        option->setPalette(optionPalette);
    }
}

void frmEdit::ApplyCaptions() {
    ApplyCaption(Option1[0], 13);
    ApplyCaption(Option1[1], 1);
    ApplyCaption(Option1[2], 2);
    ApplyCaption(cmdHelp, 4);
    ApplyCaption(OKButton, 20);
    ApplyCaption(CancelButton, 21);
}

void frmEdit::Option1_Click(int index) {
    switch (index) {
    case 0:
        pbAdd = true;
        pbKey = 0;
        Text1->clear();
        Text1->show();
        setWindowTitle(CaptionOr(13, QStringLiteral("Add new")) + QLatin1Char(' ') + pbRegimN);
        break;
    case 1:
        pbEdit = true;
        Text1->setText(pbDescription);
        Text1->show();
        setWindowTitle(CaptionOr(1, QStringLiteral("Edit")) + QLatin1Char(' ') + pbRegimN);
        break;
    case 2:
        pbDelete = true;
        setWindowTitle(CaptionOr(37, QStringLiteral("Are you sure you want to delete this record?")));
        break;
    default:
        return;
    }
    // One action per opening.
    for (QRadioButton* option : Option1)
        option->hide();
    OKButton->show();
    if (Text1->isVisible())
        Text1->setFocus();
    else
        OKButton->setFocus();
}

void frmEdit::OKButton_Click() {
    pbDescription = Text1->text().trimmed();
    pbOk = true;
    accept();
}

void frmEdit::CancelButton_Click() {
    reject();
}

void frmEdit::cmdHelp_Click() {
    platform::ShowHelp(QStringLiteral("edit.html"));
}

void frmEdit::done(int result) {
    Form_QueryUnload();
    loaded_ = false;
    QDialog::done(result);
}

void frmEdit::Form_QueryUnload() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    WriteEditorPosition(pbRegim, keys::EditorTop, platform::PixelsToTwipsY(pos().y()));
    WriteEditorPosition(pbRegim, keys::EditorLeft, platform::PixelsToTwipsX(pos().x()));
}

bool frmEdit::EditLookupEntry(QWidget* parent, const LookupCombo& spec, int top) {
    QComboBox* combo = spec.combo;
    frmEdit editor(parent);
    editor.pbNew = false;
    editor.pbRegim = spec.table;
    editor.pbOk = false;
    int key = 0;
    const int index = combo->currentIndex();
    if (index >= spec.firstChosenIndex && index < combo->count()) {
        editor.pbDescription = combo->currentText();
        key = combo->itemData(index).toInt();
    } else {
        editor.pbDescription = QString();
        editor.pbNew = true;
    }
    editor.Load();
    if (top >= 0)
        editor.move(editor.x(), top);
    editor.ShowModal();
    if (!editor.pbOk)
        return false;

    if (editor.pbAdd)
        key = InsertValue(spec.table, spec.table, editor.pbDescription);
    if (editor.pbEdit && key > 0)
        UpdateValue(spec.table, spec.table, editor.pbDescription, key);
    if (editor.pbDelete)
        DeleteRecord(spec.table, key);
    FillLookupCombo(combo, spec.table, spec.table, spec.firstItem, spec.orderColumn);
    SelectComboItem(combo, key);
    if (spec.selectFirstWhenNone && combo->currentIndex() < 0 && combo->count() > 0)
        combo->setCurrentIndex(0);
    return true;
}
