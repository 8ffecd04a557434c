#pragma once
// The packing list of a trip: tick the sets to take, then preview and print the garments they
// need (each once, by storage location, a tick box per line) in the set preview's window, or save
// the list as a PDF file.
//
// Use: optionally set pbSetKeys (sets ticked at opening), then ShowModal().
#include "insights/PackingPage.h"

#include "insights/InsightsViews.h"

class QListWidget;
class QPushButton;
class QLabel;

class frmPackingList : public PlacedDialog {
    Q_OBJECT
public:
    explicit frmPackingList(QWidget* parent = nullptr);

    // In: the sets ticked when the window opens.
    QList<int> pbSetKeys;


    // The sets ticked, in list order.
    QList<int> CheckedSets() const;
    // Ticks or clears the set; false when it is not listed.
    bool CheckSet(int setKey, bool checked);
    // The page of the sets ticked.
    PackingPage Page() const;

    QLabel* lblSets;
    QListWidget* lstSets;
    QPushButton* cmdPreview;
    QPushButton* cmdPdf;
    QPushButton* cmdClose;

private slots:
    void cmdPreview_Click();
    void cmdPdf_Click();

protected:
    void LoadContents() override;

private:
    // False (after telling the user) when no set is ticked.
    bool HasSets();

};
