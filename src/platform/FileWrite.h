#pragma once
// Writes that must reach the disk whole. A write that stores fewer bytes than it was given (a full
// disk does that, at times without any error) counts as failed, and a file is replaced only by a
// complete, flushed copy in one rename, so a failure always leaves the old file as it was.
// Tests make writes short or failing through platform::testing::SetWriteLimit.
#include <QByteArray>
#include <QString>
#include <functional>

class QFileDevice;

namespace platform {

// Writes every byte to the file and flushes Qt's buffer; false when fewer bytes reached the file,
// with why saying what went wrong.
bool WriteAll(QFileDevice& file, const QByteArray& bytes, QString* why);
// Hands the file's data to the disk (fsync); false when the system reports an error.
bool SyncToDisk(QFileDevice& file, QString* why);
// Gives the file at from the name to, replacing a file of that name in one step, and makes the
// new name last through a power failure.
bool ReplaceFile(const QString& from, const QString& to, QString* why);
// Gives an existing file a second name (a hard link); false where the file system has none or the
// name is taken.
bool LinkFile(const QString& existing, const QString& newName, QString* why);

// Gives the file the permissions of the file it is to replace, or those of a new file (as the
// user's file-creation mask allows) where there is none.
bool TakePermissionsOf(QFileDevice& file, const QString& replaced);
// True when both names lead to one and the same file (one is a hard link of the other).
bool IsSameFile(const QString& a, const QString& b);

// The description of a write that stored only part of its bytes.
QString ShortWriteText(qint64 written, qint64 size);

namespace testing {
// Asked before each write with the name of the file and the number of bytes to write; answers how
// many of them reach the file (fewer: a short write, as on a full disk; -1: the write fails).
// Pass {} to write everything again.
void SetWriteLimit(std::function<qint64(const QString& fileName, qint64 size)> limit);
} // namespace testing

} // namespace platform
