#pragma once
// The clothing sets' rows that the set list shows and the set editor and the set list change as a
// whole.
#include <QString>

class Recordset;

class SetStore {
public:
    // What the set list shows: the sets of a destination, weather and temperature (each 0 or less:
    // any) whose name, comments or garments' names hold the search text (blank: every set).
    struct ListFilter {
        int destinationKey = 0;
        int weatherKey = 0;
        int temperatureKey = 0;
        QString search;
    };

    // The base query of the set list.
    static QString BaseQuery();
    // The set list's query for the filter: the base query, with " where " and its condition when
    // the filter narrows the list.
    static QString ListQuery(const ListFilter& filter);
    // The condition that keeps the sets the search text finds ("" for a blank text): it is found in
    // the set's name or comments, or in the name of one of its garments, the case of every letter
    // aside.
    static QString SearchCondition(const QString& search);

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
