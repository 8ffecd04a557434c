/*
 * Names the two kinds of pending clothing-set changes, shows the box when writing them fails, and
 * ends a rewrite of a set's rows.
 */
#include "composition/PendingChanges.h"

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

QString ComponentChanges() {
    return QStringLiteral("the garments of this clothing set");
}
QString WearLogChanges() {
    return QStringLiteral("the wear dates of this clothing set");
}

void TellSaveFailed(const QString& what, const QString& description) {
    platform::MsgBox(
        QStringLiteral("Could not save %1:\n\n%2\n\nNothing is lost: your changes are still shown "
                       "and will be saved again when you select another set or close the window.")
            .arg(what, description),
        platform::vbExclamation, QStringLiteral("Save"));
}

// Without a shown set or without changes, save is not called and true is returned. changed is
// cleared only after save returns, and exceptions other than AppError pass through.
bool WritePending(int setKey, bool& changed, const std::function<void(int)>& save, const QString& what) {
    if (setKey <= 0 || !changed)
        return true;
    try {
        save(setKey);
        changed = false;
        return true;
    } catch (const AppError& e) {
        TellSaveFailed(what, e.description());
        return false;
    }
}

// Rows are deleted before the batch is written, so the deletions go out with it.
void DeleteRestAndWrite(Recordset& rs) {
    while (!rs.EOF()) {
        rs.Delete();
        rs.MoveNext();
    }
    SaveBatch(rs);
    rs.Close();
}
