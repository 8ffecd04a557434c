#pragma once
// Start-up: data folder, first-run copies, schema upgrade, captions, splash, main window.
#include <QString>
#include <functional>

class QWidget;

// Runs start-up and shows the main window made by createMainWindow (a plain window titled with
// the program's title when none is given). Returns once the main window is shown; the caller
// runs the event loop.
void Main(const std::function<QWidget*()>& createMainWindow = {});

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
