#include "composition/PictureCache.h"

#include "composition/PictureStore.h"
#include "controls/ImageControl.h"
#include "storage/DataAccess.h"

#include <QBuffer>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

bool Covers(const QSize& have, const QSize& want) {
    return have.width() >= want.width() && have.height() >= want.height();
}

// The size a copy of full pixels is decoded at for a need of needed pixels: the smallest of the
// decoder's reductions (eighths of the full size) that covers the need, so that a JPEG is reduced
// while it is decoded and nothing is scaled afterwards.
QSize DecodeSize(const QSize& full, const QSize& needed) {
    const double ratio = std::max(double(std::max(needed.width(), 1)) / full.width(),
                                  double(std::max(needed.height(), 1)) / full.height());
    const int eighths = std::clamp(int(std::ceil(8 * ratio - 1e-9)), 1, 8);
    if (eighths == 8)
        return full;
    return QSize(int(std::ceil(full.width() * eighths / 8.0)), int(std::ceil(full.height() * eighths / 8.0)));
}

// The size the copy is decoded at for a frame.
QSize CopyDecodeSize(const PictureSizes& sizes, const QSize& framePixels, PictureMode mode) {
    return DecodeSize(sizes.copy, PicturePixelsNeeded(framePixels, sizes, mode));
}

QImage DecodeAt(const QByteArray& bytes, const QSize& size) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The copy is kept upright: its pixels are taken as they are.
    reader.setAutoTransform(false);
    if (reader.size() != size)
        reader.setScaledSize(size);
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

// A format the painter draws without converting it first.
QImage ForPainting(QImage image) {
    if (!image.isNull())
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QByteArray SignatureOf(const PictureSource& source) {
    return QByteArray::number(source.copyLength) + ' ' + QByteArray::number(source.stored.size()) + ' ' +
           QByteArray::number(qHash(source.stored));
}

} // namespace

QImage DecodeCopy(const QByteArray& bytes, const QSize& full, const QSize& needed) {
    return ForPainting(DecodeAt(bytes, needed.isValid() ? DecodeSize(full, needed) : full));
}

PictureCache::PictureCache(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

PictureCache::~PictureCache() {
    pool_.waitForDone();
}

PictureCache::Entry& PictureCache::EntryFor(const PictureSource& source) {
    const QByteArray signature = SignatureOf(source);
    Entry& entry = entries_[source.garmentKey];
    if (entry.signature != signature) {
        // Another picture than the one decoded before: start afresh.
        entry = Entry();
        entry.signature = signature;
        entry.generation = ++generations_;
    }
    entry.lastUse = ++clock_;
    return entry;
}

PictureCache::Need PictureCache::NeedOf(const Entry& entry, const Request& request) const {
    // One decode at a time per garment; its result brings the next request.
    if (entry.decoding)
        return Need::Nothing;
    const PictureSource& source = request.source;
    if (source.HasCopy() && !entry.copyFailed) {
        const bool fromCopy = entry.best.sizes.HasCopy();
        if (fromCopy && Covers(entry.best.image.size(),
                               CopyDecodeSize(entry.copySizes, request.framePixels, request.mode)))
            return Need::Nothing;
        return Need::Copy;
    }
    if (entry.storedFailed || !entry.best.image.isNull() || source.stored.size() <= 2)
        return Need::Nothing;
    return Need::Stored;
}

QList<DecodedPicture> PictureCache::Pictures(const QList<Request>& requests) {
    QList<DecodedPicture> pictures;
    for (const Request& request : requests) {
        if (request.source.garmentKey <= 0) {
            pictures.append(DecodedPicture());
            continue;
        }
        Entry& entry = EntryFor(request.source);
        switch (NeedOf(entry, request)) {
        case Need::Stored:
            StartStored(request.source, entry);
            break;
        case Need::Copy:
            StartCopy(request, entry);
            break;
        case Need::Nothing:
            break;
        }
        DecodedPicture picture = entry.best;
        picture.failed = Failed(entry, request.source);
        pictures.append(picture);
    }
    return pictures;
}

bool PictureCache::Failed(const Entry& entry, const PictureSource& source) const {
    return entry.best.image.isNull() && !entry.decoding &&
           (entry.storedFailed || source.stored.size() <= 2) && (entry.copyFailed || !source.HasCopy());
}

void PictureCache::StartStored(const PictureSource& source, Entry& entry) {
    entry.decoding = true;
    Queue([this, key = source.garmentKey, generation = entry.generation, bytes = source.stored,
           sizes = source.Sizes()] {
        const QImage image = ForPainting(ImageControl::DecodePicture(bytes));
        QMetaObject::invokeMethod(
            this, [this, key, generation, image, sizes] { Finished(key, generation, image, sizes, false); },
            Qt::QueuedConnection);
    });
}

void PictureCache::StartCopy(const Request& request, Entry& entry) {
    entry.decoding = true;
    Queue([this, key = request.source.garmentKey, generation = entry.generation,
           connection = StandardConnectionString(), sizes = request.source.Sizes(),
           framePixels = request.framePixels, mode = request.mode]() mutable {
        QImage image;
        try {
            if (const std::optional<GarmentImage> copy = PictureStore::ReadCopy(connection, key)) {
                sizes.copy = QSize(copy->width, copy->height);
                sizes.cutOut = copy->cutOut;
                if (sizes.HasCopy())
                    image = ForPainting(DecodeAt(copy->bytes, CopyDecodeSize(sizes, framePixels, mode)));
            }
        } catch (...) {
            // Unreadable now (the file locked or replaced): the stored picture stands in.
        }
        QMetaObject::invokeMethod(
            this, [this, key, generation, image, sizes] { Finished(key, generation, image, sizes, true); },
            Qt::QueuedConnection);
    });
}

void PictureCache::Queue(std::function<void()> job) {
    ++pending_;
    // The workers start once the user-interface thread has finished what it is doing (showing a
    // set), so they do not take the processor from it meanwhile.
    if (queued_.empty())
        QMetaObject::invokeMethod(this, &PictureCache::Launch, Qt::QueuedConnection);
    queued_.push_back(std::move(job));
}

void PictureCache::Launch() {
    for (std::function<void()>& job : queued_)
        pool_.start(std::move(job));
    queued_.clear();
}

void PictureCache::Finished(int garmentKey, quint64 generation, const QImage& image,
                            const PictureSizes& sizes, bool fromCopy) {
    --pending_;
    const auto it = entries_.find(garmentKey);
    if (it == entries_.end() || it->generation != generation)
        return;
    Entry& entry = *it;
    entry.decoding = false;
    if (image.isNull()) {
        (fromCopy ? entry.copyFailed : entry.storedFailed) = true;
    } else if (fromCopy) {
        entry.copySizes = sizes;
        if (!entry.best.sizes.HasCopy() || !Covers(entry.best.image.size(), image.size()))
            entry.best = DecodedPicture{image, sizes, false};
    } else if (!entry.best.sizes.HasCopy()) {
        entry.best = DecodedPicture{image, sizes, false};
    }
    Trim();
    emit Ready(garmentKey);
}

void PictureCache::Keep(const QSet<int>& garmentKeys) {
    kept_ = garmentKeys;
    Trim();
}

void PictureCache::Clear() {
    entries_.clear();
}

void PictureCache::Trim() {
    qsizetype used = 0;
    QList<QPair<quint64, int>> droppable;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (kept_.contains(it.key()))
            continue;
        used += it->best.image.sizeInBytes();
        if (!it->decoding)
            droppable.append({it->lastUse, it.key()});
    }
    if (used <= kBudgetBytes)
        return;
    std::sort(droppable.begin(), droppable.end());
    for (const auto& [lastUse, key] : droppable) {
        if (used <= kBudgetBytes)
            break;
        used -= entries_.value(key).best.image.sizeInBytes();
        entries_.remove(key);
    }
}
