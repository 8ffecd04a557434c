#pragma once
// Helpers shared by the window benchmarks: summarising timings and preparing the large catalogue.
#include <QFile>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

struct Stats {
    double median = 0, mean = 0;
};

inline Stats Summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    Stats s;
    if (values.empty())
        return s;
    s.median = values[values.size() / 2];
    for (double v : values)
        s.mean += v;
    s.mean /= double(values.size());
    return s;
}

// Copies the given catalogue to target, or generates the large one there when none is given.
inline bool PrepareCatalogue(const QString& given, const QString& target) {
    if (!given.isEmpty())
        return QFile::copy(given, target);
#ifdef BZE_GENCATALOGUE
    std::printf("generating the large catalogue ...\n");
    return QProcess::execute(QStringLiteral(BZE_GENCATALOGUE), {target}) == 0;
#else
    return false;
#endif
}

} // namespace bench
