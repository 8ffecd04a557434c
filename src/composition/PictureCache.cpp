#include "composition/PictureCache.h"

#include "composition/PictureStore.h"
#include "controls/ImageControl.h"
#include "platform/AppError.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>
#include <QTimer>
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

// The size the stored picture is decoded at for a frame; invalid (the whole picture) when its size
// is not known.
QSize StoredDecodeSize(const PictureSizes& sizes, const QSize& framePixels, PictureMode mode) {
    if (!sizes.stored.isValid() || sizes.stored.isEmpty())
        return QSize();
    return DecodeSize(sizes.stored, PicturePixelsNeeded(framePixels, sizes.WithoutCopy(), mode));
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
    if (entry.storedFailed || source.stored.size() <= 2)
        return Need::Nothing;
    if (!entry.best.image.isNull()) {
        // The stored picture too is decoded as large as its frame needs, and again when a frame
        // needs more (sizes compared as asked for, so that rounding never asks twice).
        if (entry.best.sizes.HasCopy() || !entry.storedAsked.isValid())
            return Need::Nothing;
        if (Covers(entry.storedAsked, StoredDecodeSize(source.Sizes(), request.framePixels, request.mode)))
            return Need::Nothing;
    }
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
            StartStored(request, entry);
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

void PictureCache::StartStored(const Request& request, Entry& entry) {
    const PictureSource& source = request.source;
    entry.decoding = true;
    const QSize asked = StoredDecodeSize(source.Sizes(), request.framePixels, request.mode);
    Queue([this, key = source.garmentKey, generation = entry.generation, bytes = source.stored,
           sizes = source.Sizes(), asked] {
        // Never larger than a picture is held at, however large the frame.
        const QImage image = ForPainting(
            asked.isValid() ? ImageControl::ReadPictureData(bytes, std::min(std::max(asked.width(), asked.height()),
                                                                             ImageControl::MaxPicturePixels))
                            : ImageControl::DecodePicture(bytes));
        QMetaObject::invokeMethod(
            this,
            [this, key, generation, image, sizes, asked] { Finished(key, generation, image, sizes, false, asked); },
            Qt::QueuedConnection);
    });
}

void PictureCache::StartCopy(const Request& request, Entry& entry) {
    entry.decoding = true;
    ++pending_;
    ScheduleLaunch();
    copyOrders_.push_back(CopyOrder{request.source.garmentKey, entry.generation, request.source.Sizes(),
                                    request.framePixels, request.mode});
}

void PictureCache::Queue(std::function<void()> job) {
    ++pending_;
    ScheduleLaunch();
    decodes_.push_back(std::move(job));
}

void PictureCache::ScheduleLaunch() {
    // Work starts once the user-interface thread has finished what it is doing (showing a set),
    // so that the workers do not take the processor from it meanwhile.
    // A timer rather than a posted call: the event loop serves what waits (painting, the mouse)
    // before the next turn.
    if (!launchScheduled_)
        QTimer::singleShot(0, this, &PictureCache::Launch);
    launchScheduled_ = true;
}

void PictureCache::Launch() {
    launchScheduled_ = false;
    for (std::function<void()>& job : decodes_)
        pool_.start(std::move(job));
    decodes_.clear();
    // Copies are read here, on the user-interface thread like every database access, a few at a
    // time, so that painting and the mouse are served between them; the workers decode them.
    QElapsedTimer slice;
    slice.start();
    while (!copyOrders_.empty() && slice.elapsed() < kReadSliceMs) {
        const CopyOrder order = copyOrders_.front();
        copyOrders_.pop_front();
        ReadAndDecode(order);
    }
    if (!copyOrders_.empty())
        ScheduleLaunch();
}

void PictureCache::ReadAndDecode(CopyOrder order) {
    const auto it = entries_.constFind(order.garmentKey);
    if (it == entries_.cend() || it->generation != order.generation) {
        --pending_; // forgotten meanwhile
        return;
    }
    std::optional<GarmentImage> copy;
    try {
        copy = PictureStore::ReadCopy(order.garmentKey);
    } catch (const AppError&) {
        // Unreadable now (the file locked, say): the stored picture stands in.
    }
    if (!copy || copy->width <= 0 || copy->height <= 0) {
        Finished(order.garmentKey, order.generation, QImage(), order.sizes, true);
        return;
    }
    order.sizes.copy = QSize(copy->width, copy->height);
    order.sizes.cutOut = copy->cutOut;
    pool_.start([this, order, bytes = std::move(copy->bytes)] {
        const QImage image =
            ForPainting(DecodeAt(bytes, CopyDecodeSize(order.sizes, order.framePixels, order.mode)));
        QMetaObject::invokeMethod(
            this,
            [this, order, image] { Finished(order.garmentKey, order.generation, image, order.sizes, true); },
            Qt::QueuedConnection);
    });
}

void PictureCache::Finished(int garmentKey, quint64 generation, const QImage& image,
                            const PictureSizes& sizes, bool fromCopy, const QSize& storedAsked) {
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
        entry.storedAsked = storedAsked;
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
