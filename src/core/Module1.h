#pragma once
// Start-up: data folder and its lock, first-run copies, the database check, schema upgrade, captions,
// splash, main window.
#include <QString>
#include <functional>

class QWidget;

// Runs start-up and shows the main window made by createMainWindow (a plain window titled with
// the program's title when none is given). Returns true once the main window is shown; the caller
// runs the event loop. Returns false, after one message box that says why, when the program cannot
// go on: the data folder cannot be used, another copy of the program runs on it, or the database
// is missing, damaged, locked or not the program's.
bool Main(const std::function<QWidget*()>& createMainWindow = {});

// Chooses the application's widget style and icon theme; true when nothing failed.
bool InitVisualStyles();
// The data folder (created when missing): the application-data folder + "/" + the installation
// folder's name ("Brisken Zuzaror Ezezezeru" when that is blank); "" when there is no
// application-data folder.
QString DataFolder();
// The text after the last separator ('\' or '/') of a path; "" when the path ends with one.
QString LastPathPart(const QString& path);
// The first-run copies of the pristine database, settings and captions files (never overwriting).
void CopyPristineFiles();
// Fills CaptionText from the captions file (Name0..Name40).
void LoadCaptions();
