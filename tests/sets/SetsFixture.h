#pragma once
// Shared fixture of the set window tests: a private data folder with the pristine database, test
// data written through the access routines, and small readers of the grid and the database.
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "sets/MainForm.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class FlexGrid;

namespace fixture {

int AddLookup(const QString& table, const QString& name);
int AddSet(const QString& name, int destination = 0, int weather = 0, int temperature = 0,
           const QString& comments = QString());
int AddCloth(const QString& name);
// A garment with a small solid photo.
int AddPhotoCloth(const QString& name);
void AddComponent(int set, int cloth, int top = 0, int left = 0, int height = 0, int width = 0);
void AddWearDate(int set, const QDate& date);

int CountRows(const QString& sql);
// The values of one field over every row of a query, in query order.
QStringList Column(const QString& sql, const QString& field);
QVariant FirstValue(const QString& sql, const QString& field);

// The texts of one grid column, data rows only.
QStringList GridColumn(const FlexGrid* grid, int column);
// Presses the header of a grid column in its middle.
void ClickHeader(FlexGrid* grid, int column, Qt::MouseButton button = Qt::LeftButton);
// Makes a data row current as a user click does.
void ClickRow(FlexGrid* grid, int row);

// A start as after the splash window, without captions, with the main window stored in the
// normal state at the screen's top-left corner, of this size and set list pane width (twips).
void PrepareMainWindow(int widthTwips, int heightTwips, int grid1WidthTwips);
// The main window shown and active.
std::unique_ptr<MainForm> OpenMainWindow();

// Drives the next modal window of type T with the given steps; the window's result is returned.
template <class T> void OnDialog(ScriptedDialogs& dialogs, std::function<void(T*)> steps) {
    dialogs.onDialog([steps](QDialog* dialog) {
        auto* typed = qobject_cast<T*>(dialog);
        if (!typed)
            return int(0);
        steps(typed);
        return dialog->result();
    });
}

} // namespace fixture

// The main window with its panel operations recorded, in calling order: "show:<key>",
// "save:<key>", "showlog:<key>", "savelog:<key>".
class RecordingMainForm : public MainForm {
public:
    QStringList calls;
    void ShowComponents(int key) override { calls << QStringLiteral("show:%1").arg(key); }
    void SaveComponents(int key) override { calls << QStringLiteral("save:%1").arg(key); }
    void ShowWearLog(int key) override { calls << QStringLiteral("showlog:%1").arg(key); }
    void SaveWearLog(int key) override { calls << QStringLiteral("savelog:%1").arg(key); }
};

// One test case's world: folders, dialogs seam, and the program's end recorded instead of done.
struct SetsWorld {
    SetsWorld();
    ~SetsWorld();
    TestFolders folders;
    ScriptedDialogs dialogs;
    int programEnds = 0;
};
