// sysbitmap.cpp -- the system bitmaps, drawn by us with our own GDI.
//
// OBM_CHECKBOXES: a colour bitmap of 4 x 3 cells of 13 x 13 pixels (so its
// height divided by 3 is the height of one box). Rows and columns:
//           column 0    column 1   column 2          column 3
//   row 0   check box   checked    pushed            pushed, checked
//   row 1   radio       chosen     pushed            pushed, chosen
//   row 2   3-state     checked    grey (3rd state)  pushed, checked
// A check box is a black square with a white inside, checked with a
// cross corner to corner; pushed, its frame is two pixels thick. A radio
// button is a black circle, chosen with a black dot in the middle.
// OBM_CHECK: the menu check mark, a monochrome 14 x 14 bitmap, a tick of
// 0 bits on 1 bits (so it draws in the text colour on the background
// colour).
// Each LoadBitmap makes a new bitmap that the caller deletes.
#include "win16/gdi/object.h"

namespace {

constexpr int kCell = 13;

void DrawCheckBox(HDC dc, int x, int y, bool checked, bool pushed, bool grey) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(grey ? LTGRAY_BRUSH : WHITE_BRUSH));
    Rectangle(dc, x, y, x + kCell, y + kCell);
    SelectObject(dc, oldBrush);
    if (pushed) {
        RECT inner{x + 1, y + 1, x + kCell - 1, y + kCell - 1};
        FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    if (checked || grey) {
        HPEN pen = grey ? CreatePen(PS_SOLID, 1, RGB(128, 128, 128)) : 0;
        HGDIOBJ oldPen = pen != 0 ? SelectObject(dc, pen) : 0;
        MoveTo(dc, x + 1, y + 1);
        LineTo(dc, x + kCell - 1, y + kCell - 1);
        MoveTo(dc, x + kCell - 2, y + 1);
        LineTo(dc, x, y + kCell - 1);
        if (pen != 0) {
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
}

void DrawRadio(HDC dc, int x, int y, bool chosen, bool pushed) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HPEN pen = CreatePen(PS_INSIDEFRAME, pushed ? 2 : 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, x, y, x + kCell - 1, y + kCell - 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (chosen) {
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Ellipse(dc, x + 3, y + 3, x + 9, y + 9);
    }
    SelectObject(dc, oldBrush);
}

HBITMAP DrawInto(int width, int height, int bitsPixel, void (*draw)(HDC)) {
    HBITMAP bitmap = NewBitmapObject(width, height, bitsPixel);
    HDC dc = CreateCompatibleDC(0);
    if (bitmap == 0 || dc == 0) {
        DeleteDC(dc);
        DeleteObject(bitmap);
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    draw(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

void DrawCheckBoxes(HDC dc) {
    for (int column = 0; column < 4; ++column) {
        int x = column * kCell;
        bool pushed = column >= 2;
        DrawCheckBox(dc, x, 0, column % 2 == 1, pushed, false);
        DrawRadio(dc, x, kCell, column % 2 == 1, pushed);
        DrawCheckBox(dc, x, 2 * kCell, column == 1 || column == 3, column == 3, column == 2);
    }
}

void DrawCheck(HDC dc) {
    const POINT tick[] = {{2, 7}, {5, 10}, {11, 3}};
    for (int dy = 0; dy < 2; ++dy) {
        MoveTo(dc, tick[0].x, tick[0].y + dy);
        LineTo(dc, tick[1].x, tick[1].y + dy);
        LineTo(dc, tick[2].x + 1, tick[2].y + dy - 1);
    }
}

}  // namespace

HBITMAP LoadSystemBitmap(int id) {
    switch (id) {
    case OBM_CHECKBOXES: return DrawInto(4 * kCell, 3 * kCell, 24, &DrawCheckBoxes);
    case OBM_CHECK: return DrawInto(14, 14, 1, &DrawCheck);
    default: return 0;
    }
}
