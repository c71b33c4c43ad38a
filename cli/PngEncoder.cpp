#include "PngEncoder.h"

#include <csetjmp>
#include <cstring>
#include <new>

// libpng reports errors through onError, which jumps back to the setjmp of the call in
// progress; the methods below hold nothing that needs destroying across such a jump.

PngEncoder::PngEncoder() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngEncoder::onError,
                                  &PngEncoder::onWarning);
    if (png != nullptr)
        info = png_create_info_struct(png);
    failed = png == nullptr || info == nullptr;
    if (failed)
        failure = "mémoire insuffisante pour l'image";
    else
        png_set_write_fn(png, this, &PngEncoder::append, &PngEncoder::flush);
}

PngEncoder::~PngEncoder() {
    png_destroy_write_struct(png != nullptr ? &png : nullptr, info != nullptr ? &info : nullptr);
}

void PngEncoder::onError(png_structp png, png_const_charp message) {
    PngEncoder* self = static_cast<PngEncoder*>(png_get_error_ptr(png));
    if (self != nullptr && self->failure == nullptr)
        self->failure = frenchPngFailure(message);
    png_longjmp(png, 1);
}

// libpng warns about its own choices on data that this program made: nothing to tell the user.
void PngEncoder::onWarning(png_structp, png_const_charp) {}

void PngEncoder::append(png_structp png, png_bytep data, png_size_t length) {
    PngEncoder* self = static_cast<PngEncoder*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        self->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) // out of the catch block: libpng's jump must not cross it
        png_error(png, "Insufficient memory");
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

const char* frenchPngFailure(const char* libpngMessage) {
    const auto says = [&](const char* words) {
        return std::strstr(libpngMessage, words) != nullptr;
    };
    if (says("memory") || says("Memory"))
        return "mémoire insuffisante pour l'image";
    if (says("width") || says("height") || says("IHDR") || says("Image"))
        return "dimensions d'image refusées par l'encodeur PNG";
    if (says("zlib") || says("compress"))
        return "erreur de compression de l'image PNG";
    return "erreur de l'encodeur PNG";
}
