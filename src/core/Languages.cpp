/*
 * Switches and applies the program's display language. UseLanguage copies a shipped captions file
 * over the data folder's captions file, first copying the current file to the backup when its
 * bytes match no shipped file. InstallLanguage then reads the language that captions file names,
 * makes it the default locale and installs Qt's qtbase translator for it. The one translator
 * installed is held in a function-local static, so a later call removes and deletes it before
 * applying anything new.
 */
#include "core/Languages.h"

#include "core/Captions.h"
#include "platform/AppGlobals.h"
#include "platform/FileWrite.h"
#include "platform/ModuleIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTranslator>

namespace {

const QString kEnglish = QStringLiteral("en");

// An unopenable file gives empty bytes with *ok false, so callers can tell an unreadable file from
// an empty one only through ok.
QByteArray fileBytes(const QString& path, bool* ok = nullptr) {
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

// Writes the whole file or leaves the old one as it was.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place only on commit, so cancelling
    // after a failed write leaves the old file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !platform::WriteAll(file, bytes, nullptr)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// True when the bytes are those of one of the shipped captions files: nothing of the user's own.
bool isShippedFile(const QByteArray& bytes) {
    // A shipped file that cannot be read counts as no match, so the user's file is then treated as
    // their own and backed up rather than lost.
    for (const Language& language : ShippedLanguages()) {
        bool ok = false;
        const QByteArray shipped = fileBytes(LanguageFilePath(language.code), &ok);
        if (ok && shipped == bytes)
            return true;
    }
    return false;
}

// Returned by reference so InstallLanguage can replace the pointer kept between calls.
QTranslator*& installedTranslator() {
    static QTranslator* translator = nullptr;
    return translator;
}

} // namespace

QList<Language> ShippedLanguages() {
    return {
        {kEnglish, QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
    };
}

QString LanguageFilePath(const QString& code) {
    for (const Language& language : ShippedLanguages()) {
        if (language.code != code)
            continue;
        // For example "de" gives "<install folder>/captions.de.ini", while English uses the
        // unsuffixed name.
        const QString name = code == kEnglish ? QStringLiteral("captions.ini")
                                              : QStringLiteral("captions.%1.ini").arg(code);
        return platform::InstallFolder() + QLatin1Char('/') + name;
    }
    return QString();
}

QString CaptionsLanguage(const QString& captionsFile) {
    const QString code = ReadIni(captionsFile, QStringLiteral("Captions"), QStringLiteral("Language"), QString());
    if (code.isEmpty())
        return QString();
    const QLocale locale(code);
    // A code Qt cannot map to a language (QLocale gives C) counts as naming none; a known code is
    // returned as written, not normalised.
    return locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage ? QString() : code;
}

QString CaptionsBackupPath() {
    return CaptionsFilePath() + QStringLiteral(".bak");
}

LanguageSwitch UseLanguage(const QString& code) {
    LanguageSwitch result;
    const QString source = LanguageFilePath(code);
    bool read = false;
    const QByteArray texts = source.isEmpty() ? QByteArray() : fileBytes(source, &read);
    // read also stays false for an unknown code, whose empty path is never opened; the message
    // then shows the code itself.
    if (!read) {
        result.error = QStringLiteral("The program's captions file for this language cannot be read:\n%1")
                           .arg(QDir::toNativeSeparators(source.isEmpty() ? code : source));
        return result;
    }
    const QString target = CaptionsFilePath();
    if (QFileInfo::exists(target)) {
        bool ok = false;
        const QByteArray current = fileBytes(target, &ok);
        // A captions file that cannot be read stops the switch, since its texts could not be
        // checked before being overwritten.
        const bool ownTexts = ok && !isShippedFile(current);
        if (!ok || (ownTexts && !writeWhole(CaptionsBackupPath(), current))) {
            result.error = QStringLiteral("Your texts cannot be kept: the copy cannot be written.\n%1")
                               .arg(QDir::toNativeSeparators(CaptionsBackupPath()));
            return result;
        }
        result.backedUp = ownTexts;
    }
    if (!writeWhole(target, texts)) {
        result.error = QStringLiteral("The captions file cannot be written.\n%1").arg(QDir::toNativeSeparators(target));
        return result;
    }
    result.ok = true;
    return result;
}

QString InstallLanguage() {
    QTranslator*& translator = installedTranslator();
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const QString code = CaptionsLanguage(CaptionsFilePath());
    if (code.isEmpty()) {
        QLocale::setDefault(QLocale::system());
        return QString();
    }
    // The desktop's own variant of the language (its country's conventions) when it speaks it.
    QLocale locale(code);
    // For example code "de" on a de_AT desktop applies de_AT; a code such as "de_CH" that names
    // its own country keeps it.
    if (QLocale::system().language() == locale.language() && !code.contains(QLatin1Char('_')))
        locale = QLocale::system();
    QLocale::setDefault(locale);
    // English needs no qtbase translator; on a failed load the translator is deleted and none is
    // kept for the next call to remove.
    if (locale.language() != QLocale::English) {
        auto* qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            translator = qt;
        } else {
            delete qt;
        }
    }
    return code;
}
