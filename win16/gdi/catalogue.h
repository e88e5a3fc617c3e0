// catalogue.h -- the font catalogue and realised fonts (internal to GDI).
//
// The catalogue maps every face name the program may ask for onto one of
// three font families, each four files (regular, bold, italic, bold
// italic) of fonts-liberation2. A realised font is one family and style
// at one whole-pixel em size, with its metrics and the whole-pixel
// advance of each of the 256 Windows-1252 codes; realised fonts are made
// once and kept for the life of the program.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "win16/gdi/font.h"

enum CatalogueFamily : uint8_t {
    kFamilySans,
    kFamilySerif,
    kFamilyMono,
    kFamilyCount,
};

// Style bits: regular 0, bold 1, italic 2, bold italic 3.
enum CatalogueStyle : uint8_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleCount = 4,
};

struct CatalogueFace {
    const char* name;        // as GetTextFace and EnumFonts give it
    CatalogueFamily family;
    BYTE pitchAndFamily;     // LOGFONT form: FIXED_PITCH / VARIABLE_PITCH | FF_
    bool listed;             // EnumFonts lists it (aliases are not listed)
};

// The face of this name (case ignored), or nullptr.
const CatalogueFace* FindCatalogueFace(const char* name);
// The face a name outside the catalogue falls back to, by pitch and family.
const CatalogueFace* FallbackCatalogueFace(BYTE pitchAndFamily);
int CountCatalogueFaces();
const CatalogueFace* GetCatalogueFace(int index);

// One glyph drawn once, as 8-bit coverage (0 or 255: glyphs are not
// antialiased), placed relative to the pen position on the base line.
struct GlyphImage {
    bool ready;              // drawn already (an empty glyph has width 0)
    int left;                // image column 0 is this many pixels right of the pen
    int top;                 // image row 0 is this many pixels below the base line (< 0: above)
    int width;
    int height;
    std::vector<uint8_t> coverage;  // width * height, rows top down
};

struct RealFont {
    CatalogueFamily family;
    int style;               // CatalogueStyle bits
    int pixelEm;             // the em in device pixels
    TEXTMETRIC metrics;      // tmUnderlined and tmStruckOut left 0
    int advance[256];        // whole pixels, per Windows-1252 code
    unsigned long glyph[256];  // glyph index per code (0: the missing-glyph box)
    int underlineOffset;     // pixels below the base line to the underline's top
    int underlineThickness;
    int strikeOffset;        // pixels above the base line to the strike-out's top
    int strikeThickness;
    // Fully hinted and not antialiased, for raster targets; for vector
    // targets use the face with the same matrix.
    cairo_scaled_font_t* scaledFont;
    cairo_font_face_t* fontFace;
    GlyphImage images[256];  // filled as characters are first drawn
};

// The realised font; never null for an em of 1 and up (a font file that
// cannot be read is a fatal start-up error, see CheckFontCatalogue).
const RealFont* RealizeCatalogueFont(CatalogueFamily family, int style, int pixelEm);
// The glyph of Windows-1252 code c, drawn through cairo with the crisp
// options of scaledFont and kept.
const GlyphImage& GetGlyphImage(const RealFont* font, BYTE c);
// The largest em whose cell (ascent + descent) is at most cellHeight
// (1 when even that is taller).
int PixelEmForCellHeight(CatalogueFamily family, int style, int cellHeight);

// True when every font file of the catalogue is present and readable;
// otherwise false with a message for the person that names the package.
bool CheckFontCatalogue(std::string* message);

// The Unicode code point of a Windows-1252 code (the five unassigned codes
// give 0).
uint32_t CodePointOf1252(BYTE c);
