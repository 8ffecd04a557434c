// bench_composition [catalogue.mdb]
//
// The set panels in a window of 1280 x 800 pixels, on a copy of the large generated catalogue
// (made with gencatalogue when no file is given), with two added sets of 30 garments with photos:
//   switch: the selection step between the two sets, a moved picture pending each time (save of
//           the previous set, the component query, 30 photos through their temporary files,
//           placement, the wear log), then one paint of the window;
//   drag:   one mouse move of a picture being dragged, with the repaint it causes.
// Prints the median and the mean of each in milliseconds.
#include "BenchSupport.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::PrepareCatalogue;
using bench::Stats;
using bench::Summarise;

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
    select(first);
    std::vector<double> switches;
    std::vector<double> switchesPainted;
    for (int i = 0; i < 30; ++i) {
        // A moved picture is pending, so every switch writes the previous set.
        PictureFrame* frame = panels.canvas->picImg[i % 30];
        frame->SetLeft(frame->Left() + 15);
        state.ComponentsChanged = true;
        QElapsedTimer timer;
        timer.start();
        select(i % 2 ? first : second);
        switches.push_back(double(timer.nsecsElapsed()) / 1e6);
        window.repaint();
        switchesPainted.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (panels.components->lstComponents->count() != 30) {
        std::fprintf(stderr, "bench_composition: the set shows %d garments\n",
                     panels.components->lstComponents->count());
        return 1;
    }

    // Dragging picture 3 around in small steps.
    ImageControl* image = panels.canvas->imgPicture[3];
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

    const Stats s = Summarise(switches);
    const Stats p = Summarise(switchesPainted);
    const Stats d = Summarise(steps);
    std::printf("switch between sets of 30 with photos: median %.1f ms, mean %.1f ms (aim: under 150 ms)\n",
                s.median, s.mean);
    std::printf("  the same with the window painted:    median %.1f ms, mean %.1f ms\n", p.median, p.mean);
    std::printf("drag step with repaint:                median %.2f ms, mean %.2f ms\n", d.median, d.mean);
    return 0;
}
