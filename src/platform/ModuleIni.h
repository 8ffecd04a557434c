#pragma once
// Profile-string (INI) files: one value at a time, the file never kept open.
//
// Reading follows the classic profile-string rules: section and key names are matched without
// regard to letter case and surrounding blanks, lines outside any section and lines without '='
// are ignored, a value is trimmed and one pair of enclosing quotes is removed, and the value is
// cut to 199 characters (a 200-character buffer). The default comes back when the file, the
// section or the key is missing.
//
// Writing creates the file and the section as needed, replaces an existing key's value in place
// and keeps every other line (comments, junk, line ends) exactly as it was. The file is replaced
// only by a complete new copy: when it cannot be written whole (a full disk, no permission) it keeps
// its old contents, WriteIni returns false and a message box names the file: once for all the
// values of that file that one action of the user writes.
#include <QString>

QString ReadIni(const QString& filePath, const QString& section, const QString& key, const QString& defaultValue);
bool WriteIni(const QString& filePath, const QString& section, const QString& key, const QString& value);
