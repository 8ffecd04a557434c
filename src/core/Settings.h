#pragma once
// Every key of the settings file "closetry.ini", with its section and default, in one place.
// Windows read and write their keys only through these.
#include <QString>

struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace keys {
// Main window
inline constexpr SettingKey MainTop{"ClosetryMain", "MainTop", "500"};
inline constexpr SettingKey MainLeft{"ClosetryMain", "MainLeft", "500"};
inline constexpr SettingKey MainHeight{"ClosetryMain", "MainHeight", "8000"};
inline constexpr SettingKey MainWidth{"ClosetryMain", "MainWidth", "10780"};
inline constexpr SettingKey MainState{"ClosetryMain", "MainState", "2"};
inline constexpr SettingKey MainScreen{"ClosetryMain", "MainScreen", ""}; // ScreenId of the last close
// The main window's place on each screen: key MainPlacePrefix + ScreenId, "left,top,width,height,state".
inline constexpr const char* MainPlacePrefix = "MainPlace ";
inline constexpr SettingKey Grid1Width{"ClosetryMain", "Grid1Width", "8000"};
inline constexpr SettingKey Grid2Width{"ClosetryMain", "Grid2Width", "2500"};
inline constexpr SettingKey Picture1Height{"ClosetryMain", "Picture1Height", "6000"};
inline constexpr SettingKey MainDestination{"ClosetryMain", "Destination", "0"};
inline constexpr SettingKey MainWeather{"ClosetryMain", "Weather", "0"};
inline constexpr SettingKey MainTemperature{"ClosetryMain", "Temperature", "0"};
inline constexpr SettingKey Backup{"ClosetryMain", "Backup", "c:\\closetry.bkp"};
inline constexpr SettingKey KeepPictureProportions{"ClosetryMain", "KeepPictureProportions", "0"};
// Set grid column widths Grid1Col0..Grid1Col4
SettingKey MainGridCol(int col);
// Preview window
inline constexpr SettingKey PreviewTop{"ClosetryMain", "PreviewTop", "500"};
inline constexpr SettingKey PreviewLeft{"ClosetryMain", "PreviewLeft", "500"};
inline constexpr SettingKey PreviewHeight{"ClosetryMain", "PreviewHeight", "8000"};
inline constexpr SettingKey PreviewWidth{"ClosetryMain", "PreviewWidth", "10780"};
// Garment list window
inline constexpr SettingKey ClothTop{"ClosetryCloth", "MainTop", "500"};
inline constexpr SettingKey ClothLeft{"ClosetryCloth", "MainLeft", "500"};
inline constexpr SettingKey ClothHeight{"ClosetryCloth", "MainHeight", "7200"};
inline constexpr SettingKey ClothWidth{"ClosetryCloth", "MainWidth", "9750"};
inline constexpr SettingKey ClothCategory{"ClosetryCloth", "Category", "0"};
inline constexpr SettingKey ClothLocation{"ClosetryCloth", "Location", "0"};
// Garment grid column widths Grid1Col0..Grid1Col5
SettingKey ClothGridCol(int col);
// Editor dialog position: keys of the section EditorSection(table), both defaulting to 1500.
inline constexpr const char* EditorTop = "MainTop";
inline constexpr const char* EditorLeft = "MainLeft";
inline constexpr const char* EditorDefault = "1500";
} // namespace keys

// The editor dialog keeps its position per edited table: section table + "Edit" (ClothEdit,
// CategoryEdit, ...), keys "MainTop" and "MainLeft", default 1500.
QString EditorSection(const QString& table);

// DataPath + "/closetry.ini".
QString SettingsFilePath();

QString ReadSetting(const SettingKey& key);
// The value through ToLong: text that is not a number reads as 0.
int ReadSettingLong(const SettingKey& key);
bool WriteSetting(const SettingKey& key, const QString& value);
bool WriteSetting(const SettingKey& key, int value);

// Editor position: section EditorSection(table), key keys::EditorTop or keys::EditorLeft.
int ReadEditorPosition(const QString& table, const char* key);
bool WriteEditorPosition(const QString& table, const char* key, int value);
