#pragma once
// Program-wide state set once at start-up and read by every window.
#include <QString>
#include <array>

// The data folder (no trailing separator); every data file is DataPath + "/" + name.
extern QString DataPath;
// Replacement interface texts read from captions.ini at start (Name0..Name40); empty = built-in text.
extern std::array<QString, 41> CaptionText;
// False until the splash window has closed.
extern bool SplashClosed;

namespace platform {

// The program's title: message box titles and the plain main window use it.
QString AppTitle();
// The folder that holds the executable and its pristine files (overridable for tests).
QString InstallFolder();
void SetInstallFolder(const QString& folder);
// $XDG_DATA_HOME, else ~/.local/share.
QString XdgDataHome();
// "major.minor.revision" of this build.
QString VersionText();

} // namespace platform

// Stands in for the registry read of the original platform: the user's application-data value
// answers with the XDG data home, every other value with "".
QString ReadRegistryValue(const QString& path);
