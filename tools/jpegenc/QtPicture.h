#pragma once
// The entry point of jpegenc's Qt picture reader module ("jpegenc-qt.so" beside jpegenc).
#include "jpeg/DrawingSurface.h"

#include <string>

// Reads the picture at `path` (any format Qt reads, turned upright) as a surface the caller
// deletes, with its size; null with a reason in `error` when it cannot be read.
extern "C" jpeg::DrawingSurface* JpegencReadPicture(const char* path, int* width, int* height, std::string* error);
using JpegencReadPictureFunction = decltype(&JpegencReadPicture);

inline constexpr char kQtPictureModule[] = "jpegenc-qt.so";
inline constexpr char kQtPictureEntry[] = "JpegencReadPicture";
