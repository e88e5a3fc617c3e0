// icon.cpp -- the images of the system icons, drawn with GDI shapes in
// the Windows 3.1 colours:
//   IDI_HAND         a red octagon with a white rim and "STOP" on it
//   IDI_QUESTION     a white speech bubble with a blue "?"
//   IDI_EXCLAMATION  a yellow round sign with a black "!"
//   IDI_ASTERISK     a white round sign with a blue "i"
//   IDI_APPLICATION  a white window with a blue caption
// Each is drawn straight onto the target DC, so what lies outside the
// shape (an icon's transparent part) keeps the DC's pixels. The pen,
// brush, font, colours and background mode of the DC are put back.
//
// Loading (LoadIcon), destroying and DrawIcon itself are the cursor code's;
// it calls here for a system icon.
#include "win16/user/icon.h"

#include "win16/gdi/gdi.h"

namespace {

struct Pens {
    HDC hdc;
    HGDIOBJ oldPen;
    HGDIOBJ oldBrush;
    int oldMode;
    COLORREF oldText;
};

Pens SaveTools(HDC hdc) {
    Pens p{hdc, SelectObject(hdc, GetStockObject(BLACK_PEN)), SelectObject(hdc, GetStockObject(WHITE_BRUSH)),
           SetBkMode(hdc, TRANSPARENT), GetTextColor(hdc)};
    return p;
}

void RestoreTools(const Pens& p) {
    SelectObject(p.hdc, p.oldPen);
    SelectObject(p.hdc, p.oldBrush);
    SetBkMode(p.hdc, p.oldMode);
    SetTextColor(p.hdc, p.oldText);
}

// Fills the current shape tools with `colour` for one figure.
void WithBrush(HDC hdc, COLORREF colour, void (*figure)(HDC, int, int), int x, int y) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(hdc, brush);
    figure(hdc, x, y);
    SelectObject(hdc, old);
    DeleteObject(brush);
}

// Draws `text` centred in r in a bold sans-serif font of `height` pixels.
void Glyphs(HDC hdc, const RECT& r, const char* text, int height, COLORREF colour) {
    HFONT font = CreateFont(-height, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = font ? SelectObject(hdc, font) : 0;
    SetTextColor(hdc, colour);
    RECT at = r;
    DrawText(hdc, text, -1, &at, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    if (old) SelectObject(hdc, old);
    if (font) DeleteObject(font);
}

void Octagon(HDC hdc, int x, int y, int inset) {
    int a = x + inset, b = y + inset, s = 31 - 2 * inset, c = s * 3 / 10;
    POINT p[8] = {{a + c, b}, {a + s - c, b}, {a + s, b + c}, {a + s, b + s - c},
                  {a + s - c, b + s}, {a + c, b + s}, {a, b + s - c}, {a, b + c}};
    Polygon(hdc, p, 8);
}

void DrawHand(HDC hdc, int x, int y) {
    WithBrush(hdc, RGB(255, 0, 0), [](HDC d, int px, int py) { Octagon(d, px, py, 0); }, x, y);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(hdc, white);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Octagon(hdc, x, y, 2);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(white);
    RECT r{x, y, x + 32, y + 32};
    Glyphs(hdc, r, "STOP", 10, RGB(255, 255, 255));
}

void DrawQuestion(HDC hdc, int x, int y) {
    Ellipse(hdc, x + 1, y + 1, x + 31, y + 26);
    POINT tail[3] = {{x + 8, y + 22}, {x + 5, y + 31}, {x + 15, y + 25}};
    Polygon(hdc, tail, 3);
    // Cover the bubble's outline where the tail joins it.
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(hdc, white);
    MoveTo(hdc, x + 8, y + 23);
    LineTo(hdc, x + 14, y + 24);
    SelectObject(hdc, old);
    DeleteObject(white);
    RECT r{x + 1, y + 1, x + 31, y + 26};
    Glyphs(hdc, r, "?", 20, RGB(0, 0, 255));
}

void DrawExclamation(HDC hdc, int x, int y) {
    WithBrush(hdc, RGB(255, 255, 0), [](HDC d, int px, int py) { Ellipse(d, px + 1, py + 1, px + 31, py + 31); },
              x, y);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(hdc, x + 14, y + 6, x + 18, y + 20);
    Rectangle(hdc, x + 14, y + 22, x + 18, y + 26);
    SelectObject(hdc, old);
}

void DrawAsterisk(HDC hdc, int x, int y) {
    Ellipse(hdc, x + 1, y + 1, x + 31, y + 31);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(hdc, blue);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    Ellipse(hdc, x + 13, y + 5, x + 19, y + 11);
    RECT stem{x + 13, y + 13, x + 18, y + 25};
    FillRect(hdc, &stem, blue);
    RECT foot{x + 11, y + 24, x + 21, y + 26};
    FillRect(hdc, &foot, blue);
    RECT cap{x + 11, y + 13, x + 14, y + 15};
    FillRect(hdc, &cap, blue);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(blue);
}

void DrawApplication(HDC hdc, int x, int y) {
    Rectangle(hdc, x + 2, y + 3, x + 30, y + 29);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
    RECT caption{x + 3, y + 4, x + 29, y + 9};
    FillRect(hdc, &caption, blue);
    DeleteObject(blue);
}

}  // namespace

BOOL DrawSystemIcon(HDC hdc, int x, int y, WORD systemId) {
    void (*draw)(HDC, int, int) = nullptr;
    switch (systemId) {
    case 32512: draw = DrawApplication; break;
    case 32513: draw = DrawHand; break;
    case 32514: draw = DrawQuestion; break;
    case 32515: draw = DrawExclamation; break;
    case 32516: draw = DrawAsterisk; break;
    default: return FALSE;
    }
    Pens saved = SaveTools(hdc);
    draw(hdc, x, y);
    RestoreTools(saved);
    return TRUE;
}
