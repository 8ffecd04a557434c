#pragma once
// The clothing sets' rows that the set editor and the set list change as a whole.
#include <QString>

class Recordset;

class SetStore {
public:
    // What the set editor writes into the set's row.
    struct Draft {
        QString name;
        int destinationKey = 0, weatherKey = 0, temperatureKey = 0;
        QString comments;
        int copyFrom = 0; // a new set takes this set's garments and their places (0: none)
    };
    // True when no set but the one with ownKey has this name (compared without regard to case).
    static bool NameIsFree(const QString& name, int ownKey);
    // Writes the set's row (the editor's recordset, or its new row) and, for a new set, the garments
    // it copies, in one transaction; returns the set's key. When the database refuses any part,
    // nothing is written (AppError).
    static int Save(Recordset& row, const Draft& draft, bool isNew);
    // Deletes the set with its garments (KitSet) and its wear log (KitUsing) in one transaction:
    // all of it or, when the database refuses, none of it (AppError).
    static void Remove(int setKey);
};
