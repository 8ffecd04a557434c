#pragma once
// The editor dialog: one modal window with several working modes chosen by pbRegim. "Cloth" edits
// a garment; "Category", "Location", "Destination", "Weather" and "Temperature" edit one entry of
// a lookup list. In the lookup modes the dialog itself writes nothing: the caller reads which
// action was chosen (pbAdd, pbEdit, pbDelete) and the text (pbDescription), and performs the
// change; EditLookupEntry below is that caller for an Edit button beside a lookup combo.
//
// Garment mode goes straight into Add new (pbNew) or Edit (pbKey) and writes the garment row on
// OK: name, category and location (a typed name is looked up first for a category and always
// added for a location), cost, purchase date, comments and the photo; pbKey, pbCategory and
// pbLocation then hold what was saved.
//
// Use: set the pb* inputs, then ShowModal() (which loads the dialog and runs it through
// platform::ExecDialog). A caller that must place the dialog itself calls Load() first, moves it,
// then ShowModal().
#include "catalogue/GarmentImageStore.h"
#include "catalogue/GarmentStore.h"
#include "storage/Recordset.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>
#include <optional>

class ImageControl;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class Tarvel_DatePicker;

class frmEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmEdit(QWidget* parent = nullptr);
    ~frmEdit() override;

    // Data exchange with the caller.
    QString pbRegim;       // "Cloth", or the lookup table's name
    bool pbNew = false;    // open directly in Add new
    int pbKey = 0;         // garment mode: the garment edited / added
    int pbCategory = 0;    // garment mode: category preselected / saved
    int pbLocation = 0;    // garment mode: location preselected / saved
    QString pbDescription; // in: the selected entry's text; out: Text1 trimmed (on OK)
    QString pbRegimN;      // display name of the mode, used in the titles
    bool pbAdd = false;
    bool pbEdit = false;
    bool pbDelete = false;
    bool pbOk = false;
    bool pbChanged = false;
    // Garment mode, Add new: a picture file to start from, shown as if chosen with cmdImage; its
    // name (without folder and suffix) becomes the garment's name.
    QString pbPhotoFile;

    // Form_Load for this showing (runs once until the dialog closes).
    void Load();
    // Loads when not yet loaded, then runs the dialog modally; returns its result code.
    int ShowModal();

    // The display name of a mode: its caption entry when not blank, else the table name itself.
    static QString DisplayName(const QString& regim);

    // The calling side of an Edit button beside a combo that shows a lookup list: how the combo
    // was filled and when one of its entries counts as chosen.
    struct LookupCombo {
        QComboBox* combo = nullptr;
        QString table;                   // the name column is named like the table
        QString firstItem;               // entry with item data 0 at the top ("" for none)
        QString orderColumn;             // "" orders by the name column
        int firstChosenIndex = 1;        // list index from which an entry counts as chosen
        bool selectFirstWhenNone = true; // after the refill, select index 0 when nothing matches
    };
    // Opens the editor for the combo's chosen entry (Add new when none is chosen); on OK inserts,
    // renames or deletes the entry, refills the combo and reselects the entry. top >= 0 (pixels)
    // places the editor at that height. Returns true when the editor was confirmed.
    static bool EditLookupEntry(QWidget* parent, const LookupCombo& spec, int top = -1);

    // The list index of a combo's chosen entry; -1 when the user has typed a text of their own
    // since an entry was last chosen (an editable combo's text then names no entry).
    static int ChosenIndex(const QComboBox* combo);

    // Controls of every mode.
    QLabel* Label1;
    std::array<QRadioButton*, 3> Option1; // 0 Add new, 1 Edit, 2 Delete
    QLineEdit* Text1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* cmdHelp;

    // Controls of garment mode.
    std::array<QLabel*, 3> Label4; // 0 the name, 1 the photo, 2 the cost
    QLabel* Label2;                // purchase date
    QLabel* Label3;                // category
    QLabel* Label5;                // location
    QLabel* Label6;                // comments
    QComboBox* cmbCategory;
    QComboBox* cmbLocation;
    QPushButton* cmdEditCat;
    QPushButton* cmdEditLoc;
    QLineEdit* txtCost;
    Tarvel_DatePicker* DateBuy;
    QPlainTextEdit* txtComments;
    QFrame* Picture1;
    ImageControl* Image1;
    ImageControl* Picture2; // the hidden encoding surface
    QPushButton* cmdImage;
    QPushButton* cmdCutOut;  // "Remove background"
    QPushButton* cmdRestore; // "Restore original"

    // The photo file chosen in this opening ("" when none).
    const QString& PhotoFileName() const { return photoFile_; }

protected:
    // Every way of closing (OK, Cancel, Escape, the window frame) ends here.
    void done(int result) override;

private slots:
    void Option1_Click(int index);
    void OKButton_Click();
    void CancelButton_Click();
    void cmdHelp_Click();
    void cmdImage_Click();
    void cmdCutOut_Click();
    void cmdRestore_Click();
    void cmdEditCat_Click();
    void cmdEditLoc_Click();

private:
    void Form_Load();
    void Form_QueryUnload();
    bool IsGarmentMode() const;
    void ApplyBackground();
    void ApplyCaptions();
    void BuildGarmentPane();
    void ShowGarmentPane(bool on);
    // Garment mode: the row of the action, and the controls loaded from it.
    void OpenGarmentRow(bool appendNew);
    // The garment's row read (or a new row appended) without touching the controls.
    void ReadGarmentRow(bool appendNew);
    void ShowGarment();
    void ShowStoredPhoto();
    void SaveGarment();
    // The high-resolution picture OK stores, and the original it was cut out of (if it is a cut-out);
    // nullopt when the garment's pictures stay as they are.
    struct PictureChange {
        GarmentImage copy;
        std::optional<GarmentImage> original;
    };
    std::optional<PictureChange> PendingPictureChange() const;
    // The photo a cut-out starts from, with the copy that restores it; nullopt when there is none.
    struct Original {
        QImage picture;
        GarmentImage copy;
    };
    std::optional<Original> CurrentOriginal() const;
    // The copy "Restore original" brings back; nullopt when the picture shown is no cut-out.
    std::optional<GarmentImage> RestorableOriginal() const;
    void ShowPicture(const QImage& picture);
    void UpdatePictureButtons();
    void LoadPhotoFile(const QString& file);
    // The date and the cost as typed can be stored: a text that is no date is refused, and a cost
    // that is no amount is stored as 0 only once the user agrees. False keeps the dialog open.
    bool GarmentFieldsAccepted();
    // The purchase date field still shows a stored value the picker cannot hold: it is left as stored.
    bool KeepsStoredDateText() const;
    // The key for a combo's chosen entry or typed name; writes the name column's copy too. Returns
    // the key of the entry it added for a new typed name, else 0.
    // The entry the combo names for the garment store: its chosen item, or the text typed in.
    static GarmentStore::Entry ChosenEntry(const QComboBox* combo, bool findTyped);
    void EditLookup(QComboBox* combo, QPushButton* button, const QString& table);

    QVBoxLayout* layout_;
    QWidget* nameRow_;
    QWidget* garmentPane_;
    Recordset garment_;
    QString photoFile_;
    // A cut-out accepted or an original restored in this opening, stored on OK.
    std::optional<PictureChange> pictureChange_;
    QString storedDateText_;
    bool loaded_ = false;
};
