#include "core/Captions.h"

#include "platform/AppGlobals.h"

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
    if (index < 0 || index >= int(kBuiltIn.size()))
        return QString();
    return QString::fromUtf8(kBuiltIn[size_t(index)]);
}

QString CaptionOr(int index, const QString& builtIn) {
    if (index < 0 || index >= int(CaptionText.size()))
        return builtIn;
    const QString& entry = CaptionText[size_t(index)];
    return entry.trimmed().isEmpty() ? builtIn : entry;
}

QString Caption(int index) { return CaptionOr(index, BuiltInCaption(index)); }

QString CaptionsFilePath() { return DataPath + QStringLiteral("/captions.ini"); }

QString ProductName() { return BuiltInCaption(35); }
