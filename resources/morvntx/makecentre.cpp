// makecentre.cpp -- draws the bitmaps of the Command Centre and of the
// new data file interview's welcome page as PNG files in centre/, each in
// a colour version ("pict1001a.png") and a black-and-white one
// ("pict1001.png"), so that the pictures are plain code to review and can
// be redrawn at will:
//
//   c++ -std=c++20 -O2 makecentre.cpp $(pkg-config --cflags --libs cairo) -o /tmp/makecentre
//   /tmp/makecentre            (in resources/morvntx; needs fonts-liberation2)
//
// What is drawn (the names are those centre.rc gives the program):
//   PICT1001-1007     the picture of each centre, 200 x 244
//   PICT1011-1072     the selector icon of centre c (c x 10 + 1001) and
//                     its pressed look (+ 1), 76 x 64
//   PICT(id x 10)     button id = 1000 + 100 c + n of centre c, and its
//                     pressed look (+ 1), 116 x 72
//   PICT2141-2143     the three pictures of the welcome page, 64 x 64
//
// One style throughout: a pictogram on a 32-unit grid (flat colours, a
// one-pixel black outline, white paper), on the grey face of a raised
// button for icons and buttons, with its name in Liberation Sans Bold at
// 8 points (11 pixels at 96 dpi); a pressed button is sunk by one pixel.
// The black-and-white versions are drawn without smoothing and every
// pixel is then made black or white.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Draws a fixed set of pictures with cairo, saves them as PNG files and writes the resource script
// that names them. main walks the table from Centres once in colour and once in black and white,
// and a Make function takes a surface from NewSurface, paints the background, draws a pictogram
// and any text, and hands the surface to Save, which writes and frees it. The pictograms receive
// an Art, which carries the cairo context, the colour mode and the scale, so one function serves
// several sizes and both modes. Shapes cover what was drawn before them, so the order of calls
// inside a pictogram matters. A second walk of the table then builds the script's lines from the
// same id arithmetic.
struct Colour {
    double r, g, b;
};
// In black and white Shown turns any colour into one of these two, ink or paper.
constexpr Colour kInk{0, 0, 0};
constexpr Colour kPaper{1, 1, 1};
constexpr Colour kFace{0.753, 0.753, 0.753};
constexpr Colour kShadow{0.502, 0.502, 0.502};
constexpr Colour kPressedFace{0.82, 0.9, 0.9};
constexpr Colour kNavy{0, 0, 0.5};
constexpr Colour kTeal{0, 0.5, 0.5};
constexpr Colour kDarkCyan{0, 0.25, 0.25};
constexpr Colour kGreen{0, 0.5, 0};
constexpr Colour kLightGreen{0.6, 0.85, 0.6};
constexpr Colour kMaroon{0.5, 0, 0};
constexpr Colour kRed{0.8, 0.1, 0.1};
constexpr Colour kGold{0.9, 0.7, 0};
constexpr Colour kCream{1, 1, 0.8};
constexpr Colour kSky{0.6, 0.8, 1};
constexpr Colour kBrown{0.55, 0.3, 0.1};
constexpr Colour kTan{0.85, 0.7, 0.5};
constexpr Colour kPurple{0.45, 0.1, 0.5};
constexpr Colour kSilver{0.88, 0.88, 0.88};
constexpr Colour kDarkGrey{0.35, 0.35, 0.35};

// --- drawing on the pictogram grid ------------------------------------------------------

struct Art {
    // Borrowed from the Surface being drawn; an Art never frees it.
    cairo_t* cr;
    bool mono;
    // Must equal the scale set on cr, because Stroke divides by it to get line widths in pixels.
    // DrawPictogram sets both together.
    double unit;  // pixels per grid unit
};

// Dark colours stay black and light ones become white in black and white.
Colour Shown(const Art& a, Colour c) {
    if (!a.mono) return c;
    // Weighted brightness from 0 to 1. kGold gives 0.27 + 0.413 = 0.683 and becomes paper; kShadow
    // gives 0.502, just under the limit, so grey text rules stay visible as black.
    double light = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return light < 0.55 ? kInk : kPaper;
}

// Sets the colour for the next fill or stroke. It stays set in the context, so each helper calls
// this before it paints.
void Source(const Art& a, Colour c) {
    Colour s = Shown(a, c);
    cairo_set_source_rgb(a.cr, s.r, s.g, s.b);
}

// The outline is one pixel wide up to twice the size, then two.
double Stroke(const Art& a) { return (a.unit >= 3 ? 2.0 : 1.0) / a.unit; }

// The stroke uses up the current path, so the next shape starts with an empty one.
void Outline(const Art& a, Colour c = kInk) {
    Source(a, c);
    cairo_set_line_width(a.cr, Stroke(a));
    cairo_stroke(a.cr);
}

// The path must survive the fill, or Outline would have nothing left to stroke. The outline is
// centred on the path and covers the edge of the fill.
void FillThenOutline(const Art& a, Colour fill) {
    Source(a, fill);
    cairo_fill_preserve(a.cr);
    Outline(a);
}

// A box whose outline lies inside x .. x + w, y .. y + h.
void Box(const Art& a, double x, double y, double w, double h, Colour fill) {
    // A stroke lies half on each side of its path, so the path moves in by half a width. At unit
    // 1, x = 3 and w = 26 give a path from 3.5 to 28.5, whose stroke covers exactly the pixel
    // columns 3 and 28.
    double s = Stroke(a) / 2;
    cairo_rectangle(a.cr, x + s, y + s, w - 2 * s, h - 2 * s);
    FillThenOutline(a, fill);
}

// A filled rectangle without an outline. With whole coordinates at unit 1 it covers whole pixels,
// which makes it fit for thin strips and small marks.
void Bar(const Art& a, double x, double y, double w, double h, Colour fill) {
    cairo_rectangle(a.cr, x, y, w, h);
    Source(a, fill);
    cairo_fill(a.cr);
}

// The width is in grid units, and 0 selects the normal outline width. The line is centred on its
// coordinates, unlike Rule, which lies below its y.
void Line(const Art& a, double x1, double y1, double x2, double y2, Colour c = kInk, double width = 0) {
    cairo_move_to(a.cr, x1, y1);
    cairo_line_to(a.cr, x2, y2);
    Source(a, c);
    cairo_set_line_width(a.cr, width > 0 ? width : Stroke(a));
    cairo_stroke(a.cr);
}

// A horizontal rule one pixel high, on the pixel grid.
void Rule(const Art& a, double x1, double x2, double y, Colour c = kInk) {
    // Half a stroke down puts the line on whole pixels: at unit 1, y = 23 is stroked at 23.5 and
    // fills row 23 alone. Stroked at 23 it would straddle rows 22 and 23.
    double s = Stroke(a) / 2;
    Line(a, x1, y + s, x2, y + s, c);
}

// The points are joined in the order given and the last one is joined to the first, so callers
// don't repeat the starting corner.
void Poly(const Art& a, std::initializer_list<std::pair<double, double>> points, Colour fill) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first) cairo_move_to(a.cr, x, y);
        else cairo_line_to(a.cr, x, y);
        first = false;
    }
    cairo_close_path(a.cr);
    FillThenOutline(a, fill);
}

void Circle(const Art& a, double cx, double cy, double r, Colour fill) {
    // Drawing text leaves a current point behind, and cairo_arc would join it to the circle with a
    // line. Coin ends with text, so two coins in a row depend on this call.
    cairo_new_sub_path(a.cr);
    cairo_arc(a.cr, cx, cy, r, 0, 2 * M_PI);
    FillThenOutline(a, fill);
}

// Here the line that cairo_arc adds from the current point is wanted: it is the first straight
// side, and closing the path gives the second. Angles are in radians, and as y grows downwards
// they run clockwise, with -pi/2 at the top.
void Wedge(const Art& a, double cx, double cy, double r, double from, double to, Colour fill) {
    cairo_move_to(a.cr, cx, cy);
    cairo_arc(a.cr, cx, cy, r, from, to);
    cairo_close_path(a.cr);
    FillThenOutline(a, fill);
}

// x is the middle of the visible text and y its baseline, both in grid units like the size, so the
// text scales with the pictogram.
void Glyph(const Art& a, const char* text, double x, double y, double size, Colour c, bool bold = true) {
    cairo_select_font_face(a.cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(a.cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(a.cr, text, &e);
    // x_bearing is the gap between the origin and the first ink, so taking it off centres the ink
    // itself. With x = 18.5, a width of 6 and a bearing of 1, the origin is 14.5 and the ink runs
    // from 15.5 to 21.5.
    cairo_move_to(a.cr, x - e.width / 2 - e.x_bearing, y);
    Source(a, c);
    cairo_show_text(a.cr, text);
}

// --- shared pieces --------------------------------------------------------------------------

void Page(const Art& a, double x, double y, double w, double h, Colour paper = kPaper) {
    Box(a, x, y, w, h, paper);
}

void TextLines(const Art& a, double x1, double x2, double y, int n, double step = 3, Colour c = kShadow) {
    // The last rule has 60 % of the length, like the end of a paragraph: from 11 to 21 it stops at
    // 17. With n = 1 the only rule is the short one.
    for (int i = 0; i < n; ++i) Rule(a, x1, (i == n - 1) ? x1 + (x2 - x1) * 0.6 : x2, y + i * step, c);
}

// The two bytes are the pound sign in UTF-8, the encoding cairo_show_text expects.
void Pound(const Art& a, double x, double y, double size, Colour c) { Glyph(a, "\xC2\xA3", x, y, size, c); }

void Coin(const Art& a, double cx, double cy, double r) {
    Circle(a, cx, cy, r, kGold);
    // Text stands on its baseline, so that lies below the coin's centre to make the sign look
    // centred. For r = 7 it is 3.85 units lower, at a size of 10.5.
    Pound(a, cx, cy + r * 0.55, r * 1.5, kBrown);
}

// x is the tail and y the axis. The head takes the last 5 units, so length must be over 5 to leave
// a shaft: x = 1 and length 12 give a shaft from 1 to 8 and the tip at 13.
void ArrowRight(const Art& a, double x, double y, double length, Colour fill) {
    Poly(a, {{x, y - 2}, {x + length - 5, y - 2}, {x + length - 5, y - 5}, {x + length, y}, {x + length - 5, y + 5},
             {x + length - 5, y + 2}, {x, y + 2}},
         fill);
}

// Here x is the tip, the left end, and the tail is at x + length.
void ArrowLeft(const Art& a, double x, double y, double length, Colour fill) {
    Poly(a, {{x + length, y - 2}, {x + 5, y - 2}, {x + 5, y - 5}, {x, y}, {x + 5, y + 5}, {x + 5, y + 2},
             {x + length, y + 2}},
         fill);
}

// Here x is the axis and y the tip; the shaft runs down to y + length.
void ArrowUp(const Art& a, double x, double y, double length, Colour fill) {
    Poly(a, {{x - 2, y + length}, {x - 2, y + 5}, {x - 5, y + 5}, {x, y}, {x + 5, y + 5}, {x + 2, y + 5},
             {x + 2, y + length}},
         fill);
}

// The small box and the end of the lower rule are placed from the right edge. With x = 2 and w =
// 22 the rule ends at 14 and the box starts at 15, so the two stay one unit apart at any width.
void Cheque(const Art& a, double x, double y, double w, double h) {
    Box(a, x, y, w, h, kSky);
    Rule(a, x + 3, x + w - 10, y + h - 5, kNavy);
    Box(a, x + w - 9, y + h - 8, 6, 4, kPaper);
    Rule(a, x + 3, x + w * 0.55, y + 4, kNavy);
}

// Drawn from back to front: the body starts at y = 13 and hides the foot of the sheet, which
// reaches 14, and the lower paper then covers part of the body.
void Printer(const Art& a, Colour sheet) {
    Page(a, 9, 3, 14, 11, sheet);
    TextLines(a, 11, 21, 6, 3);
    Box(a, 3, 13, 26, 11, kSilver);
    Box(a, 7, 20, 18, 9, kPaper);
    Rule(a, 9, 23, 23, kShadow);
    Rule(a, 9, 20, 26, kShadow);
    Bar(a, 24, 16, 2, 2, kGreen);
}

void Book(const Art& a, Colour cover, Colour spine) {
    Box(a, 5, 3, 22, 26, cover);
    Box(a, 5, 3, 5, 26, spine);
    Bar(a, 10, 4, 1, 24, kPaper);
    Box(a, 13, 7, 11, 7, kPaper);
}

// The mark is drawn last and so lies over the cover. It is called before Journal returns, which is
// why the callers' lambdas may capture their Art by reference.
void Journal(const Art& a, Colour cover, const std::function<void()>& mark) {
    Book(a, cover, kInk);
    TextLines(a, 14, 23, 9, 2, 2.5);
    mark();
}

void BarChart(const Art& a, Colour c1, Colour c2) {
    Page(a, 3, 3, 26, 26);
    Bar(a, 7, 6, 1, 20, kInk);
    Bar(a, 7, 25, 19, 1, kInk);
    // Each bar's top and height add up to 25, the top of the horizontal axis. A changed height
    // needs its y changed by the same amount.
    Box(a, 10, 10, 4, 15, c1);
    Box(a, 15, 15, 4, 10, c2);
    Box(a, 20, 19, 4, 6, c1);
}

// The hands point to twelve and to three, the longer one upwards.
void Clock(const Art& a, double cx, double cy, double r) {
    Circle(a, cx, cy, r, kPaper);
    Line(a, cx, cy, cx, cy - r * 0.7);
    Line(a, cx, cy, cx + r * 0.6, cy);
}

void Pencil(const Art& a, double x, double y) {
    // x, y is the point of the pencil; the body runs from there up and to the right, as far as x +
    // 15 and y - 15.
    Poly(a, {{x, y}, {x + 3, y - 1}, {x + 15, y - 13}, {x + 13, y - 15}, {x + 1, y - 3}}, kGold);
    // Reuses three corners of the body to blacken the point, so it has to follow the body and
    // change with it.
    Poly(a, {{x, y}, {x + 3, y - 1}, {x + 1, y - 3}}, kInk);
}

void Card(const Art& a, double x, double y, double w, double h) {
    Box(a, x, y, w, h, kCream);
    Rule(a, x, x + w, y + 4, kRed);
    TextLines(a, x + 2, x + w - 3, y + 7, 3, 3, kShadow);
}

void Envelope(const Art& a, double x, double y, double w, double h) {
    Box(a, x, y, w, h, kPaper);
    Line(a, x, y, x + w / 2, y + h / 2);
    Line(a, x + w, y, x + w / 2, y + h / 2);
}

// x, y is the left end, and the mark reaches 6 units to the right and 3 up. The path stays open
// and is only stroked, with no black outline.
void Tick(const Art& a, double x, double y, Colour c = kGreen) {
    cairo_move_to(a.cr, x, y);
    cairo_line_to(a.cr, x + 2, y + 2.5);
    cairo_line_to(a.cr, x + 6, y - 3);
    Source(a, c);
    // Two pixels wide at small sizes and three from unit 3 on: at unit 4 the width is 0.75 units,
    // which is 3 pixels.
    cairo_set_line_width(a.cr, 2.0 / a.unit * (a.unit >= 3 ? 1.5 : 1));
    cairo_stroke(a.cr);
}

void Gear(const Art& a, double cx, double cy, double r, Colour fill) {
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between the full radius and 78 % of it. Each step
    // adds two points at its own radius, and the line to the next step forms the side of a tooth.
    // For r = 10 the radii are 10 and 7.8.
    for (int i = 0; i < teeth * 2; ++i) {
        double angle = M_PI * i / teeth;
        double rr = (i % 2 == 0) ? r : r * 0.78;
        double x = cx + rr * std::cos(angle), y = cy + rr * std::sin(angle);
        double angle2 = M_PI * (i + 1) / teeth;
        double x2 = cx + rr * std::cos(angle2), y2 = cy + rr * std::sin(angle2);
        if (i == 0) cairo_move_to(a.cr, x, y);
        else cairo_line_to(a.cr, x, y);
        cairo_line_to(a.cr, x2, y2);
    }
    cairo_close_path(a.cr);
    FillThenOutline(a, fill);
    // The hub comes after the wheel, whose fill would otherwise cover it.
    Circle(a, cx, cy, r * 0.3, kPaper);
}

void Calendar(const Art& a) {
    Box(a, 4, 5, 24, 23, kPaper);
    Box(a, 4, 5, 24, 7, kRed);
    Bar(a, 9, 3, 2, 5, kInk);
    Bar(a, 21, 3, 2, 5, kInk);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 5; ++col) {
            // The middle mark of the fifteen is red, at x = 15, y = 19. In black and white both
            // colours become ink, so there the marks look alike.
            Colour c = (row == 1 && col == 2) ? kRed : kShadow;
            Bar(a, 7 + col * 4, 15 + row * 4, 2, 2, c);
        }
    }
}

void Box3D(const Art& a, Colour front, Colour top) {
    Poly(a, {{5, 11}, {16, 6}, {27, 11}, {16, 16}}, top);
    Poly(a, {{5, 11}, {16, 16}, {16, 28}, {5, 23}}, front);
    // The three faces meet at (16, 16). The right one is the front colour at 70 %, which gives
    // depth; for both kTan and kSky this falls below the limit in Shown, so in black and white
    // that side is solid black.
    Poly(a, {{16, 16}, {27, 11}, {27, 23}, {16, 28}}, Colour{front.r * 0.7, front.g * 0.7, front.b * 0.7});
}

// --- the pictograms -------------------------------------------------------------------------

using Pictogram = void (*)(const Art&);

void Accounts(const Art& a) {
    Book(a, kGreen, kDarkCyan);
    Pound(a, 18.5, 13, 7, kGreen);
    TextLines(a, 13, 24, 18, 3, 3, kPaper);
}
void Jobs(const Art& a) {
    Box(a, 11, 6, 10, 6, kPaper);
    // A smaller box inside the first leaves a ring that reads as a handle; the body drawn next
    // hides its lower end.
    Box(a, 13, 8, 6, 4, kPaper);
    Box(a, 3, 10, 26, 18, kBrown);
    Rule(a, 3, 29, 17, kInk);
    Box(a, 14, 15, 4, 5, kGold);
}
void InvoiceItems(const Art& a) { Box3D(a, kTan, Colour{0.95, 0.85, 0.65}); }
void InvoiceComments(const Art& a) {
    Poly(a, {{3, 5}, {29, 5}, {29, 21}, {14, 21}, {8, 27}, {9, 21}, {3, 21}}, kPaper);
    TextLines(a, 7, 25, 10, 3, 3.5, kNavy);
}
void DeliveryMethods(const Art& a) {
    Box(a, 2, 9, 18, 14, kRed);
    Poly(a, {{20, 13}, {26, 13}, {30, 18}, {30, 23}, {20, 23}}, kRed);
    Box(a, 22, 15, 4, 4, kSky);
    // The wheels come after the bodywork, because they overlap its lower edge at y = 23.
    Circle(a, 8, 24, 3, kDarkGrey);
    Circle(a, 25, 24, 3, kDarkGrey);
}
void VatCodes(const Art& a) {
    Poly(a, {{3, 16}, {12, 6}, {29, 6}, {29, 26}, {12, 26}}, kGold);
    Circle(a, 9, 16, 1.5, kPaper);
    Glyph(a, "%", 20.5, 21, 14, kMaroon);
}
void SpendMoney(const Art& a) {
    Cheque(a, 2, 8, 22, 14);
    ArrowRight(a, 16, 24, 14, kRed);
}
void ReceiveMoney(const Art& a) {
    Coin(a, 21, 12, 7);
    Coin(a, 13, 21, 7);
    ArrowRight(a, 1, 28, 12, kGreen);
}
void TransferMoney(const Art& a) {
    Box(a, 2, 5, 11, 11, kSky);
    Pound(a, 7.5, 14, 9, kNavy);
    Box(a, 19, 16, 11, 11, kLightGreen);
    Pound(a, 24.5, 25, 9, kGreen);
    // Both arrows come after the boxes and run across them, one from 11 to 28 and the other from
    // 21 back to 4.
    ArrowRight(a, 11, 10, 17, kGold);
    ArrowLeft(a, 4, 22, 17, kGold);
}
void Reconcile(const Art& a) {
    Page(a, 5, 2, 20, 26);
    TextLines(a, 8, 21, 7, 5, 3.5);
    Circle(a, 22, 22, 7, kGreen);
    // A light tick on the dark disc also works in black and white, where green turns to ink and
    // paper stays white.
    Tick(a, 18.5, 22, kPaper);
}
void PrintCheques(const Art& a) { Printer(a, kSky); }
void CashJournal(const Art& a) {
    Journal(a, kTeal, [&] { Coin(a, 23, 23, 6); });
}
void InvoiceSales(const Art& a) {
    Page(a, 5, 2, 22, 28);
    Bar(a, 5, 2, 22, 6, kNavy);
    Pound(a, 22, 25, 8, kGreen);
    TextLines(a, 8, 22, 12, 3, 3.5);
}
void ApplyPayments(const Art& a) {
    Page(a, 3, 3, 18, 24);
    TextLines(a, 6, 18, 8, 4, 3.5);
    Coin(a, 23, 20, 7);
}
void SettleReturns(const Art& a) {
    Box3D(a, kTan, Colour{0.95, 0.85, 0.65});
    Poly(a, {{28, 9}, {28, 4}, {14, 4}, {14, 1}, {8, 6}, {14, 11}, {14, 8}, {24, 8}, {24, 9}}, kRed);
}
void PrintInvoices(const Art& a) { Printer(a, kPaper); }
void PrintStatements(const Art& a) { Printer(a, kCream); }
void AnalyseSales(const Art& a) {
    Circle(a, 16, 17, 12, kSky);
    // From the top clockwise to 36 degrees below the horizontal: 126 degrees, or 35 % of the
    // circle.
    Wedge(a, 16, 17, 12, -M_PI / 2, 0.2 * M_PI, kNavy);
    // A slice of 72 degrees, one fifth of the circle, that ends at the top. Its centre is shifted
    // up and to the left, so it looks pulled out of the pie.
    Wedge(a, 15, 15.7, 12, -M_PI * 0.9, -M_PI / 2, kGold);
}
void AnalyseDebtors(const Art& a) {
    BarChart(a, kGreen, kLightGreen);
    Clock(a, 24, 8, 5);
}
void SalesJournal(const Art& a) {
    Journal(a, kNavy, [&] { ArrowUp(a, 23, 17, 12, kGreen); });
}
void RecordPurchases(const Art& a) {
    Line(a, 2, 6, 7, 6);
    Poly(a, {{7, 9}, {29, 9}, {26, 21}, {10, 21}}, kSky);
    Line(a, 6, 6, 11, 25);
    Rule(a, 11, 27, 25);
    Circle(a, 13, 28, 2, kInk);
    Circle(a, 25, 28, 2, kInk);
    Rule(a, 10, 27, 14, kNavy);
}
void MakePayments(const Art& a) {
    Cheque(a, 2, 10, 24, 15);
    Pencil(a, 14, 22);
}
void AnalyseCreditors(const Art& a) {
    BarChart(a, kMaroon, kRed);
    Clock(a, 24, 8, 5);
}
void PurchasesJournal(const Art& a) {
    Journal(a, kMaroon, [&] {
        Poly(a, {{18, 20}, {28, 20}, {26, 26}, {20, 26}}, kSky);
        Circle(a, 21, 28, 1.3, kInk);
        Circle(a, 26, 28, 1.3, kInk);
    });
}
void CardFileEntry(const Art& a) {
    Card(a, 2, 6, 24, 18);
    Pencil(a, 15, 29);
}
void ViewCardFile(const Art& a) {
    Card(a, 6, 3, 22, 15);
    // The second card is lower and further left and covers most of the first, so the first shows
    // as a card behind it.
    Card(a, 3, 7, 22, 15);
    Circle(a, 19, 21, 6, kSky);
    Line(a, 23, 25, 29, 31, kInk, 3.0 / a.unit * (a.unit >= 3 ? 1.5 : 1));
}
void CardIdentifiers(const Art& a) {
    Poly(a, {{2, 9}, {8, 3}, {24, 3}, {24, 15}, {8, 15}}, kGold);
    Circle(a, 6, 9, 1.3, kPaper);
    Glyph(a, "AB", 16.5, 13, 9, kNavy);
    Poly(a, {{8, 23}, {14, 17}, {30, 17}, {30, 29}, {14, 29}}, kLightGreen);
    Circle(a, 12, 23, 1.3, kPaper);
    Glyph(a, "C", 22.5, 27, 9, kGreen);
}
void MailingLabels(const Art& a) {
    Envelope(a, 2, 7, 28, 19);
    Box(a, 12, 16, 16, 8, kCream);
    TextLines(a, 14, 26, 18, 2, 3, kNavy);
}
void PersonalisedLetters(const Art& a) {
    Page(a, 5, 2, 22, 28);
    Glyph(a, "Dear", 13.5, 9, 6, kNavy, false);
    TextLines(a, 8, 24, 13, 4, 3.5);
    Pencil(a, 17, 29);
}
void BusinessCalendar(const Art& a) { Calendar(a); }
void ToDoList(const Art& a) {
    Page(a, 5, 2, 22, 28);
    for (int i = 0; i < 4; ++i) {
        Box(a, 8, 6 + i * 6, 4, 4, kPaper);
        Rule(a, 14, 24, 8 + i * 6, kShadow);
    }
    // Ticks the first two boxes, whose tops are at 6 and 12; a tick's y is 2 below the top of its
    // box.
    Tick(a, 8, 8);
    Tick(a, 8, 14);
}
void Customise(const Art& a) {
    Gear(a, 13, 13, 10, kSilver);
    Gear(a, 24, 24, 6, kGold);
}
void SetUp(const Art& a) {
    Box(a, 3, 12, 26, 16, kRed);
    Box(a, 11, 8, 10, 5, kRed);
    Rule(a, 3, 29, 18, kInk);
    Box(a, 14, 16, 4, 4, kSilver);
}
void CompanyInformation(const Art& a) {
    Box(a, 5, 4, 16, 25, kTan);
    Box(a, 21, 12, 8, 17, kSilver);
    for (int row = 0; row < 4; ++row) {
        Bar(a, 8, 7 + row * 5, 3, 3, kNavy);
        Bar(a, 15, 7 + row * 5, 3, 3, kNavy);
    }
    Box(a, 11, 23, 4, 6, kBrown);
    Bar(a, 23, 15, 4, 2, kNavy);
    Bar(a, 23, 20, 4, 2, kNavy);
}
void LinkedAccounts(const Art& a) {
    for (int i = 0; i < 2; ++i) {
        // The second link lies 11 units to the right and 8 down. Each is 14 wide and 8 high, so
        // they meet around x = 15 to 18, y = 16.
        double x = 4 + i * 11, y = 8 + i * 8, r = 4;
        cairo_new_sub_path(a.cr);
        // Left half circle, then right half circle; cairo_arc itself adds the straight side
        // between them and closing the path adds the other.
        cairo_arc(a.cr, x + r, y + r, r, M_PI / 2, 1.5 * M_PI);
        cairo_arc(a.cr, x + 14 - r, y + r, r, 1.5 * M_PI, 2.5 * M_PI);
        cairo_close_path(a.cr);
        Source(a, kInk);
        cairo_set_line_width(a.cr, 3.0 / a.unit * (a.unit >= 3 ? 1.5 : 1));
        // The path is kept for a second, narrower stroke in colour. Of the 3 pixels of ink, 0.8
        // stay visible on each side of the 1.4 pixels of colour, which outlines the link.
        cairo_stroke_preserve(a.cr);
        Source(a, i == 0 ? kGold : kSilver);
        cairo_set_line_width(a.cr, 1.4 / a.unit * (a.unit >= 3 ? 1.5 : 1));
        cairo_stroke(a.cr);
    }
}
void Registering(const Art& a) {
    Page(a, 4, 2, 22, 28, kCream);
    Bar(a, 4, 2, 22, 5, kTeal);
    TextLines(a, 7, 22, 11, 3, 3.5);
    Rule(a, 7, 22, 24, kInk);
    Pencil(a, 16, 25);
}
void OrderingForms(const Art& a) {
    // From the back sheet to the front one, each 3 units further left and 2 lower, so a strip of
    // the sheets behind stays in view.
    Page(a, 10, 2, 19, 24);
    Page(a, 7, 4, 19, 24, kCream);
    Page(a, 4, 6, 19, 24, kSky);
    TextLines(a, 7, 19, 11, 4, 3.5, kNavy);
}
void Upgrading(const Art& a) {
    Box3D(a, kSky, Colour{0.8, 0.9, 1});
    ArrowUp(a, 16, 1, 14, kGreen);
}
void SpecialOffers(const Art& a) {
    Box(a, 5, 13, 22, 16, kRed);
    Box(a, 3, 9, 26, 5, kRed);
    // The ribbon is drawn after the lid and the box, since it crosses both.
    Bar(a, 14, 9, 4, 20, kGold);
    Circle(a, 12, 6, 3.5, kGold);
    Circle(a, 20, 6, 3.5, kGold);
}

// The selector icons' pictograms.
void ListsCentre(const Art& a) {
    Page(a, 5, 2, 22, 28);
    for (int i = 0; i < 5; ++i) {
        Circle(a, 9, 7.5 + i * 5, 1.5, kGreen);
        Rule(a, 12, 24, 7 + i * 5, kNavy);
    }
}
void ChequebookCentre(const Art& a) {
    Box(a, 2, 12, 28, 16, kNavy);
    Cheque(a, 4, 6, 24, 15);
}
void SalesCentre(const Art& a) {
    InvoiceSales(a);
    ArrowUp(a, 9, 18, 11, kGreen);
}
void PurchaseCentre(const Art& a) { RecordPurchases(a); }
void CardFileCentre(const Art& a) {
    // The drawer comes first and the cards follow from back to front; the last one reaches y = 25
    // and so overlaps the drawer.
    Box(a, 4, 22, 24, 7, kDarkGrey);
    Card(a, 8, 3, 18, 14);
    Card(a, 6, 7, 18, 14);
    Card(a, 4, 11, 18, 14);
}
void AdministrationCentre(const Art& a) {
    Calendar(a);
    Gear(a, 24, 24, 6, kSilver);
}
void RegistrationCentre(const Art& a) { Registering(a); }

// The welcome page's pictures.
void WelcomeBooks(const Art& a) {
    Book(a, kGreen, kDarkCyan);
    Pound(a, 18.5, 13, 7, kGreen);
    Coin(a, 25, 25, 5);
}
void WelcomeCalendar(const Art& a) { Calendar(a); }
void WelcomeChart(const Art& a) {
    Box(a, 3, 3, 12, 6, kNavy);
    Line(a, 6, 9, 6, 27);
    for (int i = 0; i < 3; ++i) {
        double y = 14 + i * 6;
        Line(a, 6, y, 11, y);
        // Each box is centred on its branch line at y = 14, 20 or 26, and only the middle one is
        // gold.
        Box(a, 11, y - 2.5, 16, 5, i == 1 ? kGold : kSky);
    }
}

// --- bitmaps ----------------------------------------------------------------------------------

struct Surface {
    // Both handles belong to whoever called NewSurface until Save frees them. Copies of the struct
    // share them, so none may be used after Save.
    cairo_surface_t* surface;
    cairo_t* cr;
};

Surface NewSurface(int w, int h, bool mono) {
    Surface s;
    // This format holds one 32-bit value per pixel, which Threshold relies on. The image starts
    // out black, so the callers paint the whole background first.
    s.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    s.cr = cairo_create(s.surface);
    cairo_font_options_t* options = cairo_font_options_create();
    // Smoothing of text is a font option, apart from the smoothing of shapes set below; both must
    // be off for a clean black-and-white image.
    cairo_font_options_set_antialias(options, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(s.cr, options);
    // The context keeps its own copy of the options, so they can be freed here.
    cairo_font_options_destroy(options);
    cairo_set_antialias(s.cr, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_join(s.cr, CAIRO_LINE_JOIN_MITER);
    return s;
}

// Every pixel black or white.
void Threshold(cairo_surface_t* surface) {
    // Drawing that cairo still holds back must reach the memory before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes and may be more than 4 x w, so each row is found from the byte
        // address.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t v = row[x];
            // The weights add up to 100, so the result stays within 0 to 255. A value of 127 turns
            // black and 128 white.
            int light = (int((v >> 16) & 255) * 30 + int((v >> 8) & 255) * 59 + int(v & 255) * 11) / 100;
            row[x] = light < 128 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    // Tells cairo that the pixels changed behind its back, so that writing the PNG uses the new
    // ones.
    cairo_surface_mark_dirty(surface);
}

// Ends the life of the surface: it is written and both handles are freed, even if writing fails. A
// failure is reported on stderr and the run goes on. The directory centre must exist, since cairo
// doesn't create it.
void Save(Surface s, const std::string& name, bool mono) {
    if (mono) Threshold(s.surface);
    std::string path = "centre/" + name + (mono ? "" : "a") + ".png";
    if (cairo_surface_write_to_png(s.surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    cairo_destroy(s.cr);
    cairo_surface_destroy(s.surface);
}

// Works in pixels on the unscaled context, where Bar is used inside pictograms in grid units.
void Fill(cairo_t* cr, const Art& a, double x, double y, double w, double h, Colour c) {
    cairo_rectangle(cr, x, y, w, h);
    Source(a, c);
    cairo_fill(cr);
}

// The raised (or sunk) face of a button, w x h pixels.
void ButtonFace(const Art& a, int w, int h, bool pressed) {
    cairo_t* cr = a.cr;
    Fill(cr, a, 0, 0, w, h, a.mono ? kPaper : kFace);
    Fill(cr, a, 0, 0, w, 1, kInk);
    Fill(cr, a, 0, h - 1, w, 1, kInk);
    Fill(cr, a, 0, 0, 1, h, kInk);
    Fill(cr, a, w - 1, 0, 1, h, kInk);
    if (a.mono) {
        // The shadow is black: under and right of a raised button, above
        // and left of a pressed one.
        if (pressed) {
            Fill(cr, a, 1, 1, w - 2, 1, kInk);
            Fill(cr, a, 1, 1, 1, h - 2, kInk);
        } else {
            Fill(cr, a, 1, h - 2, w - 2, 1, kInk);
            Fill(cr, a, w - 2, 1, 1, h - 2, kInk);
        }
        return;
    }
    if (pressed) {
        Fill(cr, a, 1, 1, w - 2, h - 2, kPressedFace);
        Fill(cr, a, 1, 1, w - 2, 1, kShadow);
        Fill(cr, a, 1, 1, 1, h - 2, kShadow);
        return;
    }
    // White on the top and left, then grey on the bottom and right, two pixels each inside the
    // black border. The grey comes second and takes the corners where they overlap.
    Fill(cr, a, 1, 1, w - 3, 2, kPaper);
    Fill(cr, a, 1, 1, 2, h - 3, kPaper);
    Fill(cr, a, 1, h - 3, w - 2, 2, kShadow);
    Fill(cr, a, w - 3, 1, 2, h - 2, kShadow);
}

void DrawPictogram(cairo_t* cr, bool mono, Pictogram picture, double x, double y, double unit) {
    cairo_save(cr);
    // Moving before scaling keeps x and y in pixels. The other way round, 36 at unit 4 would move
    // the picture by 144 pixels.
    cairo_translate(cr, x, y);
    cairo_scale(cr, unit, unit);
    Art art{cr, mono, unit};
    picture(art);
    // Undoes the move and the scale, so that the text drawn next is placed in pixels again.
    cairo_restore(cr);
}

// Breaks the name into lines that fit `width` at `size`; the size shrinks
// until at most `maxLines` lines do.
std::vector<std::string> WrapName(cairo_t* cr, const std::string& name, double width, int maxLines, double* size) {
    // Each pass wraps the whole name anew at half a pixel less. The size is also a result: the
    // caller must draw with the value left here, or the lines may not fit.
    for (;; *size -= 0.5) {
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, *size);
        std::vector<std::string> lines;
        std::string line, word;
        bool fits = true;
        // Measures with the font now set in cr, so the size has to be set first in each pass.
        auto widthOf = [&](const std::string& t) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, t.c_str(), &e);
            return e.x_advance;
        };
        size_t i = 0;
        // The last word sets i to name.size() + 1, which ends the loop. An empty name goes through
        // once and yields no lines.
        while (i <= name.size()) {
            size_t space = name.find(' ', i);
            if (space == std::string::npos) space = name.size();
            word = name.substr(i, space - i);
            std::string joined = line.empty() ? word : line + " " + word;
            // A word at the start of a line is taken even when it is too wide, since it can't be
            // broken; the test below then marks this size as not fitting.
            if (widthOf(joined) <= width || line.empty()) {
                line = joined;
            } else {
                lines.push_back(line);
                line = word;
            }
            if (widthOf(line) > width) fits = false;
            i = space + 1;
        }
        if (!line.empty()) lines.push_back(line);
        // At size 7 or less the lines are returned as they are, even if too wide or too many, so
        // the loop is sure to end.
        if ((fits && int(lines.size()) <= maxLines) || *size <= 7) return lines;
    }
}

// top is the baseline of the first line, not its upper edge, and each further line lies step
// pixels lower.
void CentredLines(cairo_t* cr, const Art& a, const std::vector<std::string>& lines, double size, double centreX,
                  double top, double step, Colour c) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, lines[i].c_str(), &e);
        // A whole starting pixel keeps the hinted letters sharp. Each line is centred by its own
        // advance width.
        cairo_move_to(cr, std::round(centreX - e.x_advance / 2), top + step * double(i));
        Source(a, c);
        cairo_show_text(cr, lines[i].c_str());
    }
}

// Inside the button's border, black becomes white and white black.
void InvertInside(cairo_t* cr, int w, int h) {
    cairo_save(cr);
    // Difference with white gives 1 minus the old value in each channel, which swaps black and
    // white. The operator would affect all later drawing, hence the save and restore around it.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A raised button with its pictogram above its name. Pressed, it is sunk
// by a pixel, on a lighter face; in black and white it is inverted.
void MakeButton(const std::string& file, int w, int h, Pictogram picture, const std::string& name, bool pressed,
                bool mono) {
    Surface s = NewSurface(w, h, mono);
    Art a{s.cr, mono, 1};
    // In black and white a pressed button starts from the raised face, because InvertInside makes
    // the pressed look at the end.
    ButtonFace(a, w, h, pressed && !mono);
    double shift = pressed ? 1 : 0;
    // Buttons 72 pixels high get more space and larger text than the selector icons, which are 64
    // high.
    double iconTop = h >= 70 ? 6 : 3;
    // At unit 1 the pictogram is 32 pixels wide, so it starts at 42 on a button of 116 and at 22
    // on an icon of 76.
    DrawPictogram(s.cr, mono, picture, std::floor((w - 32) / 2.0) + shift, iconTop + shift, 1);
    double size = h >= 70 ? 11 : 10;
    std::vector<std::string> lines = WrapName(s.cr, name, w - 6, 2, &size);
    double step = size + 1;
    // The height left between the pictogram and the lower border. For h = 72 it is 30: two lines
    // at size 11, 12 apart, leave 3 above them and get the baselines 52 and 64, while a single
    // line sits at 58.
    double room = h - 3 - (iconTop + 33);
    double baseline = iconTop + 33 + (room - step * double(lines.size())) / 2 + size - 1;
    CentredLines(s.cr, a, lines, size, w / 2.0 + shift, std::round(baseline) + shift, step, kInk);
    // Has to follow all drawing, so that the text and the pictogram are inverted along with the
    // face.
    if (mono && pressed) InvertInside(s.cr, w, h);
    Save(s, file, mono);
}

// The picture of a centre: its name on a dark cyan band, its pictogram
// four times over, and a line about what it holds.
void MakeCentrePicture(const std::string& file, Pictogram picture, const std::string& name, const std::string& about,
                       bool mono) {
    const int w = 200, h = 244;
    Surface s = NewSurface(w, h, mono);
    Art a{s.cr, mono, 1};
    Fill(s.cr, a, 0, 0, w, h, kPaper);
    // Dark cyan turns to ink in black and white, so the title in paper colour can be read in both
    // versions. The border follows, as the band would cover its upper part.
    Fill(s.cr, a, 0, 0, w, 40, kDarkCyan);
    Fill(s.cr, a, 0, 0, w, 1, kInk);
    Fill(s.cr, a, 0, h - 1, w, 1, kInk);
    Fill(s.cr, a, 0, 0, 1, h, kInk);
    Fill(s.cr, a, w - 1, 0, 1, h, kInk);
    double size = 16;
    // A single line is allowed, so a long name is shrunk from 16 until it fits 184 pixels or the
    // size reaches 7.
    std::vector<std::string> title = WrapName(s.cr, name, w - 16, 1, &size);
    CentredLines(s.cr, a, title, size, w / 2.0, 26, size, kPaper);
    // At unit 4 the pictogram is 128 pixels wide: 36 is half of the 72 left over, and it ends at y
    // = 180, above the text at 204.
    DrawPictogram(s.cr, mono, picture, 36, 52, 4);
    double small = 11;
    std::vector<std::string> lines = WrapName(s.cr, about, w - 24, 2, &small);
    CentredLines(s.cr, a, lines, small, w / 2.0, 204, small + 3, kDarkCyan);
    Save(s, file, mono);
}

void MakePicture(const std::string& file, int side, Pictogram picture, bool mono) {
    Surface s = NewSurface(side, side, mono);
    Art a{s.cr, mono, 1};
    Fill(s.cr, a, 0, 0, side, side, kPaper);
    // The divisor is a double so that a side that is no multiple of 32 keeps its fraction. 64
    // gives unit 2, where outlines are still one pixel wide.
    DrawPictogram(s.cr, mono, picture, 0, 0, side / 32.0);
    Save(s, file, mono);
}

// The item numbers have gaps and go into the bitmap ids, so they are stored rather than taken from
// the position in the list.
struct ButtonSpec {
    int item;  // n, the item of the centre's menu
    const char* name;
    Pictogram picture;
};

// A centre's number is its position in the table plus 1. The one pictogram serves both the large
// picture and the selector icon.
struct CentreSpec {
    const char* name;
    const char* about;
    Pictogram picture;
    std::vector<ButtonSpec> buttons;
};

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Moving a centre changes its number and with it the ids of all its bitmaps.
const std::vector<CentreSpec>& Centres() {
    // The last name has a no-break space after the ampersand; WrapName splits only at plain
    // spaces, so the ampersand stays with the word after it. That literal is in two parts because
    // the F would otherwise be read as one more hex digit of the escape.
    static const std::vector<CentreSpec> centres = {
        {"Lists", "Your accounts, jobs, items and VAT codes", ListsCentre,
         {{2, "Accounts", Accounts},
          {3, "Jobs", Jobs},
          {5, "Invoice Items", InvoiceItems},
          {6, "Invoice Comments", InvoiceComments},
          {7, "Delivery Methods", DeliveryMethods},
          {8, "Set Up VAT Codes", VatCodes}}},
        {"Chequebook", "Money paid out of and into your bank accounts", ChequebookCentre,
         {{2, "Spend Money", SpendMoney},
          {3, "Receive Money", ReceiveMoney},
          {4, "Transfer Money", TransferMoney},
          {5, "Reconcile Accounts", Reconcile},
          {7, "Print Cheques", PrintCheques},
          {9, "Cash Journal", CashJournal}}},
        {"Sales Ledger", "Invoices, customers' payments and debtors", SalesCentre,
         {{2, "Invoice Sales", InvoiceSales},
          {3, "Apply Payments", ApplyPayments},
          {4, "Settle Returns", SettleReturns},
          {6, "Print Invoices", PrintInvoices},
          {7, "Print Statements", PrintStatements},
          {9, "Analyse Sales", AnalyseSales},
          {10, "Analyse Debtors", AnalyseDebtors},
          {11, "Sales Journal", SalesJournal},
          {12, "Cash Journal", CashJournal}}},
        {"Purchase Ledger", "Purchases, payments to suppliers and creditors", PurchaseCentre,
         {{2, "Record Purchases", RecordPurchases},
          {3, "Make Payments", MakePayments},
          {4, "Settle Returns", SettleReturns},
          {6, "Analyse Creditors", AnalyseCreditors},
          {7, "Purchases Journal", PurchasesJournal},
          {8, "Cash Journal", CashJournal}}},
        {"Card File", "Customers, suppliers, employees and other contacts", CardFileCentre,
         {{2, "Card File Entry", CardFileEntry},
          {3, "View Card File", ViewCardFile},
          {4, "Card Identifiers", CardIdentifiers},
          {6, "Mailing Labels", MailingLabels},
          {7, "Personalised Letters", PersonalisedLetters}}},
        {"Administration", "Your company, its calendar and its set-up", AdministrationCentre,
         {{2, "Business Calendar", BusinessCalendar},
          {3, "To Do List", ToDoList},
          {5, "Customise MORVANTIX", Customise},
          {6, "Set Up MORVANTIX", SetUp},
          {8, "Company Information", CompanyInformation},
          {9, "Linked Accounts", LinkedAccounts}}},
        {"Registration &\xC2\xA0" "Forms", "Registering, forms to order and offers", RegistrationCentre,
         {{2, "Registering MORVANTIX", Registering},
          {3, "Ordering Compatible Forms", OrderingForms},
          {4, "Upgrading to P.L.U.V.", Upgrading},
          {5, "Special Offers", SpecialOffers}}},
    };
    return centres;
}

}  // namespace

int main() {
    std::vector<std::string> rc;
    // Adds both versions of one picture. The resource name ends in a capital A and the file name
    // in a small one, as Save writes it.
    auto add = [&](int id) {
        rc.push_back("BITMAP PICT" + std::to_string(id) + " \"centre/pict" + std::to_string(id) + ".png\"");
        rc.push_back("BITMAP PICT" + std::to_string(id) + "A \"centre/pict" + std::to_string(id) + "a.png\"");
    };
    const std::vector<CentreSpec>& centres = Centres();
    for (int mono = 0; mono <= 1; ++mono) {
        for (size_t i = 0; i < centres.size(); ++i) {
            int c = int(i) + 1;
            const CentreSpec& centre = centres[i];
            MakeCentrePicture("pict" + std::to_string(1000 + c), centre.picture, centre.name, centre.about, mono);
            // Centre 1 gets 1011 and, pressed, 1012; centre 7 gets 1071 and 1072.
            int icon = c * 10 + 1001;
            for (int pressed = 0; pressed <= 1; ++pressed) {
                MakeButton("pict" + std::to_string(icon + pressed), 76, 64, centre.picture, centre.name,
                           pressed, mono);
            }
            for (const ButtonSpec& b : centre.buttons) {
                // Centre 3, item 10 gives 1310 and the bitmaps 13100 and 13101. Items must stay
                // below 100, or they would run into the ids of the next centre.
                int id = 1000 + 100 * c + b.item;
                for (int pressed = 0; pressed <= 1; ++pressed) {
                    MakeButton("pict" + std::to_string(id * 10 + pressed), 116, 72, b.picture, b.name, pressed, mono);
                }
            }
        }
        MakePicture("pict2141", 64, WelcomeBooks, mono);
        MakePicture("pict2142", 64, WelcomeCalendar, mono);
        MakePicture("pict2143", 64, WelcomeChart, mono);
    }
    // Repeats the id arithmetic of the drawing loop, and the two must change together, or the
    // script would name files that were not drawn. Listing apart from drawing keeps both versions
    // of a picture next to each other.
    for (size_t i = 0; i < centres.size(); ++i) {
        int c = int(i) + 1;
        add(1000 + c);
        add(c * 10 + 1001);
        add(c * 10 + 1002);
        for (const ButtonSpec& b : centres[i].buttons) {
            int id = 1000 + 100 * c + b.item;
            add(id * 10);
            add(id * 10 + 1);
        }
    }
    for (int id = 2141; id <= 2143; ++id) add(id);
    // Replaces any earlier script in the working directory. If it can't be opened the result is 1,
    // though the pictures are already written by then.
    FILE* out = std::fopen("centre.rc", "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// centre.rc -- the bitmaps of the Command Centre and of the welcome page of\n"
                 "// the new data file interview, each in black and white (PICTn) and in\n"
                 "// colour (PICTnA). The pictures are drawn by makecentre.cpp beside this\n"
                 "// file, which also writes this list.\n\n");
    for (const std::string& line : rc) std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
    return 0;
}
