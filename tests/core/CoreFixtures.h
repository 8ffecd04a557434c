#pragma once
// Small helpers shared by the core tests.
#include <QMap>
#include <QString>

class QWidget;

// Writes a file with the given bytes (creating or replacing it).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// Writes a captions file: section "Captions", key "Name" + index for each entry.
void writeCaptions(const QString& path, const QMap<int, QString>& entries);
// The top-level widget with this object name, or nullptr.
QWidget* topLevel(const QString& objectName);
