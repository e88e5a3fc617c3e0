// bitmap.cpp -- device-dependent bitmaps and their bits.
//
// The bits of GetBitmapBits and SetBitmapBits, row by row from the top,
// each row padded to a multiple of 16 bits (bmWidthBytes):
//   1 bit   8 pixels a byte, the most significant bit leftmost; 1 white
//   24 bit  blue, green, red
//   32 bit  blue, green, red, 0
// Inside, every bitmap is a CAIRO_FORMAT_RGB24 surface (object.h).
//
// Windows behaviour reproduced: a bitmap of width or height 0 is the 1 x 1
// monochrome bitmap; CreateCompatibleBitmap on a memory DC that holds a
// monochrome bitmap makes a monochrome one (the classic surprise), on any
// other DC one of the display's format; a new bitmap is black. Sizes
// beyond 32767 pixels a side, and formats other than 1, 24 and 32 bits,
// fail.
//
// LoadBitmap reads the program's PNG bitmaps; a pixel that is not opaque
// is laid over white.
#include <algorithm>
#include <cstring>

#include "win16/gdi/object.h"
#include "win16/kernel/progres.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr int kMaxSide = 32767;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

int WidthBytes(int width, int bitsPixel) {
    return ((width * bitsPixel + 15) / 16) * 2;
}

HBITMAP CreateBitmapOf(int width, int height, int bitsPixel, const void* bits) {
    if (width < 0 || height < 0) {
        return 0;
    }
    if (width == 0 || height == 0) {
        return DefaultBitmap();
    }
    if (bitsPixel != 1 && bitsPixel != 24 && bitsPixel != 32) {
        return 0;
    }
    HBITMAP h = NewBitmapObject(width, height, bitsPixel);
    if (h != 0 && bits != nullptr) {
        SetBitmapBits(h, static_cast<DWORD>(WidthBytes(width, bitsPixel)) * height, bits);
    }
    return h;
}

}  // namespace

HBITMAP NewBitmapObject(int width, int height, int bitsPixel, uint8_t handleFlags) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels) {
        return 0;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return 0;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::memset(data, 0, static_cast<size_t>(cairo_image_surface_get_stride(surface)) * height);
    cairo_surface_mark_dirty(surface);
    Bitmap* b = new Bitmap{width, height, bitsPixel, surface, 0, 0};
    HBITMAP h = NewStandInHandle(HandleKind::Bitmap, b, handleFlags);
    if (h == 0) {
        cairo_surface_destroy(surface);
        delete b;
    }
    return h;
}

bool DeleteBitmapObject(HBITMAP h) {
    Bitmap* b = BitmapFromHandle(h);
    if (b == nullptr || !FreeStandInHandle(h, HandleKind::Bitmap)) {
        return false;
    }
    cairo_surface_destroy(b->surface);
    delete b;
    return true;
}

HBITMAP DefaultBitmap() {
    static HBITMAP bitmap = 0;
    if (bitmap == 0) {
        bitmap = NewBitmapObject(1, 1, 1, kHandleStock);
        KeepStockObject(bitmap);
        if (Bitmap* b = BitmapFromHandle(bitmap)) {
            BitmapPixels(b, nullptr)[0] = 0x00FFFFFFu;  // one white pixel
        }
    }
    return bitmap;
}

Bitmap* BitmapFromHandle(HBITMAP bitmap) {
    return static_cast<Bitmap*>(StandInHandleObject(bitmap, HandleKind::Bitmap));
}

uint32_t* BitmapPixels(const Bitmap* b, int* stride) {
    cairo_surface_flush(b->surface);
    if (stride != nullptr) {
        *stride = cairo_image_surface_get_stride(b->surface) / 4;
    }
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits) {
    if (ShouldFailCall("CreateBitmap")) {
        return 0;
    }
    return CreateBitmapOf(width, height, static_cast<int>(planes * bitsPixel), bits);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (ShouldFailCall("CreateBitmapIndirect") || bitmap == nullptr) {
        return 0;
    }
    return CreateBitmapOf(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes * bitmap->bmBitsPixel,
                          bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (ShouldFailCall("CreateCompatibleBitmap")) {
        return 0;
    }
    DC* dc = DcFromHandle(hdc);
    if (dc == nullptr) {
        return 0;
    }
    bool mono = dc->kind == DcKind::Memory && dc->mono;
    return CreateBitmapOf(width, height, mono ? 1 : dc->device->bitsPixel, nullptr);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
    Bitmap* b = BitmapFromHandle(bitmap);
    if (b == nullptr || bits == nullptr || count <= 0) {
        return 0;
    }
    int stride;
    const uint32_t* pixels = BitmapPixels(b, &stride);
    int rowBytes = WidthBytes(b->width, b->bitsPixel);
    int rows = std::min<long long>(b->height, (count + rowBytes - 1) / rowBytes);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    uint8_t* out = static_cast<uint8_t*>(bits);
    LONG written = 0;
    for (int y = 0; y < rows; ++y) {
        std::fill(row.begin(), row.end(), 0);
        const uint32_t* p = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < b->width; ++x) {
            uint32_t v = p[x];
            switch (b->bitsPixel) {
            case 1:
                if ((v & 0x00FFFFFFu) != 0) {
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
                break;
            case 24:
                row[x * 3] = static_cast<uint8_t>(v);
                row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
                break;
            default:
                row[x * 4] = static_cast<uint8_t>(v);
                row[x * 4 + 1] = static_cast<uint8_t>(v >> 8);
                row[x * 4 + 2] = static_cast<uint8_t>(v >> 16);
                row[x * 4 + 3] = 0;
                break;
            }
        }
        LONG n = std::min<LONG>(rowBytes, count - written);
        std::memcpy(out + written, row.data(), static_cast<size_t>(n));
        written += n;
    }
    return written;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    Bitmap* b = BitmapFromHandle(bitmap);
    if (b == nullptr || bits == nullptr || count == 0) {
        return 0;
    }
    int stride;
    uint32_t* pixels = BitmapPixels(b, &stride);
    int rowBytes = WidthBytes(b->width, b->bitsPixel);
    const uint8_t* in = static_cast<const uint8_t*>(bits);
    long long total = std::min<long long>(count, static_cast<long long>(rowBytes) * b->height);
    int rows = static_cast<int>(total / rowBytes);  // whole rows only
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = in + static_cast<ptrdiff_t>(y) * rowBytes;
        uint32_t* p = pixels + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < b->width; ++x) {
            switch (b->bitsPixel) {
            case 1:
                p[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0x00FFFFFFu : 0u;
                break;
            case 24:
                p[x] = row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<uint32_t>(row[x * 3 + 2]) << 16);
                break;
            default:
                p[x] = row[x * 4] | (row[x * 4 + 1] << 8) | (static_cast<uint32_t>(row[x * 4 + 2]) << 16);
                break;
            }
        }
    }
    cairo_surface_mark_dirty(b->surface);
    return static_cast<LONG>(rows) * rowBytes;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (ShouldFailCall("LoadBitmap") || name == nullptr) {
        return 0;
    }
    if (instance == 0) {
        return IS_INTRESOURCE(name) ? LoadSystemBitmap(static_cast<int>(reinterpret_cast<uintptr_t>(name))) : 0;
    }
    ProgramImage image;
    if (!LoadProgramBitmap(name, &image) || image.width < 1 || image.height < 1) {
        return 0;
    }
    HBITMAP h = NewBitmapObject(image.width, image.height, 24);
    Bitmap* b = BitmapFromHandle(h);
    if (b == nullptr) {
        return 0;
    }
    int stride;
    uint32_t* pixels = BitmapPixels(b, &stride);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t v = image.pixels[static_cast<size_t>(y) * image.width + x];
            uint32_t a = v >> 24;
            uint32_t out = 0;
            // Premultiplied colour over white: c + (255 - a).
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t c = ((v >> shift) & 0xFF) + (255 - a);
                out |= std::min<uint32_t>(c, 255) << shift;
            }
            pixels[static_cast<ptrdiff_t>(y) * stride + x] = out;
        }
    }
    cairo_surface_mark_dirty(b->surface);
    return h;
}
