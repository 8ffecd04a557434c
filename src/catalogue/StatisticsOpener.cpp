/*
 * Keeps the single opener in a function-local static that SetStatisticsOpener replaces.
 */
#include "catalogue/StatisticsOpener.h"

namespace {
StatisticsOpener& Opener() {
    static StatisticsOpener opener;
    return opener;
}
} // namespace

void SetStatisticsOpener(StatisticsOpener opener) {
    Opener() = std::move(opener);
}

const StatisticsOpener& StatisticsOpenerInUse() {
    return Opener();
}
