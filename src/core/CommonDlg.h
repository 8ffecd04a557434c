#pragma once
// The program's file-open and file-save dialogs, with the properties its windows set and read.
// Filter is "description|patterns|description|patterns" with patterns separated by ';'
// (e.g. "Graphic Files|*.bmp;*.gif;*.jpg;*.wmf;*.ico"); patterns match without regard to case.
// After a choice FileName holds the path and FLAGS reads 512; a cancel leaves both unchanged,
// or throws AppError 32755 "Cancel was selected." when CancelError is set.
#include <QString>

class QWidget;

class CommonDlg {
public:
    QString DialogTitle;
    QString Filter;
    QString DefaultExt;
    int FLAGS = 0;
    QWidget* hOwner = nullptr; // nullptr: the active window
    bool CancelError = false;
    bool MultiSelect = false;
    QString FileName;
    QString InitialDir;
    int FilterIndex = 1; // 1-based, as the filter pairs are counted

    void ShowOpen();
    void ShowSave();
};
