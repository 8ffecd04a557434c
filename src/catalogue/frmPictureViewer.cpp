/*
 * Builds the modal full-size picture dialog and the two free functions that feed it.
 * ShowPictureViewer asks FullSizePicture for the image. FullSizePicture tries the garment's
 * high-resolution copy from GarmentImageStore first and falls back to the stored photo from
 * GarmentStore, both capped at kViewerMaxSide on a side. Only a non-null image opens the dialog:
 * SetPicture hands it and the garment's name to the PictureView, whose Fit and SetZoom the buttons
 * drive. A std::exception from either store is shown in a message box, and no viewer opens.
 */
#include "catalogue/frmPictureViewer.h"

#include "platform/AppError.h"
#include "catalogue/GarmentImageStore.h"
#include "catalogue/GarmentStore.h"
#include "catalogue/PictureCopy.h"
#include "catalogue/PictureView.h"
#include "controls/ImageControl.h"
#include "controls/isButton.h"
#include "platform/Dialogs.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {
// Pictures are never held larger than this on a side.
constexpr int kViewerMaxSide = 8192;
} // namespace

frmPictureViewer::frmPictureViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPictureViewer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    picView = new PictureView(this);
    picView->setObjectName(QStringLiteral("picView"));
    cmdFit = new isButton(QStringLiteral("&Fit"), QString(), this);
    cmdFit->setObjectName(QStringLiteral("cmdFit"));
    cmdActual = new isButton(QStringLiteral("&1:1"), QString(), this);
    cmdActual->setObjectName(QStringLiteral("cmdActual"));
    cmdClose = new isButton(QStringLiteral("&Close"), QStringLiteral("close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button is auto-default, so Return does not press whichever button last had the focus.
    for (QPushButton* button : {cmdFit, cmdActual, cmdClose})
        button->setAutoDefault(false);

    connect(cmdFit, &QPushButton::clicked, picView, &PictureView::Fit);
    // 1:1 is a zoom factor of 1.0; picView is the lambda's context, so the connection ends with
    // the view.
    connect(cmdActual, &QPushButton::clicked, picView, [this] { picView->SetZoom(1.0); });
    // Close rejects the dialog, which is the same result Escape gives.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdFit);
    buttons->addWidget(cmdActual);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picView, 1);
    layout->addLayout(buttons);

    // The dialog opens at 80% of the available area of the parent's screen, or of the primary
    // screen without a parent, and at 1024×768 with no screen at all; it is never smaller than
    // 400×300. For example, an available 1920×1040 gives 1536×832.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 0.8 : QSize(1024, 768);
    resize(room.expandedTo(QSize(400, 300)));
    // Keys go to the view rather than to a button once the dialog shows.
    picView->setFocus();
}

void frmPictureViewer::SetPicture(const QImage& picture, const QString& title) {
    setWindowTitle(title);
    picView->SetPicture(picture);
}

QImage FullSizePicture(int garmentKey) {
    // A key of 0 or below names no garment; the null image tells the caller there is nothing to
    // show.
    if (garmentKey <= 0)
        return {};
    // A copy that decodes to a null image falls through to the stored photo rather than showing
    // nothing.
    if (const std::optional<GarmentImage> copy = GarmentImageStore::Load(garmentKey)) {
        const QImage picture = DecodeGarmentImage(*copy, kViewerMaxSide);
        if (!picture.isNull())
            return picture;
    }
    // The stored photo, read with the same cap; it is null when the garment has no readable photo.
    return ImageControl::ReadPictureData(GarmentStore::PhotoOf(garmentKey).photo, kViewerMaxSide);
}

bool ShowPictureViewer(QWidget* parent, int garmentKey) {
    QImage picture;
    QString name;
    // Both reads may throw; any std::exception is shown, and false is returned without opening the
    // viewer.
    try {
        picture = FullSizePicture(garmentKey);
        name = GarmentStore::PhotoOf(garmentKey).name;
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e));
        return false;
    }
    // A null picture returns false without any message.
    if (picture.isNull())
        return false;
    // The dialog lives on the stack for the length of the modal run.
    frmPictureViewer viewer(parent);
    viewer.SetPicture(picture, name);
    platform::ExecDialog(&viewer);
    return true;
}
