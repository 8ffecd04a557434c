#pragma once
// The entry points of jpegenc's Qt picture reader module ("jpegenc-qt.so" beside jpegenc). Only C
// types cross between them: jpegenc carries its own C++ runtime, the module Qt's.
#include "jpeg/DrawingSurface.h"

#include <cstddef>

// Reads the picture at `path` (any format Qt reads, turned upright) as a surface, with its size;
// null with a reason in `error` when it cannot be read. JpegencFreePicture deletes the surface.
extern "C" jpeg::DrawingSurface* JpegencReadPicture(const char* path, int* width, int* height, char* error,
                                                    std::size_t errorSize);
extern "C" void JpegencFreePicture(jpeg::DrawingSurface* picture);
using JpegencReadPictureFunction = decltype(&JpegencReadPicture);
using JpegencFreePictureFunction = decltype(&JpegencFreePicture);

inline constexpr char kQtPictureModule[] = "jpegenc-qt.so";
inline constexpr char kQtPictureRead[] = "JpegencReadPicture";
inline constexpr char kQtPictureFree[] = "JpegencFreePicture";
