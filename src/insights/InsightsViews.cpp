/*
 * Builds the parts the insight windows share. RowsModel holds row texts and a parallel list of
 * keys, replaced together by setRows, and MakeRowsView sets up a read-only, single-row-selection
 * table over it. Window placement is kept in the settings as twips, turned into pixels when
 * restored and back into twips when stored. PlacedDialog joins these: Load places the window and
 * fills it once, and done stores the place and clears the flag, so the next showing places and
 * loads again.
 */
#include "insights/InsightsViews.h"

#include "platform/Dialogs.h"
#include "platform/Placement.h"
#include "platform/ShownDates.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableView>

RowsModel::RowsModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers) {}

// Both lists change inside one model reset, so attached views redraw at once; keyAt gives 0 for
// any row past the end of the keys.
void RowsModel::setRows(const QList<QStringList>& rows, const QList<int>& keys) {
    beginResetModel();
    rows_ = rows;
    keys_ = keys;
    endResetModel();
}

// A row out of range, or a column past the row's texts (QStringList::value), gives an empty
// string.
QString RowsModel::text(int row, int column) const {
    if (row < 0 || row >= rows_.size())
        return QString();
    return rows_.at(row).value(column);
}

int RowsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Only the columns named through setNumberColumns are right-aligned; every other column keeps
    // the view's default alignment.
    if (role == Qt::TextAlignmentRole && numberColumns_.contains(index.column()))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QTableView* MakeRowsView(RowsModel* model, const char* objectName, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // Rows are the font's line height plus 6 pixels, set before any row exists.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
    return view;
}

void RestorePlacement(QWidget* window, const PlacementKeys& keys) {
    window->move(platform::TwipsToPixelsX(ReadSettingLong(keys.left)),
                 platform::TwipsToPixelsY(ReadSettingLong(keys.top)));
    window->resize(platform::TwipsToPixelsX(ReadSettingLong(keys.width)),
                   platform::TwipsToPixelsY(ReadSettingLong(keys.height)));
    // Kept on a screen after moving, so a stored place off every current screen still shows the
    // window.
    platform::KeepOnScreen(window);
}

void SavePlacement(const QWidget* window, const PlacementKeys& keys) {
    // Geometry while minimized, maximized or full screen is not the normal place, so nothing is
    // written and the last normal place stays stored.
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    WriteSetting(keys.top, platform::PixelsToTwipsY(window->y()));
    WriteSetting(keys.left, platform::PixelsToTwipsX(window->x()));
    WriteSetting(keys.height, platform::PixelsToTwipsY(window->height()));
    WriteSetting(keys.width, platform::PixelsToTwipsX(window->width()));
}

PlacedDialog::PlacedDialog(const PlacementKeys& keys, QWidget* parent) : QDialog(parent), keys_(keys) {}

void PlacedDialog::Load() {
    // A second Load while the window is open neither moves it nor reloads its contents.
    if (loaded_)
        return;
    loaded_ = true;
    RestorePlacement(this, keys_);
    LoadContents();
}

int PlacedDialog::ShowModal() {
    Load();
    return platform::ExecDialog(this);
}

void PlacedDialog::done(int result) {
    // Only a window that Load placed stores its place; clearing the flag makes the next Load place
    // and fill it again.
    if (loaded_) {
        loaded_ = false;
        SavePlacement(this, keys_);
    }
    QDialog::done(result);
}

QString ShownDay(const QDate& day, const QString& none) {
    return day.isValid() ? platform::ShownDate(day) : none;
}

QString MoneyText(double amount) {
    return QLocale().toString(amount, 'f', 2);
}
