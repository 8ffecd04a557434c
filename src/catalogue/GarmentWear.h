#pragma once
// A garment's wear: the days worn (distinct days up to today on which a set holding it was worn),
// the last of them, and the cost per wear (cost / days worn, none without a cost or a day worn).
// The figures are worked out above the catalogue (the insights); the garment list shows them
// through the source installed at start.
#include <QDate>
#include <QHash>

#include <functional>
#include <optional>

struct GarmentWear {
    int daysWorn = 0;
    QDate lastWorn;                    // null: never worn
    std::optional<double> costPerWear; // none without a cost or a day worn
};

using GarmentWearSource = std::function<QHash<int, GarmentWear>()>;

// The source of every garment's wear, by key; without one the list's wear columns stay empty.
void SetGarmentWearSource(GarmentWearSource source);
const GarmentWearSource& GarmentWearSourceInUse();
// Counts the sources installed: a figure worked out from one source is stale after another.
int GarmentWearSourceGeneration();
