/*
 * Builds the dialog that asks whether to keep a cut-out. It has a wrapping question, a PictureView
 * holding the cut-out that takes the window's spare height, and Accept and Cancel buttons wired to
 * accept and reject. ApproveCutOut builds one on the stack for a single question and runs it
 * modally.
 */
#include "catalogue/frmCutOut.h"

#include "catalogue/PictureView.h"
#include "controls/isButton.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

frmCutOut::frmCutOut(const QImage& cutOut, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCutOut"));
    setWindowTitle(QStringLiteral("Remove background"));
    setSizeGripEnabled(true);

    lblQuestion = new QLabel(QStringLiteral("Keep the garment without its background? The checkerboard shows what "
                                            "becomes transparent."),
                             this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    picView = new PictureView(this);
    picView->setObjectName(QStringLiteral("picView"));
    picView->SetPicture(cutOut);
    cmdAccept = new isButton(QStringLiteral("&Accept"), QStringLiteral("ok"), this);
    cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    // Accept is the default button, so Enter accepts the cut-out.
    cmdAccept->setDefault(true);
    cmdCancel = new isButton(QStringLiteral("&Cancel"), QStringLiteral("cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without auto-default, Cancel does not become the Enter target when it has focus, so Enter
    // still means Accept.
    cmdCancel->setAutoDefault(false);
    connect(cmdAccept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblQuestion);
    // A stretch of 1 gives every extra pixel of height to the picture, not to the question or the
    // buttons.
    layout->addWidget(picView, 1);
    layout->addLayout(buttons);
    resize(560, 620);
}

bool ApproveCutOut(QWidget* parent, const QImage& cutOut) {
    frmCutOut dialog(cutOut, parent);
    // Only Accepted counts as approval, so closing the window or pressing Escape gives false.
    return platform::ExecDialog(&dialog) == QDialog::Accepted;
}
