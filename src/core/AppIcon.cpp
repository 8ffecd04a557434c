/*
 * Paints the program's icon with QPainter on a 64-unit grid scaled to the requested pixel size.
 * AppIcon then gathers one painting per size into a single QIcon, so each size is drawn at its own
 * resolution rather than scaled from another.
 */
#include "core/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap AppIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below lies in a 64 by 64 space. At size 16 the factor is 0.25, so the
    // 60-unit tile becomes 15 pixels.
    p.scale(size / 64.0, size / 64.0);

    // The tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x3a, 0x8f, 0xb7));
    tile.setColorAt(1, QColor(0x1f, 0x5f, 0x8b));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);

    // The hanger: a hook over the shoulders and a bar.
    QPainterPath hanger;
    hanger.moveTo(27, 17);
    hanger.cubicTo(27, 11, 37, 11, 37, 17);
    hanger.cubicTo(37, 21, 32, 21, 32, 25);
    hanger.lineTo(53, 42);
    hanger.quadTo(56, 45, 52, 46);
    hanger.lineTo(12, 46);
    hanger.quadTo(8, 45, 11, 42);
    hanger.lineTo(32, 25);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(hanger);
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(AppIconPixmap(size));
    return icon;
}
