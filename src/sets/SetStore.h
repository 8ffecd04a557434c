#pragma once
// The clothing sets' rows that the set list changes as a whole.

class SetStore {
public:
    // Deletes the set with its garments (KitSet) and its wear log (KitUsing) in one transaction:
    // all of it or, when the database refuses, none of it (AppError).
    static void Remove(int setKey);
};
