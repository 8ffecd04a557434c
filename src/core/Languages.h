#pragma once
// The languages the program ships captions files for, and the language a captions file names.
//
// Each shipped language is a complete captions file in the installation folder: "captions.ini"
// (English, the program's own texts) and "captions.<code>.ini" for the others. A file may name its
// language with the key "Language" of section "Captions" (for example "Language=de"); start-up then
// loads Qt's own translations for that language (standard buttons, file and print dialogs) and
// makes it the default locale, which is what dates shown on screen are written in. A file without
// the key keeps Qt's texts in English and the desktop's locale. Only what is shown follows the
// language: the database and the settings files are written the same way in every language.
#include <QList>
#include <QString>

struct Language {
    QString code; // "de"; "en" for the program's own texts
    QString name; // in the language itself: "Deutsch"
};

// English first, then the other shipped languages.
QList<Language> ShippedLanguages();
// The shipped captions file of a language in the installation folder ("" for an unknown code).
QString LanguageFilePath(const QString& code);

// The language a captions file names (its key "Language", as written), "" when it names none or
// names no language Qt knows.
QString CaptionsLanguage(const QString& captionsFile);

// What UseLanguage did.
struct LanguageSwitch {
    bool ok = false;
    bool backedUp = false; // the replaced file was kept as captions.ini.bak
    QString error;         // for the user, when !ok
};
// The data folder's captions file with the texts of the user's own, not those of a shipped file.
QString CaptionsBackupPath();
// Replaces the data folder's captions file with the shipped file of the language. The file it
// replaces is first kept as captions.ini.bak, unless it is a shipped file left unchanged, so that
// changing languages twice never overwrites the user's own texts with a pristine copy. On failure
// the captions file is unchanged.
LanguageSwitch UseLanguage(const QString& code);

// Start-up: applies the language the data folder's captions file names: Qt's translations for it
// (qtbase_<code>.qm from Qt's translations folder) and the default locale. Call after the captions
// are loaded and before any window is made; calling it again replaces what the last call applied.
// Returns the language applied, "" when the file names none.
QString InstallLanguage();
