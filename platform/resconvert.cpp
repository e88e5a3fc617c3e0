// resconvert.cpp -- turning a resource just read from MVTXRES.RES into the
// native form its readers expect, in place, by its type.
//
// The file is big-endian and numbers the bits of a flag byte from the most
// significant end; in memory numbers are native and bit n of a flag byte is
// 1 << n. Every field keeps its offset. Rectangles (top, left, bottom,
// right) become {left, top, right, bottom}, scaled to the screen while
// ResourceScaling is on; 'Cust' rectangles are never scaled.
//
// Every step goes through a cursor that refuses to pass the resource's end,
// and every count is checked before it is walked: a resource whose counts,
// lengths or offsets do not fit its length fails as a whole, and the
// manager treats it as missing. Fixed text fields that readers take as
// NUL-terminated ('RInd' names, 'CAct' names) must hold their NUL; the
// dialog types, which their readers parse as stored, are walked here only
// to check that they fit.
#include <cstring>

#include "platform/resource.h"

namespace {

struct Cursor {
    uint8_t* bytes;
    int32_t size;
    int32_t at;
    bool ok;
};

Cursor Start(uint8_t* bytes, int32_t size) { return {bytes, size, 0, true}; }

bool Has(Cursor* c, int32_t n) {
    if (!c->ok || n < 0 || c->at > c->size - n) c->ok = false;
    return c->ok;
}

void Skip(Cursor* c, int32_t n) {
    if (Has(c, n)) c->at += n;
}

// A big-endian 16-bit word made native; its value.
int16_t Word(Cursor* c) {
    if (!Has(c, 2)) return 0;
    int16_t v = int16_t(GetBigEndian(c->bytes + c->at, 2));
    std::memcpy(c->bytes + c->at, &v, 2);
    c->at += 2;
    return v;
}

int32_t Long(Cursor* c) {
    if (!Has(c, 4)) return 0;
    int32_t v = int32_t(GetBigEndian(c->bytes + c->at, 4));
    std::memcpy(c->bytes + c->at, &v, 4);
    c->at += 4;
    return v;
}

// A count word: made native; a negative count fails the resource.
int16_t Count(Cursor* c) {
    int16_t n = Word(c);
    if (n < 0) c->ok = false;
    return c->ok ? n : 0;
}

enum Axis : uint8_t { kHorizontal, kVertical };

void ScaledWord(Cursor* c, Axis axis) {
    if (!Has(c, 2)) return;
    int16_t v = Word(c);
    if (axis == kHorizontal) ScaleX(&v); else ScaleY(&v);
    std::memcpy(c->bytes + c->at - 2, &v, 2);
}

void Rect(Cursor* c) {
    if (!Has(c, 8)) return;
    ResRectToRect(c->bytes + c->at);
    c->at += 8;
}

void ReversedBytes(Cursor* c, int32_t n) {
    if (!Has(c, n)) return;
    for (int32_t i = 0; i < n; ++i) c->bytes[c->at + i] = ReverseBits(c->bytes[c->at + i]);
    c->at += n;
}

// A length-prefixed string, left as stored.
void PString(Cursor* c) {
    if (Has(c, 1)) Skip(c, 1 + c->bytes[c->at]);
}

// A length-prefixed string made NUL-terminated in the same storage.
void PStringToC(Cursor* c) {
    if (!Has(c, 1)) return;
    int32_t n = c->bytes[c->at];
    if (!Has(c, 1 + n)) return;
    std::memmove(c->bytes + c->at, c->bytes + c->at + 1, size_t(n));
    c->bytes[c->at + n] = '\0';
    c->at += 1 + n;
}

// A fixed text field of n bytes that must hold its terminating NUL.
void FixedText(Cursor* c, int32_t n) {
    if (!Has(c, n)) return;
    if (!std::memchr(c->bytes + c->at, 0, size_t(n))) c->ok = false;
    c->at += n;
}

// Display flags: native bit 0 = file bit 7, 1 = 6, 2 = 5, 3 = 4, bits 4-5 =
// file bits 2-3 in the same order, 6 = file bit 1; file bit 0 is dropped.
void DisplayFlags(Cursor* c) {
    if (!Has(c, 1)) return;
    uint8_t f = c->bytes[c->at];
    c->bytes[c->at] = uint8_t(((f >> 7) & 1) | (((f >> 6) & 1) << 1) | (((f >> 5) & 1) << 2) |
                              (((f >> 4) & 1) << 3) | (((f >> 2) & 3) << 4) | (((f >> 1) & 1) << 6));
    c->at += 1;
}

// --- the types -----------------------------------------------------------------

bool ConvertWind(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Rect(&c);
    int16_t procId = Word(&c);
    Skip(&c, 4);   // visible, pad, goAway, pad
    Long(&c);      // refCon
    PStringToC(&c);
    if (c.ok && procId == 5) {
        // A dialog-style window: procID 1 with window type 1.
        int16_t one16 = 1;
        int32_t one32 = 1;
        std::memcpy(r + 8, &one16, 2);
        std::memcpy(r + 14, &one32, 4);
    }
    return c.ok;
}

bool ConvertStrList(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) PString(&c);
    return c.ok;
}

bool ConvertWlst(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        Word(&c);
        Skip(&c, 4);
    }
    return c.ok;
}

// The four display-item types differ by the repeat words before the rect
// and the list id after the id.
struct ItemShape {
    bool repeated;
    bool scrolling;
};

bool ConvertDisplayItems(uint8_t* r, int32_t size, ItemShape shape) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        if (shape.repeated) {
            Word(&c);
            ScaledWord(&c, kHorizontal);
            ScaledWord(&c, kVertical);
        }
        Rect(&c);
        Word(&c);  // change code
        Word(&c);  // id
        if (shape.scrolling) Word(&c);
        DisplayFlags(&c);
    }
    return c.ok;
}

bool ConvertDisS(uint8_t* r, int32_t size) { return ConvertDisplayItems(r, size, {false, true}); }
bool ConvertMdsp(uint8_t* r, int32_t size) { return ConvertDisplayItems(r, size, {true, false}); }
bool ConvertMdsS(uint8_t* r, int32_t size) { return ConvertDisplayItems(r, size, {true, true}); }

bool ConvertLabels(uint8_t* r, int32_t size, ItemShape shape) {
    Cursor c = Start(r, size);
    PString(&c);  // the default font name, not padded: the count may sit at an odd offset
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        if (shape.repeated) {
            Word(&c);
            ScaledWord(&c, kHorizontal);
            ScaledWord(&c, kVertical);
        }
        Rect(&c);
        Word(&c);  // id
        if (shape.scrolling) Word(&c);
        Word(&c);  // font size
        Skip(&c, 2);  // style, justification
        ReversedBytes(&c, 1);
        PString(&c);
    }
    return c.ok;
}

bool ConvertLabl(uint8_t* r, int32_t size) { return ConvertLabels(r, size, {false, false}); }
bool ConvertLabS(uint8_t* r, int32_t size) { return ConvertLabels(r, size, {false, true}); }
bool ConvertMlbl(uint8_t* r, int32_t size) { return ConvertLabels(r, size, {true, false}); }
bool ConvertMLbs(uint8_t* r, int32_t size) { return ConvertLabels(r, size, {true, true}); }

bool ConvertScrl(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Rect(&c);
    Word(&c);  // id
    Word(&c);  // position
    Word(&c);  // rows
    ScaledWord(&c, kVertical);  // row height
    ScaledWord(&c, kVertical);  // margin
    Word(&c);  // minimum rows
    ReversedBytes(&c, 1);
    Skip(&c, 1);
    return c.ok;
}

bool ConvertInts(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    if (!Has(&c, 2 * int32_t(count))) return false;
    for (int16_t i = 0; i < count; ++i) Word(&c);
    return c.ok;
}

bool ConvertPInd(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    int32_t words = 3 * (int32_t(count) + 1);
    if (!Has(&c, 2 * (words - 1))) return false;
    for (int32_t i = 1; i < words; ++i) Word(&c);
    return c.ok;
}

bool ConvertFset(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    for (int kind = 0; kind < 100 && c.ok; ++kind) {
        Word(&c);
        ReversedBytes(&c, 3);
    }
    return c.ok;
}

bool ConvertRInd(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        FixedText(&c, 46);
        Word(&c);  // subtype
        Word(&c);  // group
        Word(&c);  // Rfmt id
    }
    return c.ok;
}

bool ConvertCAct(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        FixedText(&c, 32);
        for (int k = 0; k < 4; ++k) Word(&c);
        if (!Has(&c, 2)) break;
        // Flag-word conversion: bits 7, 6, 5 of the first byte become bits 0-2.
        uint8_t first = c.bytes[c.at];
        uint16_t native = uint16_t(((first >> 7) & 1) | (((first >> 6) & 1) << 1) | (((first >> 5) & 1) << 2));
        std::memcpy(c.bytes + c.at, &native, 2);
        c.at += 2;
    }
    return c.ok;
}

bool ConvertRectList(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) Rect(&c);
    return c.ok;
}

// Style-word conversion of a 'Cust' element: native bits 0-3 = byte 0 bits
// 4-7; 4-5 = byte 0 bits 2-3; 6 = byte 0 bit 1; 7 = byte 0 bit 0; 8 = byte
// 1 bit 7; 9 = bit 6; 10 = bit 5; 11 = 0; 12-15 = byte 1 bits 0-3.
void StyleWord(Cursor* c) {
    if (!Has(c, 2)) return;
    uint8_t b0 = c->bytes[c->at], b1 = c->bytes[c->at + 1];
    uint16_t n = uint16_t(((b0 >> 4) & 15) | (((b0 >> 2) & 3) << 4) | (((b0 >> 1) & 1) << 6) |
                          ((b0 & 1) << 7) | (((b1 >> 7) & 1) << 8) | (((b1 >> 6) & 1) << 9) |
                          (((b1 >> 5) & 1) << 10) | ((b1 & 15) << 12));
    c->bytes[c->at] = uint8_t(n & 0xFF);
    c->bytes[c->at + 1] = uint8_t(n >> 8);
    c->at += 2;
}

// Bands and items of a report format: 'Rfmt' conversion.
bool ConvertRfmt(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Word(&c);               // list kind
    ReversedBytes(&c, 3);   // needed tables
    Word(&c);               // left margin
    Word(&c);               // width
    int16_t filters = Count(&c), groups = Count(&c), bands = Count(&c);
    for (int16_t i = 0; i < filters && c.ok; ++i) {
        Word(&c);
        Skip(&c, 1);  // operator
        if (!Has(&c, 1)) break;
        uint8_t kind = c.bytes[c.at];
        Skip(&c, 1);
        switch (kind) {
        case 0: Skip(&c, 1); break;
        case 1: Word(&c); break;
        case 2: Long(&c); break;
        case 3: Skip(&c, 8); break;
        case 4: Skip(&c, 10); break;
        default: break;
        }
    }
    for (int16_t i = 0; i < groups && c.ok; ++i) {
        Word(&c);
        ReversedBytes(&c, 1);
        Skip(&c, 1);
        Word(&c);
        Word(&c);
    }
    for (int16_t i = 0; i < bands && c.ok; ++i) {
        Skip(&c, 5);
        if (!Has(&c, 1)) break;
        int32_t items = c.bytes[c.at];
        Skip(&c, 1);
        for (int32_t k = 0; k < items && c.ok; ++k) {
            for (int w = 0; w < 4; ++w) Word(&c);
            Skip(&c, 1);             // alignment
            ReversedBytes(&c, 2);    // item flags
            Word(&c);                // opening-value field
            Skip(&c, 4);
            Word(&c);                // indent field
        }
    }
    return c.ok;
}

// The dialog types are read as stored; they only have to fit.
bool CheckDlog(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Skip(&c, 20);
    PString(&c);
    return c.ok;
}

bool CheckAlrt(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Skip(&c, 12);
    return c.ok;
}

bool CheckDitl(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    if (!Has(&c, 2)) return false;
    int32_t count = int16_t(GetBigEndian(r, 2)) + 1;
    Skip(&c, 2);
    if (count < 0) return false;
    for (int32_t i = 0; i < count && c.ok; ++i) {
        Skip(&c, 13);  // reserved, rect, type
        PString(&c);
        if (c.ok && (c.at & 1) && c.at < c.size) c.at += 1;
    }
    return c.ok;
}

struct Conversion {
    char type[5];
    bool (*Convert)(uint8_t* resource, int32_t size);
};

const Conversion kConversions[] = {
    {"WIND", ConvertWind},     {"CNTL", ConvertCntl},    {"STR#", ConvertStrList},
    {"Wlst", ConvertWlst},     {"Disp", ConvertDisp},    {"DisS", ConvertDisS},
    {"Mdsp", ConvertMdsp},     {"MdsS", ConvertMdsS},    {"Labl", ConvertLabl},
    {"LabS", ConvertLabS},     {"Mlbl", ConvertMlbl},    {"MLbs", ConvertMLbs},
    {"Scrl", ConvertScrl},     {"Ints", ConvertInts},    {"IntU", ConvertInts},
    {"PInd", ConvertPInd},     {"Fset", ConvertFset},    {"RInd", ConvertRInd},
    {"CAct", ConvertCAct},     {"Rect", ConvertRectList}, {"Cust", ConvertCust},
    {"Rfmt", ConvertRfmt},     {"DLOG", CheckDlog},      {"ALRT", CheckAlrt},
    {"DITL", CheckDitl},
};

}  // namespace

bool ConvertCntl(uint8_t* r, int32_t size) {
    Cursor c = Start(r, size);
    Rect(&c);
    Word(&c);      // value
    Skip(&c, 2);   // visible, pad
    Word(&c);      // max
    Word(&c);      // min
    Word(&c);      // procID
    Long(&c);      // refCon
    PStringToC(&c);
    return c.ok;
}

bool ConvertDisp(uint8_t* r, int32_t size) { return ConvertDisplayItems(r, size, {false, false}); }

bool ConvertCust(uint8_t* r, int32_t size) {
    // Form geometry is in 1/1000 inch and never scaled; the switch is put
    // back as it was found.
    uint8_t scaling = ResourceScaling;
    ResourceScaling = 0;
    Cursor c = Start(r, size);
    Rect(&c);
    Word(&c);  // forms down
    Word(&c);  // forms across
    Word(&c);  // paper size
    int16_t count = Count(&c);
    for (int16_t i = 0; i < count && c.ok; ++i) {
        Rect(&c);
        Word(&c);
        Word(&c);
        StyleWord(&c);
        Word(&c);
    }
    ResourceScaling = scaling;
    return c.ok;
}

bool ResourceToNative(ResType type, Handle resource) {
    int32_t size = GetHandleSize(resource);
    for (const Conversion& conv : kConversions)
        if (std::memcmp(conv.type, type, 4) == 0) return conv.Convert(resource, size);
    return true;
}
