/*
 * Keeps the installed wear source and a count of installs, so a figure worked out earlier can tell
 * that a later install replaced its source.
 */
#include "catalogue/GarmentWear.h"

namespace {
GarmentWearSource& Source() {
    static GarmentWearSource source;
    return source;
}
int& Generation() {
    static int generation = 0;
    return generation;
}
} // namespace

void SetGarmentWearSource(GarmentWearSource source) {
    Source() = std::move(source);
    // Counted on every install, even one of an equal source.
    ++Generation();
}

int GarmentWearSourceGeneration() {
    return Generation();
}

const GarmentWearSource& GarmentWearSourceInUse() {
    return Source();
}
