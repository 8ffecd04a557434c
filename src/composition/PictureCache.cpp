#include "composition/PictureCache.h"

#include "composition/PictureCopies.h"
#include "controls/ImageControl.h"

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

QImage DecodeAt(const QByteArray& bytes, const QSize& size) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The copy's stored size is that of its pixels as they are kept: upright already.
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
    return QByteArray::number(source.copyLength) + ' ' + QByteArray::number(source.sizes.copy.width()) + 'x' +
           QByteArray::number(source.sizes.copy.height()) + (source.sizes.cutOut ? " c " : " - ") +
           QByteArray::number(source.stored.size()) + ' ' + QByteArray::number(qHash(source.stored));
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

PictureCache::Need PictureCache::NeedOf(const Entry& entry, const PictureSource& source, const QSize& needed,
                                        QSize* decodeSize) const {
    // One decode at a time per garment; its result brings the next request.
    if (entry.decoding.isValid())
        return Need::Nothing;
    if (source.sizes.HasCopy() && !entry.copyFailed) {
        *decodeSize = DecodeSize(source.sizes.copy, needed);
        if (entry.best.fromCopy && Covers(entry.best.image.size(), *decodeSize))
            return Need::Nothing;
        return Need::Copy;
    }
    if (entry.storedFailed || (!entry.best.image.isNull() && !entry.best.fromCopy) ||
        source.stored.size() <= 2)
        return Need::Nothing;
    return Need::Stored;
}

QList<DecodedPicture> PictureCache::Pictures(const QList<Request>& requests) {
    QList<QPair<int, QSize>> copyOrders;
    for (const Request& request : requests) {
        if (request.source.garmentKey <= 0)
            continue;
        Entry& entry = EntryFor(request.source);
        QSize size;
        switch (NeedOf(entry, request.source, request.needed, &size)) {
        case Need::Stored:
            Start(request.source.garmentKey, entry, request.source.stored, false, QSize(1, 1));
            break;
        case Need::Copy:
            // Marked now, so the same garment twice in the set is decoded once.
            entry.decoding = size;
            copyOrders.append({request.source.garmentKey, size});
            break;
        case Need::Nothing:
            break;
        }
    }
    if (!copyOrders.isEmpty()) {
        QList<int> keys;
        for (const auto& order : copyOrders)
            keys.append(order.first);
        QHash<int, QByteArray> bytes;
        try {
            bytes = PictureCopies::Bytes(keys);
        } catch (...) {
            for (const auto& order : copyOrders)
                entries_[order.first].decoding = QSize();
            throw;
        }
        // A copy gone meanwhile fails to decode, and the stored picture takes its place.
        for (const auto& order : copyOrders)
            Start(order.first, entries_[order.first], bytes.value(order.first), true, order.second);
    }
    QList<DecodedPicture> pictures;
    for (const Request& request : requests) {
        DecodedPicture picture;
        if (request.source.garmentKey > 0) {
            const Entry entry = entries_.value(request.source.garmentKey);
            picture = entry.best;
            picture.failed = picture.image.isNull() && !entry.decoding.isValid() &&
                             (entry.storedFailed || request.source.stored.size() <= 2) &&
                             (entry.copyFailed || !request.source.sizes.HasCopy());
        }
        pictures.append(picture);
    }
    return pictures;
}

void PictureCache::Start(int garmentKey, Entry& entry, QByteArray bytes, bool fromCopy, const QSize& size) {
    entry.decoding = size;
    ++pending_;
    const quint64 generation = entry.generation;
    pool_.start([this, garmentKey, generation, bytes = std::move(bytes), fromCopy, size] {
        const QImage image =
            ForPainting(fromCopy ? DecodeAt(bytes, size) : ImageControl::DecodePicture(bytes));
        QMetaObject::invokeMethod(
            this,
            [this, garmentKey, generation, image, fromCopy, size] {
                Finished(garmentKey, generation, image, fromCopy, size);
            },
            Qt::QueuedConnection);
    });
}

void PictureCache::Finished(int garmentKey, quint64 generation, const QImage& image, bool fromCopy,
                            const QSize& size) {
    --pending_;
    const auto it = entries_.find(garmentKey);
    if (it == entries_.end() || it->generation != generation)
        return;
    Entry& entry = *it;
    entry.decoding = QSize();
    if (image.isNull()) {
        (fromCopy ? entry.copyFailed : entry.storedFailed) = true;
    } else if (fromCopy) {
        if (!entry.best.fromCopy || !Covers(entry.best.image.size(), size))
            entry.best = DecodedPicture{image, true};
    } else if (!entry.best.fromCopy) {
        entry.best = DecodedPicture{image, false};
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
    QList<QPair<quint64, int>> dropable;
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        if (kept_.contains(it.key()))
            continue;
        used += it->best.image.sizeInBytes();
        if (!it->decoding.isValid())
            dropable.append({it->lastUse, it.key()});
    }
    if (used <= kBudgetBytes)
        return;
    std::sort(dropable.begin(), dropable.end());
    for (const auto& [lastUse, key] : dropable) {
        if (used <= kBudgetBytes)
            break;
        used -= entries_.value(key).best.image.sizeInBytes();
        entries_.remove(key);
    }
}
