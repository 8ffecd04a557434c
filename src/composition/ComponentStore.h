#pragma once
// The garments of one clothing set (KitSet), rewritten as a whole.
#include <vector>

class Recordset;

struct ComponentRow {
    int garmentKey = 0;
    // The picture's place on the canvas, in twips.
    int top = 0, left = 0, height = 0, width = 0;
};

class ComponentStore {
public:
    // Opens the set's rows of KitSet with each garment's name and location (Cloth, Location), in
    // the recordset; the photos are not read (PictureStore reads them for the canvas). A failure
    // is reported as every OpenRecordset reports it and leaves the recordset closed.
    static void OpenComponents(Recordset& rs, int setKey);
    // Makes rows the set's garments, in this order, in one transaction: the set's stored rows are
    // read and rewritten in key order, rows are added or deleted to match, and a refusal leaves
    // them as they were (AppError).
    static void Save(int setKey, const std::vector<ComponentRow>& rows);
};
