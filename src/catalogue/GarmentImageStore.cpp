/*
 * Reads and writes a garment's picture and the photo its cut-out was made from, one row per
 * garment in each of two tables, through the pooled standard connection. Saves are upserts keyed
 * on ClothKey, so saving again replaces the row rather than adding one. The three-argument Save
 * and Remove change both tables in one transaction, so the picture and its original change
 * together. Loads go through one reader that expects Image, Width, Height and CutOut in that
 * order.
 */
#include "catalogue/GarmentImageStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

namespace {

// ON CONFLICT(ClothKey) turns a second save for the same garment into an update of its existing
// row.
const QString kSaveImage =
    QStringLiteral("INSERT INTO ClothImage (ClothKey, Image, Width, Height, CutOut) "
                   "VALUES (?, ?, ?, ?, ?) ON CONFLICT(ClothKey) DO UPDATE SET "
                   "Image=excluded.Image, Width=excluded.Width, Height=excluded.Height, "
                   "CutOut=excluded.CutOut");

void SaveImage(const storage::Connection& connection, int garmentKey, const GarmentImage& image) {
    // CutOut is stored as 1 or 0.
    storage::RunBound(connection, kSaveImage,
                      {garmentKey, image.bytes, image.width, image.height, image.cutOut ? 1 : 0});
}

// One picture row: Image, Width, Height and CutOut, in that order.
std::optional<GarmentImage> ReadImage(const QString& sql, int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement st(connection, sql);
    st.bind(1, garmentKey);
    // No row for the garment gives nullopt.
    if (!st.step())
        return std::nullopt;
    GarmentImage image;
    image.bytes = st.column(0).toByteArray();
    image.width = st.column(1).toInt();
    image.height = st.column(2).toInt();
    image.cutOut = st.column(3).toInt() != 0;
    // A row whose image bytes are empty is treated as no picture.
    if (image.bytes.isEmpty())
        return std::nullopt;
    return image;
}

} // namespace

std::optional<GarmentImage> GarmentImageStore::Load(int garmentKey) {
    return ReadImage(QStringLiteral("SELECT Image, Width, Height, CutOut FROM ClothImage WHERE ClothKey=?"),
                     garmentKey);
}

void GarmentImageStore::Save(int garmentKey, const GarmentImage& image) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    SaveImage(connection, garmentKey, image);
}

void GarmentImageStore::Save(int garmentKey, const GarmentImage& image,
                             const std::optional<GarmentImage>& original) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // Both writes are made inside this transaction and take effect together at commit.
    storage::Transaction transaction(connection);
    SaveImage(connection, garmentKey, image);
    // Without an original, any kept one is deleted, so a picture that is no longer a cut-out has
    // no stale original.
    if (original) {
        storage::RunBound(connection,
                          QStringLiteral("INSERT INTO ClothImageOriginal (ClothKey, Image, Width, Height) "
                                         "VALUES (?, ?, ?, ?) ON CONFLICT(ClothKey) DO UPDATE SET "
                                         "Image=excluded.Image, Width=excluded.Width, Height=excluded.Height"),
                          {garmentKey, original->bytes, original->width, original->height});
    } else {
        storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImageOriginal WHERE ClothKey=?"),
                          {garmentKey});
    }
    transaction.commit();
}

void GarmentImageStore::Remove(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImage WHERE ClothKey=?"), {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImageOriginal WHERE ClothKey=?"),
                      {garmentKey});
    transaction.commit();
}

std::optional<GarmentImage> GarmentImageStore::LoadOriginal(int garmentKey) {
    // The constant 0 fills the fourth column that ReadImage expects, so an original always reads
    // as not cut out.
    return ReadImage(
        QStringLiteral("SELECT Image, Width, Height, 0 FROM ClothImageOriginal WHERE ClothKey=?"), garmentKey);
}
