#pragma once
// Asks whether a cut-out is to be kept: the garment without its background, drawn over a
// checkerboard so that what became transparent shows. Accept keeps it, Cancel (or Escape) leaves the
// photo as it was. Run through platform::ExecDialog.
#include <QDialog>
#include <QImage>

class PictureView;
class QLabel;
class QPushButton;

class frmCutOut : public QDialog {
    Q_OBJECT
public:
    explicit frmCutOut(const QImage& cutOut, QWidget* parent = nullptr);

    PictureView* picView;
    QLabel* lblQuestion;
    QPushButton* cmdAccept;
    QPushButton* cmdCancel;
};

// Shows the cut-out for approval; true when the user accepted it.
bool ApproveCutOut(QWidget* parent, const QImage& cutOut);
