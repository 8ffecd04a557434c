/*
 * Keeps a table of built-in interface texts by index and lays the entries of the shared
 * CaptionText list over it: a non-blank entry wins, otherwise the built-in text stands. Caption
 * combines both lookups, while ApplyCaption writes an entry straight into a control, choosing the
 * setter by the control's type. While CaptionText is empty, every lookup falls back to the
 * built-in texts.
 */
#include "core/Captions.h"

#include "platform/AppGlobals.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <array>

namespace {
const std::array<const char*, 39> kBuiltIn = {
    "New set",
    "Edit",
    "Delete",
    "All clothes",
    "Help",
    "Show only for",
    "Destination",
    "Weather",
    "Temperature",
    "Clothing set",
    "Add item",
    "Remove",
    "When dressed",
    "New",
    "Select",
    "Category",
    "Location",
    "Purchase date",
    "Cost",
    "Comments",
    "OK",
    "Cancel",
    "Using in sets",
    "Add clothes from the set",
    "Load Photo",
    "Clothes",
    "Sets",
    "Dressed",
    "Print",
    "File",
    "Close",
    "Settings",
    "",
    "Content",
    "About program",
    "Brisken's Zuzaror Ezezezeru",
    "Introduction",
    "Are you sure you want to delete this record?",
    "Are you sure you want to exclude this garment?",
};
} // namespace

QString BuiltInCaption(int index) {
    // Negative or too large indexes give an empty string rather than failing.
    if (index < 0 || index >= int(kBuiltIn.size()))
        return QString();
    return QString::fromUtf8(kBuiltIn[size_t(index)]);
}

QString CaptionOr(int index, const QString& builtIn) {
    // CaptionText may hold fewer entries than the built-in table; an index past its end keeps the
    // built-in text.
    if (index < 0 || index >= int(CaptionText.size()))
        return builtIn;
    const QString& entry = CaptionText[size_t(index)];
    return entry.trimmed().isEmpty() ? builtIn : entry;
}

QString Caption(int index) {
    return CaptionOr(index, BuiltInCaption(index));
}

QString CaptionsFilePath() {
    return DataPath + QStringLiteral("/captions.ini");
}

QString ProductName() {
    // Read from the built-in table, so no CaptionText entry can replace it.
    return BuiltInCaption(35);
}

bool ApplyCaption(QObject* control, int index) {
    if (!control || index < 0 || index >= int(CaptionText.size()))
        return false;
    const QString& entry = CaptionText[size_t(index)];
    if (entry.trimmed().isEmpty())
        return false;
    // The casts are tried in this order, so a QMenu, itself a window-flagged widget, gets setTitle
    // before the last case. Any other widget is changed only when it is a top-level window.
    if (auto* action = qobject_cast<QAction*>(control))
        action->setText(entry);
    else if (auto* menu = qobject_cast<QMenu*>(control))
        menu->setTitle(entry);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(entry);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(entry);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(entry);
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        widget->setWindowTitle(entry);
    else
        return false;
    return true;
}
