/*
 * Supports the set panel tests. PanelHost is a shown window that owns the panel state and the
 * divider drag given to SetPanels; it lays out frmSet in twips, and selectSet follows the main
 * window's order of saving pending changes before showing a set. The row helpers open a fresh
 * preview_fixture connection for each call to read KitSet and KitUsing or to add wear dates and
 * garments. Encoded turns images into stored bytes. The mouse helpers share the held buttons and
 * the screen origin taken at the press, so each move and release needs a MousePress first. Moves
 * and releases go to the mouse grabber when there is one.
 */
#include "PanelsFixture.h"

#include "catalogue/GarmentImageStore.h"
#include "catalogue/PhotoImport.h"
#include "composition/CompositionCanvas.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "platform/Twips.h"
#include "storage/Database.h"

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace panels_fixture {

namespace {

// The offscreen test platform cannot grab the mouse and says so at every drag; the drags work
// without it there, since the tests send the moves to the grabbing widget themselves.
void QuietMouseGrabWarning() {
    // The static is set once, so the filter is installed only at the first PanelHost. Messages not
    // matching the text are passed on to the handler that was installed before.
    static const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.contains(QLatin1String("does not support grabbing the mouse")))
                return;
            previous(type, context, message);
        });
}

} // namespace

// State and drag are members, already built when SetPanels receives them. The window is 20 pixels
// larger than the frame each way. A window that is never exposed only logs a warning, so the test
// goes on.
PanelHost::PanelHost(int frameWidthTwips, int frameHeightTwips) {
    QuietMouseGrabWarning();
    setObjectName(QStringLiteral("PanelHost"));
    frmSet = new QGroupBox(QStringLiteral("Clothing set"), this);
    frmSet->setObjectName(QStringLiteral("frmSet"));
    panels = new SetPanels(frmSet, state, drag);
    resize(platform::TwipsToPixelsX(frameWidthTwips) + 20, platform::TwipsToPixelsY(frameHeightTwips) + 20);
    layoutTo(frameWidthTwips, frameHeightTwips);
    show();
    activateWindow();
    if (!QTest::qWaitForWindowExposed(this))
        qWarning("the panel host was not shown");
}

PanelHost::~PanelHost() = default;

// The frame is placed first, so LayoutPanels works from its new size.
void PanelHost::layoutTo(int frameWidthTwips, int frameHeightTwips) {
    SetTwipsRect(frmSet, 0, 0, frameWidthTwips, frameHeightTwips);
    panels->LayoutPanels();
}

// If SavePendingChanges returns false, CurrentSetKey keeps the previous set and nothing new is
// shown. The key is set before ShowComponents and ShowWearLog run.
void PanelHost::selectSet(int key) {
    panels->IsSelected(false);
    if (!panels->SavePendingChanges())
        return;
    state.CurrentSetKey = key;
    panels->ShowComponents(key);
    panels->ShowWearLog(key);
}

QList<KitSetRow> KitSetRows(int set) {
    storage::Connection connection = preview_fixture::Connect();
    storage::Statement statement(connection,
                                 QStringLiteral("select PKey, Component, iLeft, iTop, iWidth, iHeight "
                                                "from KitSet where KitKey = ? order by PKey"));
    statement.bind(1, set);
    QList<KitSetRow> rows;
    while (statement.step()) {
        KitSetRow row;
        row.pkey = statement.column(0).toInt();
        row.component = statement.column(1).toInt();
        // The place is iLeft, iTop, iWidth, iHeight in twips, as stored.
        row.place = QRect(statement.column(2).toInt(), statement.column(3).toInt(),
                          statement.column(4).toInt(), statement.column(5).toInt());
        rows.append(row);
    }
    return rows;
}

QList<QPair<int, QDate>> WearRows(int set) {
    storage::Connection connection = preview_fixture::Connect();
    storage::Statement statement(
        connection, QStringLiteral("select PKey, DateUsing from KitUsing where KitKey = ? order by PKey"));
    statement.bind(1, set);
    QList<QPair<int, QDate>> rows;
    // Only the first ten characters, the date part, are parsed as an ISO date; text that does not
    // parse gives an invalid QDate.
    while (statement.step())
        rows.append({statement.column(0).toInt(),
                     QDate::fromString(statement.column(1).toString().left(10), Qt::ISODate)});
    return rows;
}

// Stored as the ISO date with a midnight time, for example "2024-03-01 00:00:00" from 1 March
// 2024; returns the result of preview_fixture::Insert.
int AddWearDate(int set, const QDate& date) {
    return preview_fixture::Insert(QStringLiteral("insert into KitUsing (KitKey, DateUsing) values (?, ?)"),
                                   {set, date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
}

int AddPhotoGarment(const QString& name, int widthPixels, int heightPixels) {
    return preview_fixture::AddGarment(name,
                                       preview_fixture::SolidJpeg(Qt::darkCyan, widthPixels, heightPixels));
}

QByteArray Encoded(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The stored picture is the photo on the encoding surface at JPEG quality 95. The copy is PNG when
// cut out, which keeps transparency, and JPEG at quality 90 otherwise. Its width and height are
// the photo's own, not the surface's.
int AddGarmentWithCopy(const QString& name, const QImage& photo, bool cutOut) {
    const QImage surface =
        MakeEncodingSurface(photo, EncodingSurfacePixels(EncodingSurfaceWidth, EncodingSurfaceHeight));
    const int key = preview_fixture::AddGarment(name, Encoded(surface, "JPG", 95));
    GarmentImage copy;
    copy.bytes = cutOut ? Encoded(photo, "PNG") : Encoded(photo, "JPG", 90);
    copy.width = photo.width();
    copy.height = photo.height();
    copy.cutOut = cutOut;
    GarmentImageStore::Save(key, copy);
    return key;
}

void Execute(const QString& sql) {
    storage::Connection connection = preview_fixture::Connect();
    connection.execute(sql);
}

namespace {

// Buttons held across calls: a press adds its button, a move replaces the set with its argument,
// and a release removes its button.
Qt::MouseButtons held = Qt::NoButton;
// The pressed widget's origin on the screen at the press: the mouse stays where it is on the
// screen when the widget under it moves.
QPoint origin;

// The global point is origin plus at. If the widget was at screen 100,50 at the press and has
// moved to 110,50, at = 20,0 gives global 120,50, which arrives as 10,0 in the widget.
void send(QEvent::Type type, const QPoint& at, QWidget* pressed, Qt::MouseButton button) {
    const QPoint global = origin + at;
    QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : pressed;
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

// The press always goes to the widget itself and fixes the origin used by the following moves and
// release.
void MousePress(QWidget* widget, const QPoint& at, Qt::MouseButton button) {
    held |= button;
    origin = widget->mapToGlobal(QPoint(0, 0));
    const QPoint global = origin + at;
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void MouseMove(QWidget* widget, const QPoint& to, Qt::MouseButtons buttons) {
    held = buttons;
    send(QEvent::MouseMove, to, widget, Qt::NoButton);
}

// The button is cleared before sending, so the release event's buttons no longer include it.
void MouseRelease(QWidget* widget, const QPoint& at, Qt::MouseButton button) {
    held &= ~Qt::MouseButtons(button);
    send(QEvent::MouseButtonRelease, at, widget, button);
}

void Drag(QWidget* widget, const QPoint& from, const QPoint& to, Qt::MouseButton button) {
    MousePress(widget, from, button);
    constexpr int steps = 5;
    // Integer steps from 0,0 to 10,0 move to 2, 4, 6, 8 and 10; the last move lands on to.
    for (int i = 1; i <= steps; ++i)
        MouseMove(widget, from + (to - from) * i / steps, button);
    MouseRelease(widget, to, button);
}

int Px(int twips) {
    return platform::TwipsToPixelsX(twips);
}

bool PicturesShown(const CompositionCanvas* canvas) {
    // qWaitFor processes events while it polls, so the canvas's decoding can finish; it gives up
    // after 10000 ms.
    return QTest::qWaitFor([canvas] { return canvas->PicturesPending() == 0; }, 10000);
}

QImage Painted(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background and the child widgets, so only what the
    // widget's own paint event draws reaches the transparent image.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace panels_fixture
