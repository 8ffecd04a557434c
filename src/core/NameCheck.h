#pragma once
// Names typed for garments, sets and list entries.
#include <QString>

// True when name holds no control character (NUL, tab, line break, ...). Otherwise tells the user
// that the name (what, e.g. "The set name") cannot hold one and returns false.
bool AcceptName(const QString& name, const QString& what);
