/*
 * Reads the ClothImage table through a new connection for each call. For a set or a single garment
 * it reads each copy's length, size and cut-out flag without its bytes, and it reads the bytes
 * only for chosen garments. Lengths come from length(), so listing a set loads no pictures.
 */
#include "composition/PictureCopies.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QStringList>

namespace {

// A copy whose stored size is not a picture's is not drawn from (the stored picture stands in).
CopyInfo ReadInfo(const storage::Statement& st) {
    // The columns are read by position: key, length, width, height, cut-out. Size stays invalid
    // for an empty copy or a non-positive width or height, while length and cut-out are still
    // filled in.
    CopyInfo info;
    info.length = st.column(1).toLongLong();
    const QSize size(st.column(2).toInt(), st.column(3).toInt());
    if (info.length > 0 && size.width() > 0 && size.height() > 0)
        info.size = size;
    info.cutOut = st.column(4).toInt() != 0;
    return info;
}

// SQLite takes at most 999 values bound to one statement.
constexpr int kKeysPerStatement = 500;

} // namespace

QHash<int, CopyInfo> PictureCopies::OfSet(int setKey) {
    storage::Connection connection(StandardConnectionString());
    // length() of a blob is read from the record header, without loading the picture itself.
    storage::Statement st(
        connection, QStringLiteral("SELECT ClothKey, length(Image), Width, Height, CutOut FROM ClothImage "
                                   "WHERE ClothKey IN (SELECT Component FROM KitSet WHERE KitKey=?)"));
    st.bind(1, setKey);
    QHash<int, CopyInfo> copies;
    while (st.step()) {
        const CopyInfo info = ReadInfo(st);
        // Copies without a valid size are left out, so such garments are absent just like those
        // without a copy.
        if (info.size.isValid())
            copies.insert(st.column(0).toInt(), info);
    }
    return copies;
}

CopyInfo PictureCopies::OfGarment(int garmentKey) {
    storage::Connection connection(StandardConnectionString());
    storage::Statement st(connection, QStringLiteral("SELECT ClothKey, length(Image), Width, Height, CutOut "
                                                     "FROM ClothImage WHERE ClothKey=?"));
    st.bind(1, garmentKey);
    // Unlike OfSet, a garment whose copy has no usable size still yields its length and cut-out
    // flag.
    return st.step() ? ReadInfo(st) : CopyInfo();
}

QHash<int, QByteArray> PictureCopies::Bytes(const QList<int>& garmentKeys) {
    QHash<int, QByteArray> bytes;
    // An empty list returns before any connection is opened.
    if (garmentKeys.isEmpty())
        return bytes;
    storage::Connection connection(StandardConnectionString());
    // Keys go in chunks of 500, each chunk its own statement with one placeholder per key: 1200
    // keys make statements of 500, 500 and 200. Keys without a row are simply absent from the
    // result.
    for (qsizetype first = 0; first < garmentKeys.size(); first += kKeysPerStatement) {
        const QList<int> keys = garmentKeys.mid(first, kKeysPerStatement);
        QStringList marks;
        for (qsizetype i = 0; i < keys.size(); ++i)
            marks.append(QStringLiteral("?"));
        storage::Statement st(connection,
                              QStringLiteral("SELECT ClothKey, Image FROM ClothImage WHERE ClothKey IN (") +
                                  marks.join(QLatin1Char(',')) + QStringLiteral(")"));
        for (qsizetype i = 0; i < keys.size(); ++i)
            st.bind(int(i) + 1, keys[i]);
        while (st.step())
            bytes.insert(st.column(0).toInt(), st.column(1).toByteArray());
    }
    return bytes;
}
