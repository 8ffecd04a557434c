/*
 * Keeps one process-wide sink in a function-local static; ReportError calls it when set, else
 * prints the text and a newline to standard error.
 */
#include "storage/ErrorSink.h"

#include <cstdio>

namespace storage {

namespace {

ErrorSink& Sink() {
    static ErrorSink sink;
    return sink;
}

} // namespace

void SetErrorSink(ErrorSink sink) {
    Sink() = std::move(sink);
}

void ReportError(const QString& text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace storage
