#pragma once
// The replaceable interface texts. Entry i of CaptionText, when not blank after trimming,
// replaces the built-in text of every control that uses number i.
#include <QString>

class QObject;

// The built-in text of caption i (0..38); "" for 32 and for 39, 40.
QString BuiltInCaption(int index);
// CaptionText[index] when it is not blank, else builtIn.
QString CaptionOr(int index, const QString& builtIn);
// CaptionOr(index, BuiltInCaption(index)).
QString Caption(int index);
// DataPath + "/captions.ini".
QString CaptionsFilePath();

// The product name shown by the splash and the About box.
QString ProductName();

// Replaces the text of a control (button, label, group box, action, menu, or a window's title)
// with CaptionText[index] when that entry is not blank; otherwise the control keeps the built-in
// text it already shows. Windows call this once per translatable control when they load.
// Returns true when the text was replaced.
bool ApplyCaption(QObject* control, int index);
