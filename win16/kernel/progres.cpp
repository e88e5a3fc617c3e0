// progres.cpp -- the installed table of program resources, and readers
// of its images, menus, accelerator tables and dialog templates.
//
// The table is a plain pointer, set before main by the generated source
// of morvntx_resources (or by a test), so a static initialiser may
// register it whatever the order of initialisation: the pointer is
// constant-initialised to nullptr.
//
// Template readers check every length against the bytes they are given,
// because USER also hands them templates built at run time.
#include "win16/kernel/progres.h"

#include <cairo.h>

#include <cstring>

#include "win16/kernel/resource.h"
#include "win16/kernel/strings.h"
#include "win16/standin/bytereader.h"

namespace {

const ProgramResourceTable* gInstalled = nullptr;

constexpr UINT kMenuPopup = 0x0010;
constexpr UINT kMenuEnd = 0x0080;
constexpr UINT kMenuSeparator = 0x0800;
constexpr int kMaxMenuDepth = 8;
constexpr BYTE kAccelLast = 0x80;
constexpr size_t kAccelEntrySize = 5;

// A name or type argument: a number (MAKEINTRESOURCE or "#123") or a text.
struct ResourceKey {
    bool numeric;
    WORD id;
    LPCSTR name;
};

bool ParseKey(LPCSTR s, ResourceKey* key) {
    if (IS_INTRESOURCE(s)) {
        *key = {true, (WORD)(uintptr_t)s, nullptr};
        return key->id != 0;
    }
    if (s[0] == '#' && s[1] != 0) {
        uint32_t n = 0;
        for (const char* p = s + 1; *p; p++) {
            if (*p < '0' || *p > '9' || n > 0xFFFF) return false;
            n = n * 10 + (uint32_t)(*p - '0');
        }
        if (n == 0 || n > 0xFFFF) return false;
        *key = {true, (WORD)n, nullptr};
        return true;
    }
    *key = {false, 0, s};
    return true;
}

bool Matches(const ProgramResource& r, const ResourceKey& key) {
    if (key.numeric) return r.name == nullptr && r.id == key.id;
    return r.name != nullptr && lstrcmpi(r.name, key.name) == 0;
}

bool LoadProgramImage(LPCSTR type, LPCSTR name, ProgramImage* image) {
    const ProgramResource* r = FindProgramResource(type, name);
    return r != nullptr && DecodePngImage(r->bytes, r->size, image);
}

// --- PNG ------------------------------------------------------------------------

struct PngReader {
    const uint8_t* bytes;
    size_t size;
    size_t pos;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
    PngReader* r = (PngReader*)closure;
    if (length > r->size - r->pos) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// --- templates ------------------------------------------------------------------

// Items of one level, up to and including the one marked MF_END.
bool ReadMenuItems(ByteReader* r, int depth, std::vector<ProgramMenuItem>* items) {
    for (;;) {
        ProgramMenuItem item;
        UINT flags = r->Word();
        if (!r->ok) return false;
        item.flags = flags & ~kMenuEnd;
        if ((flags & kMenuPopup) != 0) {
            if (depth >= kMaxMenuDepth) return false;
            item.text = r->NulText();
            if (!r->ok || !ReadMenuItems(r, depth + 1, &item.items)) return false;
        } else {
            item.id = r->Word();
            item.text = r->NulText();
            if (!r->ok) return false;
            if (item.id == 0 && item.text.empty()) item.flags |= kMenuSeparator;
        }
        items->push_back(std::move(item));
        if ((flags & kMenuEnd) != 0) return true;
    }
}

}  // namespace

void RegisterProgramResources(const ProgramResourceTable* table) { gInstalled = table; }

const ProgramResourceTable* SetProgramResources(const ProgramResourceTable* table) {
    const ProgramResourceTable* old = gInstalled;
    gInstalled = table;
    return old;
}

const ProgramResourceTable* GetProgramResources() { return gInstalled; }

const ProgramResource* FindProgramResource(LPCSTR type, LPCSTR name) {
    ResourceKey typeKey, nameKey;
    if (gInstalled == nullptr || type == nullptr || name == nullptr) return nullptr;
    if (!ParseKey(type, &typeKey) || !typeKey.numeric || !ParseKey(name, &nameKey)) return nullptr;
    for (uint32_t i = 0; i < gInstalled->count; i++) {
        const ProgramResource& r = gInstalled->resources[i];
        if (r.type == typeKey.id && Matches(r, nameKey)) return &r;
    }
    return nullptr;
}

bool DecodePngImage(const uint8_t* bytes, size_t size, ProgramImage* image) {
    if (bytes == nullptr || size == 0) return false;
    PngReader reader{bytes, size, 0};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
    bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
    int width = ok ? cairo_image_surface_get_width(png) : 0;
    int height = ok ? cairo_image_surface_get_height(png) : 0;
    // Drawn onto an ARGB32 surface so that every PNG colour type comes out
    // in the one pixel format.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    ok = ok && cairo_surface_status(argb) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(argb);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        const unsigned char* data = cairo_image_surface_get_data(argb);
        int stride = cairo_image_surface_get_stride(argb);
        image->width = width;
        image->height = height;
        image->pixels.resize((size_t)width * (size_t)height);
        for (int y = 0; y < height; y++) {
            std::memcpy(&image->pixels[(size_t)y * width], data + (size_t)y * stride, (size_t)width * 4);
        }
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(png);
    return ok;
}

bool LoadProgramBitmap(LPCSTR name, ProgramImage* image) { return LoadProgramImage(RT_BITMAP, name, image); }
bool LoadProgramIcon(LPCSTR name, ProgramImage* image) { return LoadProgramImage(RT_ICON, name, image); }
bool LoadProgramCursor(LPCSTR name, ProgramImage* image) { return LoadProgramImage(RT_CURSOR, name, image); }

bool ParseMenuTemplate(const uint8_t* bytes, size_t size, ProgramMenu* menu) {
    menu->items.clear();
    ByteReader r{bytes, bytes ? size : 0};
    UINT version = r.Word();
    UINT offset = r.Word();
    r.Skip(offset);
    bool ok = r.ok && version == 0 && ReadMenuItems(&r, 0, &menu->items);
    if (!ok) menu->items.clear();
    return ok;
}

bool LoadProgramMenu(LPCSTR name, ProgramMenu* menu) {
    const ProgramResource* r = FindProgramResource(RT_MENU, name);
    return r != nullptr && ParseMenuTemplate(r->bytes, r->size, menu);
}

bool ParseAcceleratorTemplate(const uint8_t* bytes, size_t size, std::vector<ProgramAccel>* table) {
    table->clear();
    for (size_t pos = 0; bytes != nullptr && pos + kAccelEntrySize <= size; pos += kAccelEntrySize) {
        const uint8_t* e = bytes + pos;
        BYTE flags = e[0];
        table->push_back({(BYTE)(flags & ~kAccelLast), (WORD)(e[1] | (e[2] << 8)), (WORD)(e[3] | (e[4] << 8))});
        if ((flags & kAccelLast) != 0) return true;
    }
    table->clear();
    return false;
}

bool LoadProgramAccelerators(LPCSTR name, std::vector<ProgramAccel>* table) {
    const ProgramResource* r = FindProgramResource(RT_ACCELERATOR, name);
    return r != nullptr && ParseAcceleratorTemplate(r->bytes, r->size, table);
}

bool GetProgramDialogTemplate(LPCSTR name, const uint8_t** bytes, uint32_t* size) {
    const ProgramResource* r = FindProgramResource(RT_DIALOG, name);
    if (r == nullptr) return false;
    *bytes = r->bytes;
    *size = r->size;
    return true;
}
