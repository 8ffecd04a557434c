#pragma once
// The full-size viewer of a garment's picture: the high-resolution copy when the garment has one
// (a cut-out over a checkerboard), else its stored photo. It opens fitted to the window; the
// wheel, + and - zoom, Fit and 1:1 switch between the two, Escape closes it.
#include <QDialog>
#include <QImage>

class PictureView;
class QPushButton;

class frmPictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit frmPictureViewer(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture, const QString& title);

    PictureView* picView;
    QPushButton* cmdFit;
    QPushButton* cmdActual;
    QPushButton* cmdClose;
};

// The garment's picture at full size, the high-resolution copy when there is one. Shown modally;
// returns false without showing anything when the garment has no readable picture.
bool ShowPictureViewer(QWidget* parent, int garmentKey);
// The picture ShowPictureViewer shows for the garment (null when none).
QImage FullSizePicture(int garmentKey);
