#include "catalogue/GarmentWear.h"

namespace {
GarmentWearSource& Source() {
    static GarmentWearSource source;
    return source;
}
} // namespace

void SetGarmentWearSource(GarmentWearSource source) {
    Source() = std::move(source);
}

const GarmentWearSource& GarmentWearSourceInUse() {
    return Source();
}
