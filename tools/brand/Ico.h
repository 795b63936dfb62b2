// Reading .ico files: every image with the size and colour depth that an icon group entry describes.
#pragma once

#include <cstdint>
#include <vector>

#include "Bytes.h"
#include "Result.h"

namespace brand {

struct IconImage {
    uint32_t width = 0;   // pixels, 1..256
    uint32_t height = 0;  // pixels, 1..256
    uint16_t bitCount = 0;
    uint8_t colorCount = 0;  // palette entries for fewer than 8 bits per pixel, else 0
    bool png = false;
    Bytes data;  // the image as an RT_ICON resource holds it: a DIB or a PNG file
};

struct IconFile {
    std::vector<IconImage> images;  // in the file's order
};

// The most images one icon file may hold, and the most bytes they may
// hold together (images may share bytes of the file).
constexpr size_t kMaxIconImages = 256;
constexpr uint64_t kMaxIconImageBytes = 16u << 20;

// Every image is checked: a PNG by its chunk structure and checksums, a DIB
// by its header and the size of its pixels and mask.
Result<IconFile> ReadIco(ByteView file);

// The 14-byte GRPICONDIRENTRY fields of an image: width and height as bytes
// (0 for 256).
uint8_t GroupDimension(uint32_t pixels);

}  // namespace brand
