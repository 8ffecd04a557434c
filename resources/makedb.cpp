// Generates the pristine database: makedb <schema.sql> <output.mdb> <password>
// Writes beside the output first and renames, so a failed run never leaves a half-made file.
#include "storage/Database.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Runs the text as one or more SQL statements; on failure it prints SQLite's message, or a generic
// one when none was set, frees it and returns false, so the calls below can be chained with && and
// stop at the first failure.
bool run(sqlite3* db, const QByteArray& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "makedb: %s\n", error ? error : "unknown error");
    sqlite3_free(error);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makedb <schema.sql> <output.mdb> <password>\n");
        return 2;
    }
    QFile schema(QString::fromLocal8Bit(argv[1]));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makedb: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);
    const QString partial = output + QStringLiteral(".partial");
    // Any leftover from an earlier run is deleted first, so the new database is not built on top
    // of it.
    QFile::remove(partial);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(partial.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: cannot create %s\n", qPrintable(partial));
        return 1;
    }
    const QByteArray lock = "INSERT INTO DbLock (Password) VALUES ('" +
                            storage::PasswordDigest(QString::fromLocal8Bit(argv[3])).toLatin1() + "');";
    // The application id is set first, outside the transaction; the schema and the DbLock row are
    // committed together; VACUUM comes after COMMIT because SQLite refuses to vacuum inside a
    // transaction.
    const bool ok = run(db, "PRAGMA application_id = " + QByteArray::number(storage::kApplicationId) + ";") &&
                    run(db, "BEGIN;") && run(db, schema.readAll()) && run(db, lock) && run(db, "COMMIT;") &&
                    run(db, "VACUUM;");
    sqlite3_close(db);
    // On failure the partial file is deleted and the existing output is left as it was.
    if (!ok) {
        QFile::remove(partial);
        return 1;
    }
    // The old output is removed first because QFile::rename fails when the target already exists.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "makedb: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
