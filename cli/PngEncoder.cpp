#include "PngEncoder.h"

#include <csetjmp>
#include <new>

// libpng reports errors by jumping back to the setjmp of the call in progress; the methods
// below hold nothing that needs destroying across such a jump.

PngEncoder::PngEncoder() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png != nullptr)
        info = png_create_info_struct(png);
    failed = png == nullptr || info == nullptr;
    if (!failed)
        png_set_write_fn(png, this, &PngEncoder::append, &PngEncoder::flush);
}

PngEncoder::~PngEncoder() {
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
}

void PngEncoder::append(png_structp png, png_bytep data, png_size_t length) {
    PngEncoder* self = static_cast<PngEncoder*>(png_get_io_ptr(png));
    try {
        self->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

bool PngEncoder::start(uint32_t width, uint32_t height) {
    if (failed || setjmp(png_jmpbuf(png)))
        return !(failed = true);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

bool PngEncoder::writeRow(const uint8_t* rgb) {
    if (failed || setjmp(png_jmpbuf(png)))
        return !(failed = true);
    png_write_row(png, const_cast<png_bytep>(rgb));
    return true;
}

bool PngEncoder::finish() {
    if (failed || setjmp(png_jmpbuf(png)))
        return !(failed = true);
    png_write_end(png, info);
    return true;
}
