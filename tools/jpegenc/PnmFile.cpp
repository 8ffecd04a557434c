/*
 * Maps a binary PGM or PPM file read-only and exposes its 8-bit rows in place as a RowSurface. The
 * constructor maps the file and checks the magic bytes, ParseHeader finds the size and where the
 * rows start, and Surface wraps those rows, giving pages back as the encoder moves down. A file
 * that is not P5/P6 or cannot be mapped leaves IsPnm() false; a P5/P6 file with a bad size or too
 * few bytes keeps IsPnm() true and sets Error().
 */
#include "PnmFile.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

PnmFile::PnmFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat info {};
    // Only regular files longer than the two magic bytes are mapped, so the reads of data_[0] and
    // data_[1] stay inside the mapping; otherwise data_ stays null and IsPnm() false.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 2) {
        size_ = static_cast<std::size_t>(info.st_size);
        void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED)
            data_ = static_cast<const std::uint8_t*>(mapped);
    }
    close(fd);
    if (data_ != nullptr && data_[0] == 'P' && (data_[1] == '5' || data_[1] == '6')) {
        channels_ = data_[1] == '5' ? 1 : 3;
        isPnm_ = ParseHeader();
    }
}

PnmFile::~PnmFile() {
    if (data_ != nullptr)
        munmap(const_cast<std::uint8_t*>(data_), size_);
}

// "P6", then width, height and the largest sample as decimal numbers between white space and
// comments, then one white-space byte and the rows. False for files this reader leaves to others
// (samples above 255 or scaled to a smaller largest sample).
bool PnmFile::ParseHeader() {
    std::size_t at = 2;
    long values[3] = {0, 0, 0};
    for (long& value : values) {
        while (at < size_ && (std::isspace(data_[at]) || data_[at] == '#')) {
            if (data_[at] == '#')
                while (at < size_ && data_[at] != '\n')
                    ++at;
            else
                ++at;
        }
        if (at >= size_ || !std::isdigit(data_[at]))
            return false;
        for (; at < size_ && std::isdigit(data_[at]) && value <= 1000000; ++at)
            value = value * 10 + (data_[at] - '0');
    }
    if (at >= size_ || !std::isspace(data_[at]) || values[2] != 255)
        return false;
    rasterAt_ = at + 1;
    width_ = static_cast<int>(values[0]);
    height_ = static_cast<int>(values[1]);
    if (width_ < 1 || height_ < 1 || values[0] > 1000000 || values[1] > 1000000)
        error_ = "bad size";
    else if ((size_ - rasterAt_) / static_cast<std::size_t>(width_ * channels_) < static_cast<std::size_t>(height_))
        error_ = "the file ends before its last row";
    return true;
}

std::unique_ptr<RowSurface> PnmFile::Surface() const {
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(width_) * channels_;
    // Rows already converted leave the process's memory (the file's pages stay cached).
    const auto done = [this, stride](int row) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds down to a page boundary: with 4096-byte pages, rasterAt_ 15 and a stride of 3000,
        // row 3 gives 9015 and releases up to 8192; released_ counts from the start of the
        // mapping, header included.
        const std::size_t end = (rasterAt_ + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride)) / page * page;
        if (end > released_) {
            madvise(const_cast<std::uint8_t*>(data_) + released_, end - released_, MADV_DONTNEED);
            released_ = end;
        }
    };
    return std::make_unique<RowSurface>(data_ + rasterAt_, stride, width_, height_,
                                        channels_ == 1 ? RowFormat::Grey8 : RowFormat::Rgb24, done);
}
