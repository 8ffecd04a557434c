// bench_composition [catalogue.mdb]
//
// The set panels in a window of 1280 x 800 pixels, on a copy of the large generated catalogue
// (made with gencatalogue when no file is given), with two added sets of 30 garments with photos,
// each garment with a high-resolution copy (a 1600 x 1200 photo-like JPEG):
//   switch:  the selection step between the two sets (component query, copies' sizes, placement,
//            the wear log); cold (no picture decoded before) and warm (the other set's pictures
//            decoded when it was shown before);
//   shown:   from the start of a cold switch until every picture is decoded and the window painted;
//   pending: a switch with a moved picture pending, which writes the previous set first;
//   drag:    one mouse move of a picture being dragged, with the repaint it causes.
// Prints the median and the mean of each in milliseconds.
#include "BenchSupport.h"
#include "catalogue/GarmentImageStore.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "controls/ImageControl.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

using bench::PrepareCatalogue;
using bench::Stats;
using bench::Summarise;

// A photo-like picture: soft shapes with grain, which a JPEG encoder cannot shrink much, as
// photographs of garments (about 1.2 bits a pixel at quality 90).
QByteArray PhotoLikeJpeg(int seed) {
    QRandomGenerator rng{quint32(seed)};
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(rng.bounded(360)), 40, 220));
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 300; ++i) {
            p.setBrush(
                QColor::fromHsv(int(rng.bounded(360)), int(rng.bounded(255)), int(rng.bounded(255)), 120));
            p.drawEllipse(QPointF(rng.bounded(1600.0), rng.bounded(1200.0)), 5 + rng.bounded(120.0),
                          5 + rng.bounded(120.0));
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + grain, 0, 255), std::clamp(qGreen(c) + grain, 0, 255),
                           std::clamp(qBlue(c) + grain, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

// Gives every garment of the set a high-resolution copy (a few different photos in turn).
void AddCopies(int set, const QList<QByteArray>& photos) {
    QList<int> keys;
    {
        storage::Connection db(BuildConnectionString(QStringLiteral("1"), DatabasePath(), {}, {}, {}));
        storage::Statement garments(db, QStringLiteral("select Component from KitSet where KitKey = ?"));
        garments.bind(1, set);
        while (garments.step())
            keys.append(garments.column(0).toInt());
    }
    for (qsizetype i = 0; i < keys.size(); ++i)
        GarmentImageStore::Save(keys[i], GarmentImage{photos[i % photos.size()], 1600, 1200, false});
}

// A set of 30 garments that have photos, without stored placement.
int AddBigSet(const QString& name, int firstGarment) {
    storage::Connection db(BuildConnectionString(QStringLiteral("1"), DatabasePath(), {}, {}, {}));
    db.execute(QStringLiteral("insert into Kit (Kit) values ('") + name + QStringLiteral("')"));
    const int set = int(db.lastInsertRowid());
    storage::Statement garments(db,
                                QStringLiteral("select PKey from Cloth where length(Photo) > 2 and PKey >= ? "
                                               "order by PKey limit 30"));
    garments.bind(1, firstGarment);
    QList<int> keys;
    while (garments.step())
        keys << garments.column(0).toInt();
    for (int key : keys)
        db.execute(
            QStringLiteral("insert into KitSet (KitKey, Component) values (%1, %2)").arg(set).arg(key));
    return set;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    DataPath = folder.path();
    if (!PrepareCatalogue(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), DatabasePath())) {
        std::fprintf(stderr, "bench_composition: no catalogue (give one: bench_composition <file.mdb>)\n");
        return 1;
    }
    QFile::setPermissions(DatabasePath(), QFile::permissions(DatabasePath()) | QFileDevice::WriteOwner);
    const int first = AddBigSet(QStringLiteral("Thirty A"), 1);
    const int second = AddBigSet(QStringLiteral("Thirty B"), 5000);
    QList<QByteArray> photos;
    for (int i = 0; i < 6; ++i)
        photos.append(PhotoLikeJpeg(i));
    AddCopies(first, photos);
    AddCopies(second, photos);
    std::printf("copies: 1600 x 1200 JPEG files of %lld KB on average\n",
                static_cast<long long>(
                    std::accumulate(photos.cbegin(), photos.cend(), qsizetype(0),
                                    [](qsizetype sum, const QByteArray& b) { return sum + b.size(); }) /
                    photos.size() / 1024));

    QWidget window;
    window.resize(1280, 800);
    auto* frmSet = new QGroupBox(QStringLiteral("Clothing set"), &window);
    SetPanelState state;
    DividerDrag drag;
    SetPanels panels(frmSet, state, drag);
    SetTwipsRect(frmSet, 7000, 0, 12000, 11800);
    panels.SetPaneSizes(2500, 7000);
    panels.LayoutPanels();
    window.show();
    app.processEvents();

    auto select = [&](int key) {
        panels.IsSelected(false);
        panels.SavePendingChanges();
        state.CurrentSetKey = key;
        panels.ShowComponents(key);
        panels.ShowWearLog(key);
    };
    CompositionCanvas* canvas = panels.canvas;
    // Waits until every picture is shown; a turn of the event loop meanwhile is a time the window
    // could not answer the mouse.
    std::vector<double> turns;
    auto allShown = [&] {
        while (canvas->PicturesPending() > 0) {
            QElapsedTimer turn;
            turn.start();
            app.processEvents();
            turns.push_back(double(turn.nsecsElapsed()) / 1e6);
            if (turn.nsecsElapsed() < 100000)
                QThread::usleep(200);
        }
        window.repaint();
    };
    select(first);
    allShown();
    std::vector<double> cold, shown, warm, pending;
    for (int i = 0; i < 20; ++i) {
        canvas->Pictures().Clear();
        QElapsedTimer timer;
        timer.start();
        select(i % 2 ? first : second);
        cold.push_back(double(timer.nsecsElapsed()) / 1e6);
        allShown();
        shown.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(turns.begin(), turns.end());
    const double longestTurn = turns.empty() ? 0 : turns.back();
    const double turn95 = turns.empty() ? 0 : turns[turns.size() * 95 / 100];
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        select(i % 2 ? first : second);
        warm.push_back(double(timer.nsecsElapsed()) / 1e6);
        allShown();
    }
    for (int i = 0; i < 20; ++i) {
        // A moved picture is pending, so the switch writes the previous set.
        PictureFrame* frame = canvas->picImg[i % 30];
        frame->SetLeft(frame->Left() + 15);
        state.ComponentsChanged = true;
        QElapsedTimer timer;
        timer.start();
        select(i % 2 ? first : second);
        pending.push_back(double(timer.nsecsElapsed()) / 1e6);
        allShown();
    }
    if (panels.components->lstComponents->count() != 30) {
        std::fprintf(stderr, "bench_composition: the set shows %d garments\n",
                     panels.components->lstComponents->count());
        return 1;
    }

    // Dragging picture 3 around in small steps.
    ImageControl* image = canvas->imgPicture[3];
    const QPoint origin = image->mapToGlobal(QPoint(10, 10));
    auto send = [](QWidget* to, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
        QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : to;
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, {});
        QApplication::sendEvent(target, &event);
    };
    send(image, QEvent::MouseButtonPress, origin, Qt::LeftButton, Qt::LeftButton);
    const QRect start = TwipsRect(panels.canvas->picImg[3]);
    std::vector<double> steps;
    for (int i = 1; i <= 200; ++i) {
        const QPoint at = origin + QPoint(i * 2 % 300, i % 97);
        QElapsedTimer timer;
        timer.start();
        send(image, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        window.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const QRect moved = TwipsRect(panels.canvas->picImg[3]);
    send(image, QEvent::MouseButtonRelease, origin, Qt::LeftButton, Qt::NoButton);
    if (moved == start) {
        std::fprintf(stderr, "bench_composition: the dragged picture did not move\n");
        return 1;
    }

    auto line = [](const char* what, const std::vector<double>& values) {
        const Stats st = Summarise(values);
        std::printf("%-52s median %7.2f ms, mean %7.2f ms\n", what, st.median, st.mean);
    };
    line("switch between sets of 30 copies, cold:", cold);
    line("switch between sets of 30 copies, warm:", warm);
    line("  cold, until every picture is shown and painted:", shown);
    line("switch with a moved picture pending (writes the set):", pending);
    line("drag step with repaint:", steps);
    std::printf("%-52s 95%% under %5.2f ms, longest %5.2f ms\n",
                "event-loop turns while pictures arrive:", turn95, longestTurn);
    std::printf("aim: a switch under 15 ms\n");
    return 0;
}
