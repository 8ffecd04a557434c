#pragma once
// Turns the program's own SQL texts (written for the original engine) into SQLite statements.
// It rewrites only the forms those texts use:
//   "select top N ..."                      -> "select ... LIMIT N"
//   "Alter table [T] Add a int ..., b ..."   -> one "ALTER TABLE [T] ADD COLUMN ..." per column
// Everything else passes through unchanged (SQLite already accepts bracketed names, nested
// parenthesised joins and RIGHT JOIN).
#include <QString>
#include <QStringList>

QStringList TranslateSql(const QString& sql);
