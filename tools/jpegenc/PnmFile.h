#pragma once
// Binary PGM (P5) and PPM (P6) files of 8-bit samples, mapped into memory and read in place.
#include "RowSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class PnmFile {
public:
    // Maps `path` when it is a binary PGM or PPM with samples up to 255; IsPnm() tells whether it
    // is one, Error() what is wrong with it when it is one but cannot be read.
    explicit PnmFile(const std::string& path);
    ~PnmFile();
    PnmFile(const PnmFile&) = delete;
    PnmFile& operator=(const PnmFile&) = delete;

    bool IsPnm() const { return isPnm_; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The rows as a surface, which gives back the pages of the rows it has converted.
    std::unique_ptr<RowSurface> Surface() const;

private:
    bool ParseHeader();

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool isPnm_ = false;
    std::string error_;
    int width_ = 0, height_ = 0, channels_ = 0;
    std::size_t rasterAt_ = 0;
    mutable std::size_t released_ = 0; // bytes from the start given back, whole pages
};
