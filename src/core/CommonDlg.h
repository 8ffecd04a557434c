#pragma once
// The program's file-open and file-save dialogs, with the properties its windows set and read.
// Filter is "description|patterns|description|patterns" with patterns separated by ';'
// (e.g. "Graphic Files|*.bmp;*.gif;*.jpg;*.wmf;*.ico"); patterns match without regard to case.
// After a choice FileName holds the path and FLAGS reads 512; a cancel leaves both unchanged,
// or throws AppError 32755 "Cancel was selected." when CancelError is set.
#include <QString>
#include <QStringList>

class QWidget;

// "Pictures|*.jpg;*.bmp|All|*.*" -> {"Pictures (*.jpg *.bmp)", "All (*.*)"}: the file dialog's
// form of a filter. Blank patterns are dropped; a pair without patterns shows every file.
QStringList QtNameFilters(const QString& filter);

class CommonDlg {
public:
    QString DialogTitle;
    QString Filter;
    QString DefaultExt;
    int FLAGS = 0;
    QWidget* hOwner = nullptr; // nullptr: the active window
    bool CancelError = false;
    bool MultiSelect = false;
    // With MultiSelect and several files chosen: the folder, then each name, separated by '\0'
    // (FileNames holds the full paths either way).
    QString FileName;
    QStringList FileNames;
    QString InitialDir;
    int FilterIndex = 1; // 1-based, as the filter pairs are counted

    void ShowOpen();
    void ShowSave();
};
