#pragma once
// The statistics window lives above the catalogue (the insights); the garment list opens it through
// the opener installed at start. Without one the list offers no statistics.
#include <functional>

class QWidget;

// Shows the statistics window modally over the parent; returns the garment the user clicked there
// to open it in the list (0: none).
using StatisticsOpener = std::function<int(QWidget* parent)>;

void SetStatisticsOpener(StatisticsOpener opener);
const StatisticsOpener& StatisticsOpenerInUse();
