#pragma once
// The program's main window: the list of clothing sets on the left, the selected set's panels in
// the frame frmSet on the right, and the commands for sets, lookup lists, the filter, backup and
// restore, settings and help. The panels of the selected set (components, canvas, wear log) are
// SetPanels inside frmSet; the window owns their shared state and drives them.
//
// The search box txtSearch narrows the set list, with the filter, to the sets whose name or
// comments, or one of whose garments' names, hold its text, as one types (Ctrl+F goes to it,
// Escape empties it).
#include "composition/PaneDivider.h"
#include "composition/SetPanelState.h"
#include "core/FillControls.h"
#include "sets/SetStore.h"
#include "storage/Recordset.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>

class FlexGrid;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class SearchBox;
class SetPanels;

// SetPanelState: CurrentSetKey, ComponentsChanged, WearLogChanged. DividerDrag: Dragging and
// DragStart, one pair for the three dividers.
class MainForm : public QMainWindow, public SetPanelState, public DividerDrag {
    Q_OBJECT
public:
    // File > Restore from a chosen file, with the same checks and question (a backup opened from
    // the file manager comes here).
    void RestoreFrom(const QString& source);
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

    // Set once the start-up sequence has finished (also after an error in it).
    bool Loaded = false;

    // The set list: the result set behind the grid and how it was queried and sorted.
    Recordset SetList;
    QString SetQuery;
    std::array<QString, 11> FieldNames;
    QString SortDirection; // "asc", "desc", or "" before the first header click
    int SortColumn = 0;
    QString SortText;     // the sort applied to SetList, re-applied after every requery
    int HeaderHeight = 0; // twips: the top of the first data row

    // The base query of the set list.
    static QString BaseQuery();

    void SetGridHeaders();
    void ApplyCaptions();
    // Requeries the list for the given keys (0 or less: any) and refills the grid.
    void ApplyFilter(int destinationKey, int weatherKey, int temperatureKey);
    // Requeries with the active filter and sort and refills the grid.
    void RefreshSetList();

    // Operations of the right-hand pane's panels (components with their canvas, and the wear
    // log), driven by the set selection and by closing. The two saves throw AppError when the
    // database refuses.
    virtual void ShowComponents(int setKey);
    virtual void SaveComponents(int setKey);
    virtual void ShowWearLog(int setKey);
    virtual void SaveWearLog(int setKey);
    // Shows or hides the canvas selection handles.
    virtual void IsSelected(bool selected);

    // How the program ends once the window has closed, or at once from File > Close. The default
    // leaves the event loop; tests record the call instead.
    static void SetEndProgramHandler(std::function<void()> handler);

    // Left pane.
    QFrame* Shape2;
    QFrame* Frame1;
    QPushButton* cmdNew;
    QPushButton* cmdEditSet;
    QPushButton* cmdDelete;
    QPushButton* cmdAllCothes;
    QPushButton* cmddFilter;
    QPushButton* cmdHelp;
    QLabel* lblFilter;
    QLabel* lblDestination;
    QLabel* lblWeather;
    QLabel* lblTemperature;
    QComboBox* cmbDestination;
    QComboBox* cmbWeather;
    QComboBox* cmbTemperature;
    SearchBox* txtSearch;
    QPushButton* cmdEdit;
    QPushButton* cmdEditW;
    QPushButton* cmdEditT;
    FlexGrid* DataGrid1;
    QWidget* pctSort;
    QLabel* imgAsc;
    QLabel* imgDesc;
    PaneDivider* picDivider1;
    // Right-hand pane: the frame and the panels inside it.
    QGroupBox* frmSet;
    SetPanels* panels;
    // Bottom edge.
    QLabel* Label5;
    QLabel* Label10;

    // Menus.
    QMenu* mnuFile;
    QAction* mnuPrint;
    QAction* mnuSettings;
    QAction* mnuBackup;
    QAction* mnuRestore;
    QAction* mnuClose;
    QMenu* mnuClothing;
    QAction* mnuAddNewSet;
    QAction* mnuEditSet;
    QAction* mnuDeleteSet;
    QAction* mnuClothList;
    QAction* mnuFind; // Ctrl+F: to the search box
    // Insights: the statistics window, what to wear, the packing list, and the CSV exports.
    QAction* mnuStatistics;
    QAction* mnuWhatToWear;
    QAction* mnuPackingList;
    QAction* mnuKeepProportions;
    QMenu* mnuExport;
    QAction* mnuExportGarments;
    QAction* mnuExportSets;
    QAction* mnuExportWearLog;
    QMenu* mnuHelp;
    QAction* mnuContent;
    QAction* mnuAbout;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void DataGrid1_SelChange();
    void DataGrid1_MouseDown(int button, int shift, int x, int y);
    void DataGrid1_LostFocus();
    void cmdNew_Click();
    void cmdEditSet_Click();
    void cmdDelete_Click();
    void cmdAllCothes_Click();
    void cmddFilter_Click();
    void cmdHelp_Click();
    void cmdEdit_Click();
    void cmdEditW_Click();
    void cmdEditT_Click();
    void mnuPrint_Click();
    void mnuSettings_Click();
    void mnuBackup_Click();
    void mnuRestore_Click();
    void mnuClose_Click();
    void mnuStatistics_Click();
    void mnuWhatToWear_Click();
    void mnuPackingList_Click();
    void mnuAbout_Click();
    void mnuFind_Click();
    void txtSearch_Change(const QString& text);
    void Label10_Click();
    void picDivider1_MouseDown(int button, int shift, int x, int y);
    void picDivider1_MouseMove(int button, int shift, int x, int y);
    void picDivider1_MouseUp(int button, int shift, int x, int y);

private:
    void CreateControls();
    void CreateMenus();
    void Form_Load();
    // Saves the pending changes and writes the settings; false when the user chose to stay after
    // a failed save.
    bool Form_QueryUnload();
    void Form_Unload();
    void Form_Resize();
    // Gives the window its stored place, size and state, made usable whatever the settings file
    // holds, and reads the stored pane sizes.
    void PlaceWindow();

    void FillMainLookupCombos();
    void EditMainLookup(QComboBox* combo, const QString& table, const QString& orderColumn);
    // Reopens SetList with SetQuery (and SortText when applySort) and refills the grid.
    void RequerySetList(bool applySort, bool blankRowWhenEmpty);
    // FillGrid and SetGridHeaders; the blank row of an empty list shows empty cells.
    void FillSetGrid();
    // The reload after New and Edit: the row of set k becomes current and is shown.
    void ReloadAndSelect(int setKey);
    // Runs the selection-change step when the highlighted row is not the set the panels show.
    void FollowCurrentRow();
    int CurrentRowKey() const;
    bool HasDataRow() const;
    // Writes the pending components and wear log of the set shown; false (after telling the user)
    // when a write failed, the changes then stay pending.
    bool SavePendingChanges();
    // Writes the pending changes; when that fails, asks whether to close all the same.
    bool SavePendingOrAskToDiscard();
    // Makes the row of the set shown current again, without the selection step.
    void ReturnToShownSet();
    // True when the set list shows the set.
    bool GridHasSet(int setKey) const;
    void PlaceSortArrow(int column);
    // The widest the set list pane can be while the set's panels keep their least width (twips).
    int ListPaneMost() const;
    void OpenSetEditor(bool isNew, int key);
    // Empties the search box and forgets its search (the list is not requeried).
    void ClearSearch();

    bool blankRow_ = false; // SetList holds the unsaved blank row of an empty list
    SetStore::ListFilter filter_; // what SetQuery was built for
    // The width of the set list pane the user chose (twips): what the settings file keeps. A
    // window too narrow for it and the set's panels shows the pane narrower for the time being.
    int grid1Width_ = 8000;
};
