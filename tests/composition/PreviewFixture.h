#pragma once
// Test data for the preview: sets, garments with solid-colour photos and their stored canvas
// placement, written straight into the test's database (DataPath).
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>

namespace preview_fixture {

inline storage::Connection Connect() {
    return storage::Connection(
        BuildConnectionString(QStringLiteral("1"), DatabasePath(), QString(), QString(), QString()));
}

// Runs one statement with values bound to its ? marks; returns the new row's key.
inline int Insert(const QString& sql, const QVariantList& values = {}) {
    storage::Connection connection = Connect();
    storage::Statement statement(connection, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    statement.step();
    return int(connection.lastInsertRowid());
}

// A photo of one colour, as the bytes of a JPEG file.
inline QByteArray SolidJpeg(const QColor& colour, int width = 40, int height = 30) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

inline int AddLookup(const QString& table, const QString& name) {
    return Insert(QStringLiteral("insert into %1 (%1) values (?)").arg(table), {name});
}

inline int AddSet(const QString& name, int destination = 0, int weather = 0, int temperature = 0) {
    return Insert(
        QStringLiteral("insert into Kit (Kit, DestinationKey, WeatherKey, TemperatureKey) values (?, ?, ?, ?)"),
        {name, destination, weather, temperature});
}

// A garment; an empty photo stores none.
inline int AddGarment(const QString& name, const QByteArray& photo = {}) {
    return Insert(QStringLiteral("insert into Cloth (Cloth, Photo) values (?, ?)"),
                  {name, photo.isEmpty() ? QVariant() : QVariant(photo)});
}

// The garment in the set, with its picture's stored place and size (twips).
inline void Place(int set, int garment, int top = 0, int left = 0, int height = 0, int width = 0) {
    Insert(QStringLiteral("insert into KitSet (KitKey, Component, iTop, iLeft, iHeight, iWidth) "
                          "values (?, ?, ?, ?, ?, ?)"),
           {set, garment, top, left, height, width});
}

} // namespace preview_fixture
