// PNG files of 8-bit RGB rows, encoded by libpng into memory.
#pragma once

#include <cstdint>
#include <png.h>
#include <string>

class PngEncoder {
public:
    PngEncoder();
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // Each returns false once libpng has failed (out of memory); the encoder is then done.
    bool start(uint32_t width, uint32_t height);
    bool writeRow(const uint8_t* rgb);
    bool finish();

    // The encoded file, once finished.
    std::string bytes;

private:
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool failed = false;

    static void append(png_structp png, png_bytep data, png_size_t length);
    static void flush(png_structp) {}
};
