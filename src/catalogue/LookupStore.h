#pragma once
// The lookup lists (Category, Location, Destination, Weather, Temperature): a name per row. The
// access routines underneath report their own errors, as the lookup editor expects.
#include <QString>

class LookupStore {
public:
    // What the lookup editor decided for an entry of a list.
    struct Change {
        bool add = false;    // a new entry with the name
        bool rename = false; // the entry takes the name
        bool remove = false; // the entry goes
        QString name;
    };
    // Applies the change to the entry with the key (0: none) of the table; returns the key the list
    // should select afterwards (the new entry's after an add).
    static int Apply(const QString& table, int key, const Change& change);
};
