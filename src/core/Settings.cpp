/*
 * Maps each named setting to its section, key and default, and reads or writes it in closetry.ini
 * under DataPath through ReadIni and WriteIni. Grid column widths are picked from fixed tables by
 * column number. The editor dialog's position lives in a section of its own for each table.
 * Numeric reads go through ToLong.
 */
#include "core/Settings.h"

#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "storage/DataAccess.h"

#include <array>

namespace keys {
SettingKey MainGridCol(int col) {
    static constexpr std::array<const char*, 5> names = {"Grid1Col0", "Grid1Col1", "Grid1Col2", "Grid1Col3",
                                                         "Grid1Col4"};
    static constexpr std::array<const char*, 5> defaults = {"700", "2200", "1700", "1700", "1500"};
    // A column outside 0..4 falls back to column 0's key and default, so MainGridCol(7) reads
    // Grid1Col0 with 700 instead of indexing past the table.
    const size_t i = col >= 0 && col < 5 ? size_t(col) : 0;
    return {"ClosetryMain", names[i], defaults[i]};
}

SettingKey ClothGridCol(int col) {
    // The Part's six columns, then last worn, days worn and cost per wear.
    static constexpr std::array<const char*, 9> names = {"Grid1Col0", "Grid1Col1", "Grid1Col2",
                                                         "Grid1Col3", "Grid1Col4", "Grid1Col5",
                                                         "Grid1Col6", "Grid1Col7", "Grid1Col8"};
    static constexpr std::array<const char*, 9> defaults = {"700", "2600", "2100", "2100", "900",
                                                            "900", "1300", "1000", "1200"};
    // The same fallback for the nine garment columns: ClothGridCol(-1) reads Grid1Col0 of section
    // ClosetryCloth, with default 700.
    const size_t i = col >= 0 && col < 9 ? size_t(col) : 0;
    return {"ClosetryCloth", names[i], defaults[i]};
}
} // namespace keys

QString EditorSection(const QString& table) {
    return table + QStringLiteral("Edit");
}

QString SettingsFilePath() {
    return DataPath + QStringLiteral("/closetry.ini");
}

// The key's fields are Latin-1 C strings and are converted on every call; the key's default is
// handed to ReadIni as its default.
QString ReadSetting(const SettingKey& key) {
    return ReadIni(SettingsFilePath(), QString::fromLatin1(key.section), QString::fromLatin1(key.key),
                   QString::fromLatin1(key.defaultValue));
}

int ReadSettingLong(const SettingKey& key) {
    return ToLong(ReadSetting(key));
}

bool WriteSetting(const SettingKey& key, const QString& value) {
    return WriteIni(SettingsFilePath(), QString::fromLatin1(key.section), QString::fromLatin1(key.key),
                    value);
}

bool WriteSetting(const SettingKey& key, int value) {
    return WriteSetting(key, QString::number(value));
}

int ReadEditorPosition(const QString& table, const char* key) {
    return ToLong(ReadIni(SettingsFilePath(), EditorSection(table), QString::fromLatin1(key),
                          QString::fromLatin1(keys::EditorDefault)));
}

bool WriteEditorPosition(const QString& table, const char* key, int value) {
    return WriteIni(SettingsFilePath(), EditorSection(table), QString::fromLatin1(key),
                    QString::number(value));
}
