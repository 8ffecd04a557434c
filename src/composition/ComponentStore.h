#pragma once
// The garments of one clothing set (KitSet), rewritten as a whole.
#include <vector>

struct ComponentRow {
    int garmentKey = 0;
    // The picture's place on the canvas, in twips.
    int top = 0, left = 0, height = 0, width = 0;
};

class ComponentStore {
public:
    // Makes rows the set's garments, in this order, in one transaction: the set's stored rows are
    // read and rewritten in key order, rows are added or deleted to match, and a refusal leaves
    // them as they were (AppError).
    static void Save(int setKey, const std::vector<ComponentRow>& rows);
};
