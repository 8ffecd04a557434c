#pragma once
// The clothing sets' rows that the set list shows and changes as a whole.
#include <QString>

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

    // Deletes the set with its garments (KitSet) and its wear log (KitUsing) in one transaction:
    // all of it or, when the database refuses, none of it (AppError).
    static void Remove(int setKey);
};
