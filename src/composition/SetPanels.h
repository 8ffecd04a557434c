#pragma once
// The panels of the selected clothing set inside the main window's frame frmSet: the composition
// canvas at the top, the horizontal divider picDivider2 below it, then the components list on the
// left and the wear log on the right of the vertical divider picDivider3; the components buttons
// and the garment combo sit in a row above the canvas. The main window owns the shared state and
// drives the panels: it shows a set, saves pending changes, and lays the panels out on resize.
#include "composition/PaneDivider.h"
#include "composition/SetPanelState.h"

#include <QObject>

class ComponentsPanel;
class CompositionCanvas;
class QWidget;
class WearLog;

class SetPanels : public QObject {
    Q_OBJECT
public:
    // Creates every control of the panels inside frmSet. drag is the window's divider drag state
    // (one pair for all of the window's dividers).
    SetPanels(QWidget* frmSet, SetPanelState& state, DividerDrag& drag);
    ~SetPanels() override;

    CompositionCanvas* canvas;
    ComponentsPanel* components;
    WearLog* wearLog;
    PaneDivider* picDivider2;
    PaneDivider* picDivider3;

    // The operations the main window calls.
    void ShowComponents(int setKey);
    void SaveComponents(int setKey); // throws AppError
    void ShowWearLog(int setKey);
    void SaveWearLog(int setKey); // throws AppError
    void IsSelected(bool selected);

    // Writes the pending components, then the pending wear log, of the set shown, clearing each
    // flag once written. When a write fails the user is told, the flag stays set and false is
    // returned; the panels keep what they show.
    bool SavePendingChanges();
    // Shows the set's garments and the garments combo as stored (after the garment list was open).
    void ReloadGarments();
    // The garments combo filled again from the database (after a restore).
    void RefillGarmentCombo();

    // Pane sizes kept in the settings file (twips): the components list's width and the canvas
    // viewport's height as the user chose them; setting them also places the horizontal divider
    // below the viewport. A frame too small for them shows them smaller for the time being (see
    // LayoutPanels), and they come back when it grows again.
    int Grid2Width() const;
    int Picture1Height() const;
    void SetPaneSizes(int grid2Width, int picture1Height);

    // The part of the window's layout pass inside frmSet (viewport, dividers, list, wear log,
    // scroll bar, canvas width), after the window has sized frmSet. The components list and the
    // wear log keep a usable height however low the frame: the canvas yields first, down to a
    // strip; and the wear log keeps a usable width beside the list.
    void LayoutPanels();
    // The least width of frmSet in which the list and the wear log both stay usable (twips).
    int LeastWidth() const;
    // The least height of the components list and the wear log: the wear log's header and three
    // rows (twips).
    int LeastBottomHeight() const;

    // The window's key preview: Delete removes the selected garment (after the question) once the
    // splash window has closed. Returns true when the key was used.
    bool Form_KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void picDivider2_MouseDown(int button, int shift, int x, int y);
    void picDivider2_MouseMove(int button, int shift, int x, int y);
    void picDivider2_MouseUp(int button, int shift, int x, int y);
    void picDivider3_MouseDown(int button, int shift, int x, int y);
    void picDivider3_MouseMove(int button, int shift, int x, int y);
    void picDivider3_MouseUp(int button, int shift, int x, int y);

private:
    void PlaceDesignPositions();
    void FitWearLogColumn();
    // The tallest the viewport can be, and the widest the list can be, while the panes below and
    // beside keep their least size (twips).
    int ViewportMost() const;
    int ListMost() const;

    int grid2Width_ = 2500;
    int picture1Height_ = 6000;

    QWidget* frmSet_;
    SetPanelState& state_;
    DividerDrag& drag_;
};
