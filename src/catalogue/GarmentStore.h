#pragma once
// The garments' rows that the garment list changes as a whole.
#include "catalogue/GarmentImageStore.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class Recordset;

class GarmentStore {
public:
    // The garment list's query: every garment with its category, location, counts and wear, of a
    // category and a location (0: any) and holding the search text in its name, category,
    // location or comments, the case of every letter aside (blank: any); in key order. The counts
    // (of the views CountUsing and CountSets) and the wear columns come from the connection's
    // table GarmentWear, filled before the query runs.
    static QString ListQuery(int categoryKey, int locationKey, const QString& search);
    // Fills the connection's table GarmentWear for ListQuery: every garment's counts, and the wear
    // figures of the installed source (GarmentWear.h). Refilled only when the data, the day or the
    // source changed since the last fill.
    static void PrepareListFigures();
    // The condition that keeps the garments the search text finds ("" for a blank text).
    static QString SearchCondition(const QString& search);

    struct Usage {
        int sets = 0;      // clothing sets that hold the garment
        int daysWorn = 0;  // distinct days on which one of them was worn
    };
    // A garment made from a photo without the editor.
    struct NewGarment {
        QString name;
        int categoryKey = 0; // 0: none
        int locationKey = 0;
        QDate bought;        // null: none
        QByteArray photo;    // the photo column's bytes
        GarmentImage picture; // the high-resolution copy (none when its bytes are empty)
    };
    // Adds the garment and its high-resolution picture in one transaction; returns its key
    // (AppError when the database refuses, and then nothing is added).
    static int Add(const NewGarment& garment);

    // A lookup entry (Category or Location) of the garment editor: an entry chosen from the list,
    // or a name typed in, which is found (when findTyped) or else added. No key and no name keeps
    // the row's entry as it is.
    struct Entry {
        int key = 0;
        QString typed;
        bool findTyped = true;
    };
    // What the garment editor writes: its row (the garment's recordset with the editor's values
    // set, or a new row), its entries, and its new high-resolution picture when it has one.
    struct Draft {
        Entry category, location;
        std::optional<GarmentImage> picture;
        std::optional<GarmentImage> original; // the photo before a cut-out, kept with the picture
    };
    // Writes the row with the entries typed in for it and its picture in one transaction and
    // returns the garment's key; when the database refuses any part, nothing is written (AppError).
    static int Save(Recordset& row, const Draft& draft);
    // The garment's name and the bytes of its photo column (empty when it has none or is gone).
    struct NameAndPhoto {
        QString name;
        QByteArray photo;
    };
    static NameAndPhoto PhotoOf(int garmentKey);
    // The days on which a set holding the garment was worn, latest first, as the wear log stores
    // them (dates; a value that is no date is Null).
    static QList<QVariant> WearDates(int garmentKey);
    // The names of the sets that hold the garment, in name order, each once.
    static QStringList SetNames(int garmentKey);
    // How the garment is used by the sets that exist.
    static Usage UsageOf(int garmentKey);
    // True while the garment's row exists.
    static bool Exists(int garmentKey);
    // Deletes the garment, its high-resolution picture and its places in the sets (KitSet) in one
    // transaction: all of it or,
    // when the database refuses, none of it (AppError).
    static void Remove(int garmentKey);
};
