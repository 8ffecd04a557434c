#include "catalogue/GarmentImageStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

std::optional<GarmentImage> GarmentImageStore::Load(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement st(connection,
                          QStringLiteral("SELECT Image, Width, Height, CutOut FROM ClothImage WHERE ClothKey=?"));
    st.bind(1, garmentKey);
    if (!st.step())
        return std::nullopt;
    GarmentImage image;
    image.bytes = st.column(0).toByteArray();
    image.width = st.column(1).toInt();
    image.height = st.column(2).toInt();
    image.cutOut = st.column(3).toInt() != 0;
    if (image.bytes.isEmpty())
        return std::nullopt;
    return image;
}

void GarmentImageStore::Save(int garmentKey, const GarmentImage& image) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::RunBound(connection,
                      QStringLiteral("INSERT INTO ClothImage (ClothKey, Image, Width, Height, CutOut) "
                                     "VALUES (?, ?, ?, ?, ?) ON CONFLICT(ClothKey) DO UPDATE SET "
                                     "Image=excluded.Image, Width=excluded.Width, Height=excluded.Height, "
                                     "CutOut=excluded.CutOut"),
                      {garmentKey, image.bytes, image.width, image.height, image.cutOut ? 1 : 0});
}

void GarmentImageStore::Remove(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImage WHERE ClothKey=?"), {garmentKey});
}
