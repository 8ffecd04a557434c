#pragma once
// The garment list window ("Clothes"): every garment with its category, location, number of wears
// and number of sets; filters by category and location; sorts by any column on a header click;
// shows the selected garment's name, photo, wear dates and sets; adds, edits and deletes garments
// through the garment editor. In pick mode (pbSelect) it also returns the chosen garment.
//
// Use: set pbSelect (and, for picking, pbSelectKey = 0 and pbDescription = ""), then ShowModal();
// afterwards a pbSelectKey above 0 is the chosen garment and pbDescription its name. In pick mode
// several rows may be selected (Ctrl and Shift): pbSelectKeys and pbSelectNames then hold them all.
//
// New garments also come from photos: cmdNewPhotos offers several files, a folder, or the picture
// on the clipboard (also Ctrl+V), and picture files or folders dropped on the window are taken the
// same way. One photo opens the editor with it; several become garments at once, named after their
// files, with a progress dialog whose Cancel keeps what was imported. A double click on the photo
// opens it at full size.
//
// The search box txtSearch narrows the list, with the filters, to the garments whose name,
// category, location or comments hold its text, as one types (Ctrl+F goes to it, Escape empties
// it). cmdStatistics opens the statistics window when one was installed at start
// (StatisticsOpener.h); a garment clicked there becomes the current row.
//
// Controls are placed in twips and moved by Form_Resize, as the window's layout rules give them.
#include "storage/Recordset.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class FlexGrid;
class ImageControl;
class SearchBox;
class QComboBox;
class QFrame;
class QLabel;
class QAction;
class QListWidget;
class QImage;
class QPushButton;
class QWidget;

class frmClothes : public QDialog {
    Q_OBJECT
public:
    explicit frmClothes(QWidget* parent = nullptr);
    ~frmClothes() override;

    // Data exchange with the caller.
    bool pbSelect = false; // pick mode: cmdSelect is shown
    int pbSelectKey = 0;   // out: the chosen garment's key (unchanged when none is chosen)
    QString pbDescription; // out: the chosen garment's name
    int pbShowKey = 0;     // in: the garment made current at opening (filters cleared when they hide it)
    int tekKey = 0;        // the garment shown in the detail pane, 0 for none
    QList<int> pbSelectKeys;   // out: every garment picked, in the list's order (empty when none)
    QStringList pbSelectNames; // out: their names

    // Form_Load for this showing (runs once until the window closes).
    void Load();
    // Loads when not yet loaded, then runs the window modally; returns its result code.
    int ShowModal();

    // Controls.
    FlexGrid* DataGrid1;
    QFrame* Frame1;
    QFrame* Shape2;
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* cmbCategory;
    QComboBox* cmbLocation;
    QFrame* Frame2;
    QFrame* Shape1;
    QLabel* lblName;
    QFrame* Picture1;
    QWidget* picDoc;
    std::array<ImageControl*, 1> picImage;
    QLabel* Label5;
    QListWidget* lstDressed;
    QLabel* Label3;
    QListWidget* lstUsing;
    QPushButton* cmdNew;
    QPushButton* cmdEditC;
    QPushButton* cmdDelete;
    QPushButton* cmdImage;
    QPushButton* cmdSelect;
    QPushButton* cmdHelp;
    QPushButton* cmdSelect0;
    QPushButton* cmdNewPhotos; // new garments from photos, through its menu
    QAction* mnuPhotoFiles;
    QAction* mnuPhotoFolder;
    QAction* mnuPastePicture;
    SearchBox* txtSearch;
    QAction* mnuFind;           // Ctrl+F: to the search box
    QPushButton* cmdStatistics; // shown when a statistics window is installed
    QWidget* pctSort;
    ImageControl* imgAsc;
    ImageControl* imgDesc;

    // The picture file last chosen with cmdImage ("" when the dialog was cancelled).
    const QString& ImageFileName() const { return imageFile_; }
    // The sort clause applied to the list ("" until a header click).
    const QString& SortClause() const { return sortClause_; }

    // New garments from picture files and folders: one file opens the editor with it, several are
    // imported at once. The garments take the list's category and location filters.
    void ImportPhotos(const QStringList& paths);
    // A new garment from a picture without a file (the clipboard's): the editor opens with it.
    void ImportPicture(const QImage& picture);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every way of closing ends here.
    void done(int result) override;

private slots:
    void cmbCategory_Click();
    void cmbLocation_Click();
    void DataGrid1_SelChange();
    void DataGrid1_MouseDown(int button, int shift, int x, int y);
    void DataGrid1_DblClick();
    void DataGrid1_KeyDown(int keyCode, int shift);
    void cmdNew_Click();
    void cmdEditC_Click();
    void cmdDelete_Click();
    void cmdImage_Click();
    void cmdSelect_Click();
    void cmdSelect0_Click();
    void cmdHelp_Click();
    void mnuPhotoFiles_Click();
    void mnuPhotoFolder_Click();
    void mnuPastePicture_Click();
    void txtSearch_Change(const QString& text);
    void mnuFind_Click();
    void cmdStatistics_Click();

private:
    void ShowGarmentRow(int garmentKey);
    // Empties the search box and forgets its search (the list is not refilled); true when there
    // was one.
    bool ClearSearch();
    // When the search hides the garment, the search is cleared and the list refilled.
    void ShowDespiteSearch(int garmentKey);
    int RowOfKey(int garmentKey) const;
    // The grid filled from the list's rows, the wear columns as they are shown.
    void FillListGrid();
    void Form_Load();
    void Form_Resize();
    void Form_QueryUnload();
    void ApplyCaptions();
    void FillFilterCombos();
    // Requeries the list for a category key and a location key (0: no filter) and fills the grid.
    void RefillList(int categoryKey, int locationKey);
    void SetGridHeaders();
    void WriteColumnWidths();
    void ShowDetails(int key);
    void PickCurrentRow();
    // The editor in Add new, starting from a picture file when one is given.
    void NewGarment(const QString& photoFile);
    // The list after garments were added without the editor: refilled, the last of them current.
    void ShowAddedGarments(const QList<int>& keys);
    // After the editor saved: the filters follow the garment, the list is refilled.
    void FollowEditedGarment(bool categoryFiltered, bool locationFiltered, int categoryKey, int locationKey);
    bool PickMode() const;
    int CurrentKey() const;
    void ShowError(const QString& description);

    Recordset list_;
    std::array<QString, 11> fieldNames_;
    QString sortDirection_;
    QString sortClause_;
    int headerHeight_ = 0;
    QString imageFile_;
    bool loaded_ = false;
    QString search_; // the search the list was filled for
};
