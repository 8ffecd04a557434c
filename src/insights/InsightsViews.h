#pragma once
// Parts the insight windows share: a read-only table of text rows that carries a key per row, the
// placement of a window kept in the settings file, and the texts of dates and money.
#include "core/Settings.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

class QTableView;
class QWidget;

// Rows of texts for a QTableView, each with a key (a garment's or a set's PKey).
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RowsModel(const QStringList& headers, QObject* parent = nullptr);

    // Columns whose texts are numbers: right-aligned.
    void setNumberColumns(const QList<int>& columns) { numberColumns_ = columns; }
    void setRows(const QList<QStringList>& rows, const QList<int>& keys);
    int keyAt(int row) const { return row >= 0 && row < keys_.size() ? keys_.at(row) : 0; }
    int rowOfKey(int key) const { return int(keys_.indexOf(key)); }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headers_;
    QList<QStringList> rows_;
    QList<int> keys_;
    QList<int> numberColumns_;
};

// A table view over model: whole rows selected one at a time, nothing editable, named.
QTableView* MakeRowsView(RowsModel* model, const char* objectName, QWidget* parent);

// The four settings of a window's place and size (twips).
struct PlacementKeys {
    SettingKey top, left, height, width;
};
namespace keys {
inline constexpr PlacementKeys Statistics{{"ClosetryInsights", "StatisticsTop", "500"},
                                          {"ClosetryInsights", "StatisticsLeft", "500"},
                                          {"ClosetryInsights", "StatisticsHeight", "9000"},
                                          {"ClosetryInsights", "StatisticsWidth", "13500"}};
inline constexpr PlacementKeys WhatToWear{{"ClosetryInsights", "WhatToWearTop", "800"},
                                          {"ClosetryInsights", "WhatToWearLeft", "800"},
                                          {"ClosetryInsights", "WhatToWearHeight", "7000"},
                                          {"ClosetryInsights", "WhatToWearWidth", "10500"}};
inline constexpr PlacementKeys PackingList{{"ClosetryInsights", "PackingTop", "800"},
                                           {"ClosetryInsights", "PackingLeft", "800"},
                                           {"ClosetryInsights", "PackingHeight", "6500"},
                                           {"ClosetryInsights", "PackingWidth", "5500"}};
} // namespace keys

// Places the window as stored (kept on a screen).
void RestorePlacement(QWidget* window, const PlacementKeys& keys);
// Stores the window's place and size, only when it is in the normal state.
void SavePlacement(const QWidget* window, const PlacementKeys& keys);

// A window that loads its contents once per showing and keeps its place and size in the settings
// file: placed when it loads, stored when it closes in the normal state.
class PlacedDialog : public QDialog {
    Q_OBJECT
public:
    PlacedDialog(const PlacementKeys& keys, QWidget* parent);

    // Places the window and loads its contents (once until it closes).
    void Load();
    // Loads, then runs the window modally (platform::ExecDialog); returns its result code.
    int ShowModal();

public slots:
    void done(int result) override;

protected:
    virtual void LoadContents() = 0;

private:
    const PlacementKeys& keys_;
    bool loaded_ = false;
};

// A day as the windows show it, "dd MMM yyyy"; `none` for a null date.
QString ShownDay(const QDate& day, const QString& none = QString());
// A sum of money: two decimals in the user's locale.
QString MoneyText(double amount);
