/*
 * Test data helpers: picture bytes of exact sizes and formats, file writing and reading, and
 * straight SQL on the test database, each call opening its own connection to DatabasePath().
 * CatalogueTestCase's init and cleanup give every test fresh folders and dialogs. The Add helpers
 * insert a row, then read back max(PKey) as its key, so a set's garments and lookups must be added
 * first and their returned keys passed on.
 */
#include "CatalogueFixture.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTest>

CatalogueTestCase::CatalogueTestCase() = default;
CatalogueTestCase::~CatalogueTestCase() = default;

void CatalogueTestCase::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

// Destroys in the reverse order of init: the dialogs go before the folders.
void CatalogueTestCase::cleanup() {
    dialogs_.reset();
    folders_.reset();
}

namespace fixture {
namespace {

storage::Connection connect() {
    return storage::Connection(
        BuildConnectionString(QStringLiteral("1"), DatabasePath(), QString(), QString(), QString()));
}

// Appends the low 16 bits big-endian, the byte order of JPEG segment lengths and picture sizes.
void appendWord(QByteArray& out, int value) {
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

} // namespace

QImage TestPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The right half starts at width / 2 and takes the remainder, so an odd width is fully
    // covered: width 5 gives 2 red and 3 blue columns.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    painter.end();
    // Set after painter.end(), so the fills cannot cover it.
    image.setPixel(0, 0, qRgb(0, 255, 0));
    return image;
}

QByteArray PictureBytes(int width, int height, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!TestPicture(width, height).save(&buffer, format))
        qFatal("cannot write a %s picture", format);
    return bytes;
}

QByteArray JpegBytes(int width, int height, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of save is not checked here, unlike PictureBytes.
    TestPicture(width, height).save(&buffer, "JPG", quality);
    return bytes;
}

QByteArray JpegOfSize(int width, int height, qint64 size) {
    QByteArray jpeg = JpegBytes(width, height, 75);
    // The smallest comment segment is 4 bytes, so the target must be at least 4 bytes above the
    // plain JPEG's size; an equal size also stops here.
    if (jpeg.size() + 4 > size)
        qFatal("the picture is already larger than %lld bytes", size);
    // Comment segments right after SOI: marker (2 bytes), length (2 bytes, counting itself), text.
    QByteArray comments;
    qint64 missing = size - jpeg.size();
    while (missing > 0) {
        // At most 65537 bytes: the 2-byte marker plus a length of at most 65535, which counts its
        // own 2 bytes.
        qint64 segment = std::min<qint64>(missing, 65535 + 2);
        // A segment needs at least 4 bytes; keep the last one from being shorter.
        if (missing - segment > 0 && missing - segment < 4)
            segment -= 4;
        comments.append(char(0xFF));
        comments.append(char(0xFE));
        // The length leaves out the marker but counts itself, so the text is segment - 4 bytes.
        appendWord(comments, int(segment - 2));
        comments.append(QByteArray(int(segment - 4), 'c'));
        missing -= segment;
    }
    // Inserted at offset 2, right after the SOI marker.
    jpeg.insert(2, comments);
    if (jpeg.size() != size)
        qFatal("padding went wrong");
    return jpeg;
}

QByteArray TinyGif() {
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                        0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
                                        0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                        0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

QByteArray HugeUniformJpeg(int width, int height) {
    QByteArray out;
    out.append("\xFF\xD8", 2);
    // Quantisation table 0: all ones.
    out.append("\xFF\xDB", 2);
    // 67 = 2 length bytes + 1 precision/table byte + 64 entries.
    appendWord(out, 67);
    out.append(char(0));
    out.append(QByteArray(64, char(1)));
    // Baseline frame, one component.
    out.append("\xFF\xC0", 2);
    // 11 = length 2 + precision 1 + height 2 + width 2 + component count 1 + one component of 3
    // bytes.
    appendWord(out, 11);
    out.append(char(8));
    appendWord(out, height);
    appendWord(out, width);
    out.append(char(1));
    out.append(char(1));
    out.append(char(0x11));
    out.append(char(0));
    // DC and AC tables with one 1-bit code each: DC difference category 0, and end of block.
    for (const char tableClass : {char(0x00), char(0x10)}) {
        out.append("\xFF\xC4", 2);
        // One code of length 1 and one symbol 0: for DC that is difference category 0, for AC it
        // is end of block.
        appendWord(out, 2 + 1 + 16 + 1);
        out.append(tableClass);
        out.append(char(1));
        out.append(QByteArray(15, char(0)));
        out.append(char(0));
    }
    out.append("\xFF\xDA", 2);
    appendWord(out, 8);
    out.append(char(1));
    out.append(char(1));
    out.append(char(0));
    out.append(char(0));
    // Spectral selection 0 to 63, the whole block in one baseline scan.
    out.append(char(63));
    out.append(char(0));
    // Two zero bits per block; the last byte is padded with one bits.
    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    const qint64 bits = blocks * 2;
    out.append(QByteArray(bits / 8, char(0)));
    if (bits % 8)
        out.append(char(0xFF >> (bits % 8)));
    out.append("\xFF\xD9", 2);
    return out;
}

QString WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as a failure and stops the test run.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty array rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void Execute(const QString& sql, const QVariantList& values) {
    storage::Connection db = connect();
    storage::Statement statement(db, sql);
    // Parameters are 1-based, so values[0] binds to the first ?.
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values.at(i));
    // Steps to completion, discarding any rows.
    while (statement.step()) {
    }
}

QVariant Scalar(const QString& sql) {
    storage::Connection db = connect();
    storage::Statement statement(db, sql);
    // Null when the query returns no row.
    return statement.step() ? statement.column(0) : QVariant();
}

int Count(const QString& sql) {
    return Scalar(sql).toInt();
}

int AddLookup(const QString& table, const QString& name) {
    // The table's text column has the table's own name.
    Execute(QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(table), {name});
    return Scalar(QStringLiteral("SELECT max(PKey) FROM %1").arg(table)).toInt();
}

int AddGarment(const QString& name, int categoryKey, int locationKey, const QByteArray& photo) {
    Execute(QStringLiteral("INSERT INTO Cloth (Cloth, CategoryKey, LocationKey, Photo) VALUES (?, ?, ?, ?)"),
            {name, categoryKey, locationKey, photo.isNull() ? QVariant() : QVariant(photo)});
    return Scalar(QStringLiteral("SELECT max(PKey) FROM Cloth")).toInt();
}

int AddSet(const QString& name, const QList<int>& garments, const QList<QDate>& wearDates) {
    Execute(QStringLiteral("INSERT INTO Kit (Kit) VALUES (?)"), {name});
    const int kit = Scalar(QStringLiteral("SELECT max(PKey) FROM Kit")).toInt();
    for (int garment : garments)
        Execute(QStringLiteral("INSERT INTO KitSet (KitKey, Component) VALUES (?, ?)"), {kit, garment});
    for (const QDate& date : wearDates)
        Execute(QStringLiteral("INSERT INTO KitUsing (KitKey, DateUsing) VALUES (?, ?)"),
                {kit, date.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
    return kit;
}

QByteArray StoredPhoto(int garmentKey) {
    // A Null or absent photo comes back as an empty array.
    return Scalar(QStringLiteral("SELECT Photo FROM Cloth WHERE PKey=%1").arg(garmentKey)).toByteArray();
}

} // namespace fixture
