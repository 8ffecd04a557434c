#pragma once
// Turns the program's own SQL texts (written for the original engine) into SQLite statements.
// It rewrites only the forms those texts use:
//   "select top N ..."                      -> "select ... LIMIT N"
//   "Alter table [T] Add a int ..., b ..."   -> one "ALTER TABLE [T] ADD COLUMN ..." per column
//   "select L from A right join B on ..."    -> "select L from B LEFT JOIN A on ..." (two tables only;
//                                              SQLite plans the right join as full scans)
// Everything else passes through unchanged (SQLite already accepts bracketed names, nested
// parenthesised joins and other RIGHT JOINs).
#include <QString>
#include <QStringList>

QStringList TranslateSql(const QString& sql);
