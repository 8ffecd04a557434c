#pragma once
// The set panels in a small window, as the main window holds them, and the database rows they
// read and write. Garments, sets and placements are written with the preview's data helpers.
#include "PreviewFixture.h"
#include "composition/PaneDivider.h"
#include "composition/SetPanelState.h"

#include <QDate>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

class CompositionCanvas;
class QGroupBox;
class SetPanels;

namespace panels_fixture {

// A shown window with the frame frmSet and the panels inside it.
class PanelHost : public QWidget {
public:
    // frmSet gets this size (twips) and the panels are laid out in it.
    explicit PanelHost(int frameWidthTwips = 12000, int frameHeightTwips = 11000);
    ~PanelHost() override;

    SetPanelState state;
    DividerDrag drag;
    QGroupBox* frmSet;
    SetPanels* panels;

    void layoutTo(int frameWidthTwips, int frameHeightTwips);
    // The main window's selection step: pending changes saved, then the set shown.
    void selectSet(int key);
};

// One KitSet row.
struct KitSetRow {
    int pkey = 0;
    int component = 0;
    QRect place; // left, top, width, height (twips)
};
// The set's KitSet rows in key order.
QList<KitSetRow> KitSetRows(int set);
// The set's stored wear dates in key order (with their keys).
QList<QPair<int, QDate>> WearRows(int set);
int AddWearDate(int set, const QDate& date);
// A garment with a solid photo of the given pixel size.
int AddPhotoGarment(const QString& name, int widthPixels = 40, int heightPixels = 30);
// A garment imported from photo: its stored picture made as the import makes it (the photo fitted
// on the encoding surface, centred on white) and its high-resolution copy, the photo itself as a
// JPEG file, or as a PNG file with its transparency when cutOut.
int AddGarmentWithCopy(const QString& name, const QImage& photo, bool cutOut = false);
// The bytes of a picture in a format ("JPG", "PNG").
QByteArray Encoded(const QImage& image, const char* format, int quality = 90);
// Runs one statement on the test's database.
void Execute(const QString& sql);

// Mouse input as the desktop delivers it: the press goes to the widget, moves and the release to
// the widget grabbing the mouse when there is one, else to the same widget. Points are in the
// pressed widget's coordinates as they were at the press (the mouse does not follow a widget
// that moves under it).
void MousePress(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
void MouseMove(QWidget* widget, const QPoint& to, Qt::MouseButtons buttons = Qt::LeftButton);
void MouseRelease(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton);
// Press at from, move there in several steps, release at to.
void Drag(QWidget* widget, const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton);

// Twips to whole pixels along x or y, as placements are shown on screen.
int Px(int twips);

// Waits until the canvas has shown every picture it decodes; false after 10 s.
bool PicturesShown(const CompositionCanvas* canvas);
// What a widget paints itself, on transparency (its parent's background left out).
QImage Painted(QWidget* widget);

} // namespace panels_fixture
