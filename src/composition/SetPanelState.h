#pragma once
// The main window's state that the set list and the panels of the selected set share: the set
// shown and the changes to it not yet written.
struct SetPanelState {
    int CurrentSetKey = 0;          // PKey of the set shown; 0 until one is selected
    bool ComponentsChanged = false; // garments added, removed or edited, or a picture moved
    bool WearLogChanged = false;    // wear dates written or blanked
};
