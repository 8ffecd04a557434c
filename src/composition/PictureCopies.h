#pragma once
// The garments' high-resolution copies (table ClothImage) as the canvas and the preview read them:
// what is known of the copies of a whole set in one query, without their bytes, and then the
// bytes of those that must be decoded. Every routine throws AppError when the database refuses.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>

struct CopyInfo {
    QSize size;          // pixels, as stored with the copy
    bool cutOut = false; // PNG with a transparent background
    qint64 length = 0;   // bytes: with the size, tells a replaced copy from the one decoded before
};

class PictureCopies {
public:
    // The copies of the garments of the set, by garment key; garments without one are absent.
    static QHash<int, CopyInfo> OfSet(int setKey);
    // The copy of one garment; size invalid when it has none.
    static CopyInfo OfGarment(int garmentKey);
    // The bytes of the copies of these garments, by garment key.
    static QHash<int, QByteArray> Bytes(const QList<int>& garmentKeys);
};
