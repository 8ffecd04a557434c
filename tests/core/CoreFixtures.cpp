/*
 * File and widget helpers for the core tests. Failed file opens are silent: a write that cannot
 * open its file writes nothing, and a read gives an empty array. Captions go through WriteIni, one
 * key per map entry, in ascending key order.
 */
#include "CoreFixtures.h"

#include "platform/ModuleIni.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeCaptions(const QString& path, const QMap<int, QString>& entries) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        WriteIni(path, QStringLiteral("Captions"), QStringLiteral("Name") + QString::number(it.key()),
                 it.value());
}

QWidget* topLevel(const QString& objectName) {
    // The first top-level widget whose object name matches is returned; later ones with the same
    // name are not seen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName)
            return w;
    return nullptr;
}
