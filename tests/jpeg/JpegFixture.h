#pragma once
// Shared by the encoder tests and benchmarks: photo-like test pictures, a reader of the file's
// segments, decoding by independent decoders and picture comparison.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace jpegtest {

// A deterministic photo-like picture: sky gradient, textured ground under a wavy horizon, shaded
// shapes with soft edges, fine texture and sensor noise.
QImage SyntheticPhoto(int width, int height, quint32 seed = 1);
// Uniform noise in every channel.
QImage NoisePicture(int width, int height, quint32 seed = 1);

struct Segment {
    int marker = 0;     // second byte of the marker (0xD8 for SOI, ...)
    QByteArray payload; // the bytes after the length field (empty for SOI and EOI)
};
struct JpegFile {
    QList<Segment> segments; // in file order, SOI to EOI
    QByteArray scanData;     // the entropy-coded bytes after SOS
    QString error;           // empty when the structure is sound
};
JpegFile ParseJpeg(const QByteArray& bytes);
QList<int> Markers(const JpegFile& file);
// True when every FF in the coded data is followed by 00.
bool StuffingSound(const QByteArray& scanData);

// Decoded with Qt's reader, or with djpeg (null image when the decoder fails or is missing).
QImage DecodeWithQt(const QString& path);
QImage DecodeWithDjpeg(const QString& path);
// Encoded with cjpeg at the given quality (0: not given), 2x2 sampling, optimised tables and the
// float DCT; `qtables` names a file of quantisation tables in cjpeg's format.
bool EncodeWithCjpeg(const QImage& picture, int quality, const QString& path, const QString& qtables = {});

// Peak signal-to-noise ratio over R, G and B, in dB (infinity when identical; -1 on a size mismatch).
double Psnr(const QImage& a, const QImage& b);
// Largest difference in any channel of any pixel.
int MaxDifference(const QImage& a, const QImage& b);

} // namespace jpegtest
