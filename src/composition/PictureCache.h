#pragma once
// The decoded pictures of the canvas, by garment. A picture is decoded at the size its frame
// needs (a JPEG copy through the decoder's own reduction, so a small frame never costs a whole
// photo), on worker threads, so that showing a set never waits for its photos: each frame shows
// its picture as soon as it is ready (signal Ready). What was decoded is kept: a resize within the
// decoded size, a repaint, a change of mode and a return to a recently shown set decode nothing.
// The pictures of the shown set are always kept; others are dropped, least recently used first,
// beyond a memory budget.
//
// Only decoding runs on the workers; the database is read on the calling thread.
#include "composition/PictureLayout.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

// A garment's pictures as read with its set: the stored picture's bytes and what is known of its
// copy.
struct PictureSource {
    int garmentKey = 0;
    QByteArray stored;     // the bytes of the stored picture (Cloth.Photo)
    PictureSizes sizes;    // the copy's size is valid when the garment has one
    qint64 copyLength = 0; // the copy's length in bytes
};

struct DecodedPicture {
    QImage image;          // null while nothing is decoded
    bool fromCopy = false; // the copy; else the stored picture
    bool failed = false;   // no picture of the garment can be decoded
};

// Decodes a copy of full pixels at the smallest of the decoder's reductions that covers needed
// pixels (the whole copy when needed is invalid), in a format the painter draws as it is; a null
// image when the bytes are not a picture. Safe on any thread.
QImage DecodeCopy(const QByteArray& bytes, const QSize& full, const QSize& needed = QSize());

class PictureCache : public QObject {
    Q_OBJECT
public:
    explicit PictureCache(QObject* parent = nullptr);
    ~PictureCache() override;

    struct Request {
        PictureSource source;
        QSize needed; // pixels of the picture as drawn
    };
    // The best pictures decoded so far, one per request (null images where none is). Where one
    // falls short of its need, a decode at a sufficient size starts; the bytes of the copies that
    // must be decoded are read in one go. Throws AppError when the database refuses.
    QList<DecodedPicture> Pictures(const QList<Request>& requests);

    // The garments whose pictures stay whatever the budget (the shown set).
    void Keep(const QSet<int>& garmentKeys);
    // Decodes started and not yet delivered.
    int Pending() const { return pending_; }
    // Forgets every decoded picture (running decodes are still delivered, then dropped).
    void Clear();

    // Memory the decoded pictures may take beyond those kept, bytes.
    static constexpr qsizetype kBudgetBytes = 96 * 1024 * 1024;

signals:
    // A decode for the garment finished (its picture may still be missing when it failed).
    void Ready(int garmentKey);

private:
    struct Entry {
        QByteArray signature;
        quint64 generation = 0;
        DecodedPicture best;
        QSize decoding; // size being decoded; invalid when none runs
        bool copyFailed = false;
        bool storedFailed = false;
        quint64 lastUse = 0;
    };
    enum class Need { Nothing, Stored, Copy };

    Entry& EntryFor(const PictureSource& source);
    Need NeedOf(const Entry& entry, const PictureSource& source, const QSize& needed,
                QSize* decodeSize) const;
    void Start(int garmentKey, Entry& entry, QByteArray bytes, bool fromCopy, const QSize& size);
    void Finished(int garmentKey, quint64 generation, const QImage& image, bool fromCopy, const QSize& size);
    void Trim();

    QHash<int, Entry> entries_;
    QSet<int> kept_;
    quint64 clock_ = 0;
    quint64 generations_ = 0;
    int pending_ = 0;
    QThreadPool pool_;
};
