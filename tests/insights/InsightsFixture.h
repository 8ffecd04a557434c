#pragma once
// A small wardrobe whose figures are worked out by hand, written straight into the test's
// database (DataPath). "Today" is 15 Mar 2025.
//
//   garment        cost   category  location  sets                 days worn          cost per wear
//   Linen shirt    30     Shirts    Wardrobe  Office day (twice)   01 Mar, 10 Mar: 2  15.00
//   Brogues        100    Shoes     Attic     Office day, Rainy    20 Feb, 01 Mar,
//                                             party                10 Mar: 3          33.33
//   Scarf          none   -         -         Rainy party          20 Feb, 10 Mar: 2  -
//   Ёлка jumper    45.5   Shirts    Wardrobe  Never worn           0                  -
//   Hat            20     -         -         (a set that is gone) 0                  -
//
//   Office day (Office, Sun, Warm): worn 01 Mar, 10 Mar twice, "someday" (not a date) and
//     01 Apr 2025 (a plan): 2 days, last 10 Mar.
//   Rainy party (Party, Rain, Cold): worn 20 Feb and 10 Mar: 2 days, last 10 Mar.
//   Never worn (Office, Rain): no wear.
//   A set that is gone (rows left in KitSet and KitUsing) holds Hat and was worn on 05 Mar.
#include "storage/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace insights_fixture {

inline const QDate kToday(2025, 3, 15);

storage::Connection Connect();
// Runs one statement with values bound to its ? marks; returns the new row's key.
int Insert(const QString& sql, const QVariantList& values = {});
int AddLookup(const QString& table, const QString& name);
int AddSet(const QString& name, int destination = 0, int weather = 0, int temperature = 0,
           const QString& comments = QString());
// cost: a null QVariant stores none; purchased: a null date stores none.
int AddGarment(const QString& name, const QVariant& cost = QVariant(), int category = 0, int location = 0,
               const QDate& purchased = QDate());
void Place(int set, int garment);
// A wear-log entry as stored: a date, or any other value.
void Wear(int set, const QVariant& date);
QVariant Day(int year, int month, int day);
// The text of a PDF file (pdftotext), its lines with blanks made single and ligatures spelt out,
// empty lines left out.
QStringList PdfLines(const QString& pdf);
int PdfPages(const QString& pdf);

struct Wardrobe {
    int shirts = 0, shoes = 0, wardrobe = 0, attic = 0;
    int office = 0, party = 0, sun = 0, rain = 0, warm = 0, cold = 0;
    int linen = 0, brogues = 0, scarf = 0, jumper = 0, hat = 0;
    int officeDay = 0, rainyParty = 0, neverWorn = 0;
};
Wardrobe MakeWardrobe();

} // namespace insights_fixture
