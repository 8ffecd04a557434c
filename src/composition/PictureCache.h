#pragma once
// The decoded pictures of the canvas, by garment. A picture (the stored one or the copy) is
// decoded on worker threads at the size its frame needs, a JPEG reduced by the decoder itself, so
// a small frame never costs a whole photo; showing a set never waits for its photos: each frame
// shows its picture as soon as it is ready (signal Ready). What was decoded is kept: a resize
// within the decoded size, a repaint, a change of mode and a return to a recently shown set decode
// nothing.
// The pictures of the shown set are always kept; others are dropped, least recently used first,
// beyond a memory budget.
//
// The copies are read from the database on the user-interface thread, as every database access
// is, after the set is shown and a few at a time between other events; only decoding runs on the
// workers.
#include "composition/PictureLayout.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <vector>

// A garment's pictures as known when its set is read: the stored picture's bytes and size, and
// whether it has a copy.
struct PictureSource {
    int garmentKey = 0;
    QByteArray stored;     // the bytes of the stored picture (Cloth.Photo)
    QSize storedSize;      // upright; invalid when the stored picture cannot be read
    qint64 copyLength = 0; // the copy's length in bytes; 0 when the garment has none

    bool HasCopy() const { return copyLength > 0; }
    // The sizes known before anything is decoded.
    PictureSizes Sizes() const { return PictureSizes{storedSize, QSize(), false}; }
};

struct DecodedPicture {
    QImage image;        // null while nothing is decoded
    PictureSizes sizes;  // what image is drawn by: with the copy's size and cut-out when it is the copy
    bool failed = false; // no picture of the garment can be decoded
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
        QSize framePixels; // the frame's size on the device
        PictureMode mode = PictureMode::FillFrame;
    };
    // The best pictures decoded so far, one per request (null images where none is). Where one
    // falls short of its frame, a read and decode at a sufficient size starts.
    QList<DecodedPicture> Pictures(const QList<Request>& requests);

    // The garments whose pictures stay whatever the budget (the shown set).
    void Keep(const QSet<int>& garmentKeys);
    // Reads and decodes started and not yet delivered.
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
        PictureSizes copySizes; // the copy's, once one was read
        bool decoding = false;
        bool copyFailed = false;
        bool storedFailed = false;
        // The size the stored picture in best was decoded for (invalid: whole).
        QSize storedAsked;
        quint64 lastUse = 0;
    };
    enum class Need { Nothing, Stored, Copy };

    Entry& EntryFor(const PictureSource& source);
    Need NeedOf(const Entry& entry, const Request& request) const;
    void StartStored(const Request& request, Entry& entry);
    void StartCopy(const Request& request, Entry& entry);
    struct CopyOrder {
        int garmentKey = 0;
        quint64 generation = 0;
        PictureSizes sizes;
        QSize framePixels;
        PictureMode mode = PictureMode::FillFrame;
    };
    void Queue(std::function<void()> job);
    void ScheduleLaunch();
    void Launch();
    void ReadAndDecode(CopyOrder order);
    // A decode delivered; storedAsked is the size a stored picture's decode was asked for.
    void Finished(int garmentKey, quint64 generation, const QImage& image, const PictureSizes& sizes,
                  bool fromCopy, const QSize& storedAsked = QSize());
    bool Failed(const Entry& entry, const PictureSource& source) const;
    void Trim();

    QHash<int, Entry> entries_;
    QSet<int> kept_;
    quint64 clock_ = 0;
    quint64 generations_ = 0;
    int pending_ = 0;
    std::vector<std::function<void()>> decodes_;
    std::deque<CopyOrder> copyOrders_;
    bool launchScheduled_ = false;
    // How long one turn of reading copies may hold the user-interface thread.
    static constexpr int kReadSliceMs = 2;
    QThreadPool pool_;
};
