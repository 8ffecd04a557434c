/*
 * Reads garment pictures through the pooled connection for the standard connection string. OfSet
 * fetches a set's stored pictures and the byte length of each copy in two queries, so callers
 * learn which garments have a copy without loading it. ReadCopy then fetches one copy's bytes and
 * gets its pixel size from the image header.
 */
#include "composition/PictureStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QBuffer>
#include <QImageReader>

SetPictures PictureStore::OfSet(int setKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    SetPictures pictures;
    // The length filter drops photos of two bytes or fewer, so such a garment gets no entry in
    // stored.
    storage::Statement stored(
        connection,
        QStringLiteral("SELECT Cloth.PKey, Cloth.Photo FROM Cloth WHERE Cloth.PKey IN "
                       "(SELECT Component FROM KitSet WHERE KitKey=?) AND length(Cloth.Photo) > 2"));
    stored.bind(1, setKey);
    while (stored.step())
        pictures.stored.insert(stored.column(0).toInt(), stored.column(1).toByteArray());
    // The copy's columns after Image are left unread: SQLite reaches them only by walking the
    // whole picture's overflow pages.
    storage::Statement copies(connection,
                              QStringLiteral("SELECT ClothKey, length(Image) FROM ClothImage WHERE "
                                             "ClothKey IN (SELECT Component FROM KitSet WHERE KitKey=?)"));
    copies.bind(1, setKey);
    // A copy of length zero gets no entry, so a key found in copyLengths means a copy with bytes.
    while (copies.step())
        if (copies.column(1).toLongLong() > 0)
            pictures.copyLengths.insert(copies.column(0).toInt(), copies.column(1).toLongLong());
    return pictures;
}

qint64 PictureStore::CopyLength(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    return storage::RunBound(connection,
                             QStringLiteral("SELECT length(Image) FROM ClothImage WHERE ClothKey=?"),
                             {garmentKey})
        .toLongLong();
}

std::optional<GarmentImage> PictureStore::ReadCopy(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement st(connection,
                          QStringLiteral("SELECT Image, CutOut FROM ClothImage WHERE ClothKey=?"));
    st.bind(1, garmentKey);
    // No ClothImage row means no copy at all, which is different from a copy whose size cannot be
    // read.
    if (!st.step())
        return std::nullopt;
    GarmentImage copy;
    copy.bytes = st.column(0).toByteArray();
    copy.cutOut = st.column(1).toInt() != 0;
    QBuffer buffer(&copy.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // QImageReader takes the size from the header without decoding the pixels. An unrecognised
    // format gives an invalid size, stored as 0 by 0, which the preview treats as unreadable.
    const QSize size = reader.size();
    copy.width = size.isValid() ? size.width() : 0;
    copy.height = size.isValid() ? size.height() : 0;
    return copy;
}
