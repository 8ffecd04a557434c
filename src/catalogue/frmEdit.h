#pragma once
// The editor dialog: one modal window with several working modes chosen by pbRegim. "Cloth" edits
// a garment; "Category", "Location", "Destination", "Weather" and "Temperature" edit one entry of
// a lookup list. In the lookup modes the dialog itself writes nothing: the caller reads which
// action was chosen (pbAdd, pbEdit, pbDelete) and the text (pbDescription), and performs the
// change; EditLookupEntry below is that caller for an Edit button beside a lookup combo.
//
// Use: set the pb* inputs, then ShowModal() (which loads the dialog and runs it through
// platform::ExecDialog). A caller that must place the dialog itself calls Load() first, moves it,
// then ShowModal().
#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class frmEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmEdit(QWidget* parent = nullptr);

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

    // Controls.
    QLabel* Label1;
    std::array<QRadioButton*, 3> Option1; // 0 Add new, 1 Edit, 2 Delete
    QLineEdit* Text1;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* cmdHelp;

protected:
    // Every way of closing (OK, Cancel, Escape, the window frame) ends here.
    void done(int result) override;

private slots:
    void Option1_Click(int index);
    void OKButton_Click();
    void CancelButton_Click();
    void cmdHelp_Click();

private:
    void Form_Load();
    void Form_QueryUnload();
    bool IsGarmentMode() const;
    void ApplyBackground();
    void ApplyCaptions();

    QVBoxLayout* layout_;
    bool loaded_ = false;
};
