// The recordset's compact value: what goes in comes out as the same QVariant, text is shared and
// outlives its source, and cells order as the engine does.
#include "storage/RecordCell.h"
#include "storage/RecordsetImpl.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>
#include <cmath>
#include <deque>
#include <limits>

// Checks RecordCell through its public interface only: a QVariant goes in through the constructor
// and must come back out of toVariant with the same type, the same value and, for dates, the same
// time spec, and copies, moves and self-assignment must keep that value. Other slots cover a NaN,
// a blob known only by its byte count, and text whose character buffer is shared with its source
// QString and outlives it. The three-way Compare is checked in both argument orders. Each
// data-driven slot reads the rows its _data twin sets up through QFETCH.
class TestRecordCell : public QObject {
    Q_OBJECT

private slots:
    // Rows cover edge values: null, integers at 2^40, at -2^46 and at the qint64 minimum,
    // infinity, negative zero, the last second of year 9999 and a time on the first day of year 1,
    // local against UTC date-times, and text built at run time, from a literal, with an embedded
    // zero, or as a mid() slice of a larger string.
    void valuesComeBackAsTheyWent_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("int") << QVariant(-42);
        QTest::newRow("64-bit") << QVariant(qint64(1) << 40);
        QTest::newRow("64-bit, negative") << QVariant(-(qint64(1) << 46));
        QTest::newRow("64-bit, beyond 48 bits") << QVariant(std::numeric_limits<qint64>::min());
        QTest::newRow("negative infinity") << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("negative zero") << QVariant(-0.0);
        QTest::newRow("last day") << QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        QTest::newRow("double") << QVariant(89.5);
        QTest::newRow("local date") << QVariant(QDateTime(QDate(2024, 6, 7), QTime(0, 0)));
        QTest::newRow("local date and time") << QVariant(QDateTime(QDate(1, 1, 1), QTime(23, 59, 58, 7)));
        QTest::newRow("UTC date") << QVariant(QDateTime(QDate(2024, 6, 7), QTime(12, 0), QTimeZone::utc()));
        QTest::newRow("text") << QVariant(QStringLiteral("Пиджак éÉ").append(QStringLiteral(" x")));
        QTest::newRow("empty text") << QVariant(QString(QLatin1String("")));
        QTest::newRow("text with a zero") << QVariant(QString::fromUtf8("a\0b", 3));
        QTest::newRow("literal text") << QVariant(QStringLiteral("literal"));
        QTest::newRow("text part") << QVariant(QString(QStringLiteral("abcdef").append(u'g')).mid(2, 3));
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xFF", 3));
        QTest::newRow("bool") << QVariant(true);
    }
    void valuesComeBackAsTheyWent() {
        QFETCH(QVariant, value);
        const RecordCell cell(value);
        QCOMPARE(cell.isValid(), value.isValid());
        const QVariant back = cell.toVariant();
        // QVariant equality compares numeric types by value across types, so only this check
        // catches an int coming back as a qint64 or a double.
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back, value);
        // Two QDateTimes for the same instant compare equal even when one is local and the other
        // UTC, so the spec is compared on its own.
        if (value.metaType().id() == QMetaType::QDateTime)
            QCOMPARE(back.toDateTime().timeSpec(), value.toDateTime().timeSpec());
        // Copies, moves and assignments carry the same value.
        RecordCell copy(cell);
        RecordCell moved(std::move(copy));
        RecordCell assigned;
        assigned = moved;
        // Assigning a cell to itself must leave its value intact, and the next checks read it
        // back.
        assigned = assigned;
        QCOMPARE(assigned.toVariant(), value);
        QCOMPARE(moved.toVariant(), value);
    }

    // NaN never compares equal to itself, so it cannot be a row of the data table. This slot
    // checks the type and isnan instead, and only NaN-ness is checked, not the sign.
    void notANumberStaysOne() {
        const QVariant back = RecordCell(QVariant(-std::numeric_limits<double>::quiet_NaN())).toVariant();
        QCOMPARE(back.metaType().id(), int(QMetaType::Double));
        QVERIFY(std::isnan(back.toDouble()));
    }

    // A blob cell holds only a byte count, here 20222. The count must survive toVariant as a
    // BlobRef and the trip back into a new RecordCell.
    void blobIsItsSize() {
        const RecordCell cell = RecordCell::Blob(20222);
        QVERIFY(cell.isBlob());
        QCOMPARE(cell.blobSize(), qsizetype(20222));
        QCOMPARE(cell.toVariant().value<BlobRef>().size, qsizetype(20222));
        QCOMPARE(RecordCell(cell.toVariant()).blobSize(), qsizetype(20222));
    }

    // The cells must share the QString's character buffer, so constData is the same pointer, and
    // they must keep that buffer alive after the source changes and goes out of scope.
    void textIsSharedAndOutlivesItsSource() {
        std::deque<RecordCell> cells;
        const QChar* characters = nullptr;
        {
            QString text = QString::fromUtf8("Wool coat, grey");
            // Kept only to compare buffer identity later. The buffer stays alive for as long as
            // some cell still holds it.
            characters = text.constData();
            cells.push_back(RecordCell::Text(text));
            cells.push_back(RecordCell(QVariant(text)));
            QCOMPARE(cells.back().toVariant().toString().constData(), characters);
            // Because the cells also reference the buffer, the write makes the QString copy its
            // data first, and the original buffer keeps both its text and its address.
            text[0] = u'X'; // the QString detaches; the cells keep what they took
        }
        // The copies must share that same buffer. Clearing the originals leaves the copies as its
        // only holders.
        std::deque<RecordCell> copied(cells); // a listing copied before a change
        cells.clear();
        for (const RecordCell& cell : copied) {
            QCOMPARE(cell.toVariant().toString(), QStringLiteral("Wool coat, grey"));
            QCOMPARE(cell.toVariant().toString().constData(), characters);
        }
        // Replacing one cell that shares the text must not disturb the other cell that shares it.
        copied[0] = RecordCell::Integer(5);
        QCOMPARE(copied[1].toVariant().toString(), QStringLiteral("Wool coat, grey"));
    }

    // order is the sign of a relative to b. Null sorts first, and numbers compare by value across
    // int, double and 64-bit. Date-times compare by instant. Text ignores case and puts empty text
    // first. Any number sorts before any text, so 10 comes before the text "9".
    void cellsOrderAsTheEngineDoes_data() {
        QTest::addColumn<QVariant>("a");
        QTest::addColumn<QVariant>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("null first") << QVariant() << QVariant(-5) << -1;
        QTest::newRow("nulls equal") << QVariant() << QVariant() << 0;
        QTest::newRow("ints") << QVariant(2) << QVariant(10) << -1;
        QTest::newRow("int and double") << QVariant(3) << QVariant(2.5) << 1;
        QTest::newRow("int and 64-bit") << QVariant(7) << QVariant(qint64(1) << 40) << -1;
        // The qint64 maximum makes the comparison handle a full-width integer against a small int.
        QTest::newRow("int and 64-bit held aside") << QVariant(7) << QVariant(std::numeric_limits<qint64>::max())
                                                   << -1;
        QTest::newRow("negative 64-bit and double") << QVariant(-(qint64(1) << 46)) << QVariant(-1.5) << -1;
        QTest::newRow("dates") << QVariant(QDateTime(QDate(2024, 6, 7), QTime(0, 0)))
                               << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 0))) << 1;
        QTest::newRow("same date") << QVariant(QDateTime(QDate(2024, 6, 7), QTime(0, 0)))
                                   << QVariant(QDateTime(QDate(2024, 6, 7), QTime(0, 0))) << 0;
        QTest::newRow("text without case") << QVariant(QString::fromUtf8("apple")) << QVariant(QString::fromUtf8("BANANA"))
                                           << -1;
        QTest::newRow("text equal but case") << QVariant(QString::fromUtf8("Hat")) << QVariant(QString::fromUtf8("hAT"))
                                             << 0;
        QTest::newRow("empty text first") << QVariant(QString(QLatin1String(""))) << QVariant(QString::fromUtf8("a")) << -1;
        QTest::newRow("number and text") << QVariant(10) << QVariant(QString::fromUtf8("9")) << -1;
    }
    void cellsOrderAsTheEngineDoes() {
        QFETCH(QVariant, a);
        QFETCH(QVariant, b);
        QFETCH(int, order);
        // Compare only promises a sign, so any negative or positive result is reduced to -1 or 1
        // before comparing.
        auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
        QCOMPARE(sign(RecordCell::Compare(RecordCell(a), RecordCell(b))), order);
        // Swapping the arguments must flip the sign, so equal pairs must give 0 both ways.
        QCOMPARE(sign(RecordCell::Compare(RecordCell(b), RecordCell(a))), -order);
    }
};

QTEST_MAIN(TestRecordCell)
#include "tst_recordcell.moc"
