/*
 * Implements the shared helpers of the set window tests. Rows are added through the same Recordset
 * calls the program uses: open a query, AddNew, set fields, SaveBatch, Close. A new set's key is
 * read back as the highest PKey of Kit. The readers open a query, walk it by absolute position and
 * close it again. Grid helpers read cell texts and press headers and rows with synthetic mouse
 * events at their centres, and SetsWorld swaps the program's end for a counter while it lives.
 */
#include "SetsFixture.h"

#include "controls/FlexGrid.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QBuffer>
#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QtTest>

namespace fixture {

// The value column of a lookup table has the table's own name, so the table is passed as both
// arguments to InsertValue.
int AddLookup(const QString& table, const QString& name) {
    return InsertValue(table, table, name);
}

namespace {
// Writes one new row through a recordset, as the windows write whole rows.
void AddRow(const QString& table, const QList<std::pair<const char*, QVariant>>& values) {
    Recordset rs;
    // The PKey=-1 filter opens the table for AddNew without wanting any existing row.
    OpenRecordset(rs, QStringLiteral("select * from %1 where PKey=-1").arg(table));
    rs.AddNew();
    for (const auto& [field, value] : values)
        rs.SetValue(QString::fromLatin1(field), value);
    SaveBatch(rs);
    rs.Close();
}
} // namespace

int AddSet(const QString& name, int destination, int weather, int temperature, const QString& comments) {
    AddRow(QStringLiteral("Kit"), {{"Kit", name},
                                   {"DestinationKey", destination},
                                   {"WeatherKey", weather},
                                   {"TemperatureKey", temperature},
                                   {"Comments", comments}});
    // The new row's key is taken as the largest PKey, which relies on keys growing and on nothing
    // else inserting in between.
    return FirstValue(QStringLiteral("select top 1 PKey from Kit order by PKey desc"), QStringLiteral("PKey"))
        .toInt();
}

int AddCloth(const QString& name) {
    return InsertValue(QStringLiteral("Cloth"), QStringLiteral("Cloth"), name);
}

int AddPhotoCloth(const QString& name) {
    const int key = AddCloth(name);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is saved as JPEG bytes and then appended to the Photo field of the row just made.
    image.save(&buffer, "JPG");
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Cloth where PKey=") + QString::number(key));
    rs.AppendChunk(QStringLiteral("Photo"), bytes);
    SaveBatch(rs);
    rs.Close();
    return key;
}

void AddComponent(int set, int cloth, int top, int left, int height, int width) {
    AddRow(QStringLiteral("KitSet"), {{"KitKey", set},
                                      {"Component", cloth},
                                      {"iTop", top},
                                      {"iLeft", left},
                                      {"iHeight", height},
                                      {"iWidth", width}});
}

void AddWearDate(int set, const QDate& date) {
    AddRow(QStringLiteral("KitUsing"), {{"KitKey", set}, {"DateUsing", QDateTime(date, QTime(0, 0))}});
}

int CountRows(const QString& sql) {
    Recordset rs;
    OpenRecordset(rs, sql);
    const int n = rs.RecordCount();
    rs.Close();
    return n;
}

QStringList Column(const QString& sql, const QString& field) {
    Recordset rs;
    OpenRecordset(rs, sql);
    QStringList values;
    // Positions run from 1 to RecordCount, which is how SetAbsolutePosition counts them.
    for (int row = 1; row <= rs.RecordCount(); ++row) {
        rs.SetAbsolutePosition(row);
        values << NzText(rs.Value(field)).toString();
    }
    rs.Close();
    return values;
}

QVariant FirstValue(const QString& sql, const QString& field) {
    Recordset rs;
    OpenRecordset(rs, sql);
    QVariant value;
    // An empty result leaves the QVariant invalid.
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        value = rs.Value(field);
    }
    rs.Close();
    return value;
}

QStringList GridColumn(const FlexGrid* grid, int column) {
    QStringList texts;
    // Row 0 is the header row, so data rows start at 1.
    for (int row = 1; row < grid->Rows(); ++row)
        texts << grid->TextMatrix(row, column);
    return texts;
}

void ClickHeader(FlexGrid* grid, int column, Qt::MouseButton button) {
    QHeaderView* header = grid->horizontalHeader();
    // The point is the middle of the section in viewport coordinates, so a scrolled header still
    // gets the intended column.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mousePress(header->viewport(), button, {}, middle);
    QTest::mouseRelease(header->viewport(), button, {}, middle);
}

void PrepareMainWindow(int widthTwips, int heightTwips, int grid1WidthTwips) {
    CaptionText.fill(QString());
    SplashClosed = true;
    WriteSetting(keys::MainState, 0);
    WriteSetting(keys::MainTop, 0);
    WriteSetting(keys::MainLeft, 0);
    WriteSetting(keys::MainWidth, widthTwips);
    WriteSetting(keys::MainHeight, heightTwips);
    WriteSetting(keys::Grid1Width, grid1WidthTwips);
}

std::unique_ptr<MainForm> OpenMainWindow() {
    auto w = std::make_unique<MainForm>();
    w->show();
    w->activateWindow();
    // A window that does not become active only gives a warning, and the test goes on with it.
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("the main window did not become active");
    return w;
}

void ClickRow(FlexGrid* grid, int row) {
    // Grid rows count the header as row 0 while model rows start at 0 with data, hence row - 1;
    // the click lands in column 1.
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace fixture

SetsWorld::SetsWorld() {
    // Every program end is counted instead of carried out, until the destructor clears the handler
    // again.
    MainForm::SetEndProgramHandler([this] { ++programEnds; });
}

SetsWorld::~SetsWorld() {
    MainForm::SetEndProgramHandler({});
}
