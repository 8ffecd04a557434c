/*
 * Checks a typed name for control characters and, when it holds one, tells the user in a message
 * box; the result says whether to accept it.
 */
#include "core/NameCheck.h"

#include "platform/Dialogs.h"

#include <algorithm>

bool AcceptName(const QString& name, const QString& what) {
    const bool clean = std::none_of(name.begin(), name.end(), [](QChar c) {
        // Other_Control covers NUL, tab, CR and LF; the Unicode line and paragraph separators have
        // their own categories, so they are tested apart.
        return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    if (!clean)
        platform::MsgBox(QStringLiteral("%1 cannot contain control characters such as tabs, line breaks or "
                                        "zero bytes. Type it again without them.")
                             .arg(what),
                         platform::vbOKOnly);
    return clean;
}
