#pragma once
// Parts shared by the set dialogs.
class QBoxLayout;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QString;

// The OK and Cancel buttons in a right-aligned row: OK is the default button, Cancel answers Escape.

QBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton*& ok, const char* okName, QPushButton*& cancel,
                            const char* cancelName);

// A combo box with its label (the label's buddy), both named.
void MakeLabelledCombo(QDialog* dialog, QLabel*& label, QComboBox*& combo, const QString& text,
                       const char* labelName, const char* comboName);
