// catalogue.cpp -- which font file stands behind each face name, and the
// metrics of a face at a whole-pixel size.
//
// The files are fonts-liberation2's: found first at Debian's path, then
// through fontconfig by their exact family and style (never by a
// fontconfig match, which would substitute another font), and checked by
// opening them with FreeType and reading their family name. Because the
// files are fixed, a measurement never depends on what else is installed.
//
// Metrics, at em size e pixels and 96 dpi, from the files' tables:
//   tmAscent   = ceil(usWinAscent  * e / unitsPerEm)
//   tmDescent  = ceil(usWinDescent * e / unitsPerEm)
//   tmHeight   = tmAscent + tmDescent; tmInternalLeading = tmHeight - e
//   tmExternalLeading = the hhea line gap beyond the Win cell, rounded
//   tmAveCharWidth    = the weighted average of the lower-case letters
//                       and space (the classic OS/2 definition), from the
//                       whole-pixel advances below
//   advances   = the fully hinted advance at e, rounded to whole pixels
// Each realised font keeps two FreeType faces' worth of work apart: one
// face of our own for metrics, one handed to cairo for drawing.
#include "win16/gdi/catalogue.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>

#include "win16/kernel/strings.h"

namespace {

const char kFontPackage[] = "fonts-liberation2";
const char kDebianFontFolder[] = "/usr/share/fonts/truetype/liberation2/";

const CatalogueFace kFaces[] = {
    {"System", kFamilySans, VARIABLE_PITCH | FF_SWISS, true},
    {"Helv", kFamilySans, VARIABLE_PITCH | FF_SWISS, true},
    {"MS Sans Serif", kFamilySans, VARIABLE_PITCH | FF_SWISS, true},
    {"Arial", kFamilySans, VARIABLE_PITCH | FF_SWISS, true},
    {"Tms Rmn", kFamilySerif, VARIABLE_PITCH | FF_ROMAN, true},
    {"Times New Roman", kFamilySerif, VARIABLE_PITCH | FF_ROMAN, true},
    {"Courier", kFamilyMono, FIXED_PITCH | FF_MODERN, true},
    {"Courier New", kFamilyMono, FIXED_PITCH | FF_MODERN, true},
    // Names older data files use for the sans faces; accepted, not listed.
    {"Geneva", kFamilySans, VARIABLE_PITCH | FF_SWISS, false},
    {"Chicago", kFamilySans, VARIABLE_PITCH | FF_SWISS, false},
};
const int kFaceCount = (int)(sizeof kFaces / sizeof kFaces[0]);
const int kArialFace = 3;
const int kTimesFace = 5;
const int kCourierNewFace = 7;

struct FamilyFiles {
    const char* family;            // the family name inside the files
    const char* fileStem;          // file name before "-Regular.ttf"
};

const FamilyFiles kFamilyFiles[kFamilyCount] = {
    {"Liberation Sans", "LiberationSans"},
    {"Liberation Serif", "LiberationSerif"},
    {"Liberation Mono", "LiberationMono"},
};

const char* const kStyleSuffix[kStyleCount] = {"Regular", "Bold", "Italic", "BoldItalic"};
const char* const kFontconfigStyle[kStyleCount] = {"Regular", "Bold", "Italic", "Bold Italic"};

// One font file, opened once.
struct FontFile {
    std::string path;
    FT_Face metricsFace = nullptr;  // ours: sizes are set on it freely
    FT_Face drawingFace = nullptr;  // cairo's: never touched here
    cairo_font_face_t* cairoFace = nullptr;
    bool tried = false;
};

FT_Library gFreeType = nullptr;
FontFile gFiles[kFamilyCount][kStyleCount];
// Realised fonts live as long as the program. The map is never freed (a
// pointer kept in a global), so its fonts stay valid whatever order the
// program's globals are destroyed in at exit.
std::map<int, RealFont>* gRealFonts = new std::map<int, RealFont>();  // key: (family * 4 + style) << 16 | em

// Windows-1252 codes 0x80..0x9F; the rest of the upper half is Latin-1.
const uint16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The classic OS/2 weights of the letters a..z and then space, per 1000.
const int kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                                 56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2,  166};

bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// fontconfig's list (not its match): only fonts of exactly this family
// and style.
std::string FindWithFontconfig(CatalogueFamily family, int style) {
    if (!FcInit())
        return std::string();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)kFamilyFiles[family].family);
    FcPatternAddString(pattern, FC_STYLE, (const FcChar8*)kFontconfigStyle[style]);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, (char*)nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::string found;
    for (int i = 0; set && i < set->nfont && found.empty(); i++) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
            found = (const char*)file;
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

bool FaceIsFamily(FT_Face face, CatalogueFamily family) {
    return face->family_name && strcmp(face->family_name, kFamilyFiles[family].family) == 0;
}

bool OpenFontFile(CatalogueFamily family, int style) {
    FontFile& file = gFiles[family][style];
    if (file.tried)
        return file.cairoFace != nullptr;
    file.tried = true;
    if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0)
        return false;
    // fontconfig is asked only when Debian's path lacks the file.
    for (int attempt = 0; attempt < 2; attempt++) {
        std::string path = attempt == 0 ? std::string(kDebianFontFolder) +
                                              kFamilyFiles[family].fileStem + "-" +
                                              kStyleSuffix[style] + ".ttf"
                                        : FindWithFontconfig(family, style);
        if (path.empty() || !FileExists(path))
            continue;
        FT_Face metrics = nullptr;
        FT_Face drawing = nullptr;
        if (FT_New_Face(gFreeType, path.c_str(), 0, &metrics) != 0)
            continue;
        if (!FaceIsFamily(metrics, family) || !FT_IS_SCALABLE(metrics) ||
            FT_New_Face(gFreeType, path.c_str(), 0, &drawing) != 0) {
            FT_Done_Face(metrics);
            continue;
        }
        file.path = path;
        file.metricsFace = metrics;
        file.drawingFace = drawing;
        file.cairoFace = cairo_ft_font_face_create_for_ft_face(drawing, 0);
        return true;
    }
    return false;
}

[[noreturn]] void FailMissingFonts() {
    std::string message;
    CheckFontCatalogue(&message);
    fprintf(stderr, "%s\n", message.c_str());
    exit(EXIT_FAILURE);
}

int CeilScaled(int units, int em, int unitsPerEm) {
    return (int)std::ceil((double)units * em / unitsPerEm - 1e-9);
}

int RoundScaled(int units, int em, int unitsPerEm) {
    return (int)std::lround((double)units * em / unitsPerEm);
}

struct CellUnits {
    int unitsPerEm;
    int winAscent;
    int winDescent;
    int externalGap;  // hhea ascent - descent + gap beyond the Win cell
};

CellUnits GetCellUnits(FT_Face face) {
    CellUnits u;
    u.unitsPerEm = face->units_per_EM;
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    const TT_HoriHeader* hhea = (const TT_HoriHeader*)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    u.winAscent = os2 ? os2->usWinAscent : face->ascender;
    u.winDescent = os2 ? os2->usWinDescent : -face->descender;
    int hheaCell = hhea ? hhea->Ascender - hhea->Descender + hhea->Line_Gap : 0;
    u.externalGap = hheaCell - (u.winAscent + u.winDescent);
    if (u.externalGap < 0)
        u.externalGap = 0;
    return u;
}

void MeasureAdvances(FT_Face face, int em, RealFont* font) {
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em);
    for (int c = 0; c < 256; c++) {
        uint32_t codePoint = CodePointOf1252((BYTE)c);
        FT_UInt glyph = codePoint ? FT_Get_Char_Index(face, codePoint) : 0;
        font->glyph[c] = glyph;
        int advance = 0;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) == 0)
            advance = (int)((face->glyph->advance.x + 32) >> 6);
        font->advance[c] = advance;
    }
}

void FillMetrics(FT_Face face, CatalogueFamily family, int style, int em, RealFont* font) {
    CellUnits u = GetCellUnits(face);
    TEXTMETRIC& tm = font->metrics;
    memset(&tm, 0, sizeof tm);
    tm.tmAscent = CeilScaled(u.winAscent, em, u.unitsPerEm);
    tm.tmDescent = CeilScaled(u.winDescent, em, u.unitsPerEm);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - em;
    tm.tmExternalLeading = RoundScaled(u.externalGap, em, u.unitsPerEm);
    int weighted = kAverageWeights[26] * font->advance[' '];
    for (int i = 0; i < 26; i++)
        weighted += kAverageWeights[i] * font->advance['a' + i];
    tm.tmAveCharWidth = (weighted + 500) / 1000;
    int widest = 0;
    for (int c = 0x20; c < 256; c++)
        if (font->advance[c] > widest)
            widest = font->advance[c];
    tm.tmMaxCharWidth = widest;
    tm.tmWeight = (style & kStyleBold) ? FW_BOLD : FW_NORMAL;
    tm.tmItalic = (style & kStyleItalic) ? 1 : 0;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = ' ';
    bool fixed = family == kFamilyMono;
    BYTE ff = family == kFamilySans ? FF_SWISS : family == kFamilySerif ? FF_ROMAN : FF_MODERN;
    // TMPF_FIXED_PITCH set means variable pitch.
    tm.tmPitchAndFamily = (BYTE)(ff | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = ANSI_CHARSET;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
}

// Underline and strike-out bars: from the post and OS/2 tables, kept
// inside the cell so that a cell-sized opaque box covers them.
void FillDecorations(FT_Face face, int em, RealFont* font) {
    int unitsPerEm = face->units_per_EM;
    const TT_OS2* os2 = (const TT_OS2*)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    int thick = RoundScaled(face->underline_thickness, em, unitsPerEm);
    font->underlineThickness = thick < 1 ? 1 : thick;
    int below = RoundScaled(-face->underline_position, em, unitsPerEm) - font->underlineThickness / 2;
    int lowest = font->metrics.tmDescent - font->underlineThickness;
    if (below > lowest) below = lowest;
    if (below < 1) below = 1;
    font->underlineOffset = below;
    int strikeSize = os2 ? os2->yStrikeoutSize : face->underline_thickness;
    int strikePos = os2 ? os2->yStrikeoutPosition : unitsPerEm / 4;
    thick = RoundScaled(strikeSize, em, unitsPerEm);
    font->strikeThickness = thick < 1 ? 1 : thick;
    font->strikeOffset = RoundScaled(strikePos, em, unitsPerEm);
}

cairo_scaled_font_t* MakeScaledFont(cairo_font_face_t* face, int em) {
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    cairo_matrix_init_scale(&fontMatrix, em, em);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

}  // namespace

const GlyphImage& GetGlyphImage(const RealFont* font, BYTE c) {
    // Realised fonts are kept for the program's life; their images are
    // a cache, filled on first use.
    GlyphImage& image = const_cast<RealFont*>(font)->images[c];
    if (image.ready)
        return image;
    image.ready = true;
    image.width = 0;
    image.height = 0;
    cairo_glyph_t glyph = {font->glyph[c], 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font->scaledFont, &glyph, 1, &extents);
    if (extents.width <= 0 || extents.height <= 0)
        return image;
    // One pixel of room on every side: the ink box cairo reports is not
    // always exact for hinted, unantialiased glyphs.
    int left = (int)std::floor(extents.x_bearing) - 1;
    int top = (int)std::floor(extents.y_bearing) - 1;
    int right = (int)std::ceil(extents.x_bearing + extents.width) + 1;
    int bottom = (int)std::ceil(extents.y_bearing + extents.height) + 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    cairo_t* cr = cairo_create(surface);
    cairo_set_scaled_font(cr, font->scaledFont);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    glyph.x = -left;
    glyph.y = -top;
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        image.left = left;
        image.top = top;
        image.width = right - left;
        image.height = bottom - top;
        image.coverage.resize((size_t)image.width * image.height);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.height; y++)
            memcpy(&image.coverage[(size_t)y * image.width], data + (size_t)y * stride, (size_t)image.width);
    }
    cairo_surface_destroy(surface);
    return image;
}

uint32_t CodePointOf1252(BYTE c) {
    if (c >= 0x80 && c < 0xA0)
        return k1252High[c - 0x80];
    return c;
}

const CatalogueFace* FindCatalogueFace(const char* name) {
    if (!name)
        return nullptr;
    for (const CatalogueFace& face : kFaces)
        if (lstrcmpi(face.name, name) == 0)
            return &face;
    return nullptr;
}

const CatalogueFace* FallbackCatalogueFace(BYTE pitchAndFamily) {
    BYTE family = pitchAndFamily & 0xF0;
    if ((pitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
        return &kFaces[kCourierNewFace];
    if (family == FF_ROMAN)
        return &kFaces[kTimesFace];
    return &kFaces[kArialFace];
}

int CountCatalogueFaces() {
    return kFaceCount;
}

const CatalogueFace* GetCatalogueFace(int index) {
    return index >= 0 && index < kFaceCount ? &kFaces[index] : nullptr;
}

bool CheckFontCatalogue(std::string* message) {
    std::string missing;
    for (int family = 0; family < kFamilyCount; family++)
        for (int style = 0; style < kStyleCount; style++)
            if (!OpenFontFile((CatalogueFamily)family, style))
                missing += std::string(missing.empty() ? "" : ", ") +
                           kFamilyFiles[family].fileStem + "-" + kStyleSuffix[style] + ".ttf";
    if (missing.empty())
        return true;
    if (message)
        *message = "Morvantix cannot start: the font files " + missing +
                   " were not found or could not be read. Install the package " + kFontPackage +
                   " and start Morvantix again.";
    return false;
}

int PixelEmForCellHeight(CatalogueFamily family, int style, int cellHeight) {
    if (!OpenFontFile(family, style))
        FailMissingFonts();
    CellUnits u = GetCellUnits(gFiles[family][style].metricsFace);
    // The cell grows with the em, so the first em that is too tall ends it.
    int em = 1;
    for (int e = 1; e <= cellHeight; e++) {
        int cell = CeilScaled(u.winAscent, e, u.unitsPerEm) + CeilScaled(u.winDescent, e, u.unitsPerEm);
        if (cell > cellHeight)
            break;
        em = e;
    }
    return em;
}

const RealFont* RealizeCatalogueFont(CatalogueFamily family, int style, int pixelEm) {
    if (family >= kFamilyCount || style < 0 || style >= kStyleCount)
        return nullptr;
    if (pixelEm < 1)
        pixelEm = 1;
    int key = (((int)family * (int)kStyleCount + style) << 16) | (pixelEm & 0xFFFF);
    auto found = gRealFonts->find(key);
    if (found != gRealFonts->end())
        return &found->second;
    if (!OpenFontFile(family, style))
        FailMissingFonts();
    FontFile& file = gFiles[family][style];
    RealFont* font = &(*gRealFonts)[key];
    font->family = family;
    font->style = style;
    font->pixelEm = pixelEm;
    MeasureAdvances(file.metricsFace, pixelEm, font);
    FillMetrics(file.metricsFace, family, style, pixelEm, font);
    FillDecorations(file.metricsFace, pixelEm, font);
    font->fontFace = file.cairoFace;
    font->scaledFont = MakeScaledFont(file.cairoFace, pixelEm);
    return font;
}
