#pragma once
// The garments' rows that the garment list changes as a whole.

class GarmentStore {
public:
    struct Usage {
        int sets = 0;      // clothing sets that hold the garment
        int daysWorn = 0;  // distinct days on which one of them was worn
    };
    // How the garment is used by the sets that exist.
    static Usage UsageOf(int garmentKey);
    // True while the garment's row exists.
    static bool Exists(int garmentKey);
    // Deletes the garment, its high-resolution picture and its places in the sets (KitSet) in one
    // transaction: all of it or,
    // when the database refuses, none of it (AppError).
    static void Remove(int garmentKey);
};
