#pragma once
// Where the access routines send an error they report themselves ("Error connect: ...", "Error
// update", ...). Storage shows nothing: the program installs a sink that shows a message box
// (core/Boxes.h); with none installed, the text goes to standard error, as a command-line run wants.
#include <QString>
#include <functional>

namespace storage {

using ErrorSink = std::function<void(const QString& text)>;

// Replaces the sink; an empty one restores the standard-error default.
void SetErrorSink(ErrorSink sink);
void ReportError(const QString& text);

} // namespace storage
