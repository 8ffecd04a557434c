#pragma once
// Writing a panel's pending changes of a clothing set, and telling the user when that fails.
#include <QString>
#include <functional>

class Recordset;

// what: the changes, for example "the garments of this clothing set". The box says that they are
// still shown and will be written at the next opportunity.
void TellSaveFailed(const QString& what, const QString& description);

// The names of the two kinds of pending changes, as the messages say them.
QString ComponentChanges();
QString WearLogChanges();

// When changed is set and a set is shown (setKey > 0): runs save for the set and clears changed.
// When save throws AppError the user is told, changed stays set and false is returned.
bool WritePending(int setKey, bool& changed, const std::function<void(int)>& save, const QString& what);

// The end of rewriting a set's rows: deletes the rows from the current one to the end, writes all
// pending changes in one batch (AppError when refused) and closes the recordset.
void DeleteRestAndWrite(Recordset& rs);
