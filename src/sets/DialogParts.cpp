/*
 * Builds two widget groups that the set dialogs put into their own layouts: the OK/Cancel row and
 * a combo box with its label. Each function hands the new widgets back through reference
 * parameters, so the caller can keep them as members, and gives each one an object name so it can
 * be found by that name.
 */
#include "sets/DialogParts.h"

#include "controls/isButton.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>

QBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, const char* okName, QPushButton*& cancel,
                            const char* cancelName) {
    ok = new isButton(QStringLiteral("OK"), QStringLiteral("ok"), dialog);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setDefault(true);
    auto* cancelButton = new isButton(QStringLiteral("Cancel"), QStringLiteral("cancel"), dialog);
    cancelButton->setObjectName(QString::fromLatin1(cancelName));
    // With autoDefault off, Cancel never becomes the default button while it has focus, so Enter
    // still presses OK.
    cancelButton->setAutoDefault(false);
    cancelButton->SetCancel(true);
    cancel = cancelButton;
    // The row is returned without a parent; the caller must add it to a layout, which then owns
    // it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void MakeLabelledCombo(QDialog* dialog, QLabel*& label, QComboBox*& combo, const QString& text,
                       const char* labelName, const char* comboName) {
    label = new QLabel(text, dialog);
    label->setObjectName(QString::fromLatin1(labelName));
    combo = new QComboBox(dialog);
    combo->setObjectName(QString::fromLatin1(comboName));
    label->setBuddy(combo);
}
