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

    // Each returns false once libpng has failed; the encoder is then done and `failure` says
    // why. libpng's own texts, in English, are never printed.
    bool start(uint32_t width, uint32_t height);
    bool writeRow(const uint8_t* rgb);
    bool finish();

    // The encoded file, once finished.
    std::string bytes;
    // Why encoding failed, in French (UTF-8); null while it has not. A fixed text: libpng's
    // error handler must not allocate nor throw.
    const char* failure = nullptr;

private:
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool failed = false;

    static void append(png_structp png, png_bytep data, png_size_t length);
    static void flush(png_structp) {}
    [[noreturn]] static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp png, png_const_charp message);
};

// libpng's error text said in French.
const char* frenchPngFailure(const char* libpngMessage);
