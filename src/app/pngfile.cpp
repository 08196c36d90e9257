// Pictures as PNG files, through libpng.
#include "app/pngfile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>

namespace {
struct PngFailure {
    std::jmp_buf back;
    volatile int error;  // errno when libpng gave up; volatile, as it is read after the longjmp
};
[[noreturn]] void onPngError(png_structp png, png_const_charp) {
    PngFailure* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    failure->error = errno != 0 ? errno : EIO;
    std::longjmp(failure->back, 1);
}
void onPngWarning(png_structp, png_const_charp) {}
}  // namespace

bool writePng(std::FILE* file, const unsigned char* rows, int width, int height) {
    PngFailure failure = {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    if (!png) {
        errno = ENOMEM;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        errno = ENOMEM;
        return false;
    }
    if (setjmp(failure.back)) {
        png_destroy_write_struct(&png, &info);
        errno = failure.error;
        return false;
    }
    errno = 0;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // a PNG runs from the top row down
    const size_t stride = size_t(width) * 3;
    for (int y = height - 1; y >= 0; --y) png_write_row(png, rows + size_t(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    return true;
}
