// recap.cpp -- Recap Transaction (window kind 11).
//
//   Inquiry > Recap Transaction (RecapKind set by the router)
//     -> window opened -> empty buffer -> the Recap handler of RecapKind
//        fills it -> lines? list count and rows bound : message, closed
//   an open recap window keeps what it shows; Close frees the buffer.
//
// Items (resources/mvtxres/chequebook.mvr): 16 fixed rows over list 9,
// item 16 x column + row; columns 0 journal, 1 date, 2 memo, 3
// reference, 4 account, 5 debit, 6 credit, 7 job, 8 separator. Labels 1
// to 8 head the columns, 9 is the title, 10 the double frame and 11 the
// frame of the headings.
#include "ledger/recap.h"

#include <cstring>

#include "app/celldraw.h"
#include "app/datetext.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/modules.h"
#include "app/numbertext.h"
#include "app/windowkit.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/itemdraw.h"
#include "platform/items.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

Handle RecapBuffer = nullptr;

namespace {

constexpr int16_t kKind = RecapTransactionWindow;
constexpr int16_t kMessages = 20023;
constexpr int16_t kNothingToRecap = 1, kTitlePrefix = 2;
constexpr int16_t kJournalNames = 522;
constexpr int16_t kRows = 16, kColumns = 9;
enum Column : int16_t {
    kJournalColumn = 0, kDateColumn, kMemoColumn, kReferenceColumn, kAccountColumn, kDebitColumn,
    kCreditColumn, kJobColumn, kSeparatorColumn,
};
constexpr int16_t kTitleLabel = 9, kDoubleFrameLabel = 10, kHeadingFrameLabel = 11;
// Set while a Recap handler fills the buffer, so that a stray call from
// elsewhere appends nothing.
bool gBuilding = false;

void AppendLine(const RecapLine& line) {
    int32_t size = GetHandleSize(RecapBuffer);
    SetHandleSize(&RecapBuffer, size + int32_t(sizeof(RecapLine)));
    std::memcpy(RecapBuffer + size, &line, sizeof line);
}

RecapLine EmptyLine() {
    RecapLine line;
    std::memset(&line, 0, sizeof line);
    line.journalCode = -1;
    return line;
}

void FreeBuffer() {
    for (int16_t i = 0; i < RecapLineCount(); ++i) DisposeAndClear(&RecapLines()[i].memo);
    DisposeAndClear(&RecapBuffer);
}


int16_t ItemId(int16_t column, int16_t row) { return int16_t(kRows * column + row); }

// The record value of a cell: the entry number (from 1) where the cell
// shows something of the line, so that an item with 0 stays blank.
int16_t CellValue(const RecapLine& line, int16_t column, int16_t entry) {
    switch (column) {
    case kJournalColumn: return int16_t(line.journalCode + 1);
    case kDateColumn: return line.date != 0 ? entry : int16_t(0);
    case kMemoColumn: return line.memo != nullptr ? entry : int16_t(0);
    case kReferenceColumn: return entry;
    case kAccountColumn: return line.account;
    case kDebitColumn: return line.debit != 0 ? entry : int16_t(0);
    case kCreditColumn: return line.credit != 0 ? entry : int16_t(0);
    case kJobColumn: return line.job;
    default: return line.separator ? entry : int16_t(0);
    }
}

void RecapRefresh(int16_t) {
    int16_t top = KitMainList().topRow;
    int16_t count = RecapLineCount();
    for (int16_t row = 0; row < kRows; ++row) {
        int16_t e = int16_t(top + row);
        for (int16_t column = 0; column < kColumns; ++column) {
            int16_t value = e < count ? CellValue(RecapLines()[e], column, int16_t(e + 1)) : int16_t(0);
            KitSetItem(ItemId(column, row), value, value != 0, false);
        }
    }
    RECT r = ToRECT(KitMainList().rect);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

void DrawSeparator(const RECT& cell) {
    int16_t y = int16_t(cell.top + 5);
    for (int16_t x = int16_t(cell.left + 1); x < cell.right - 1; x += 2) {
        PortMoveTo(x, y);
        PortLineTo(int16_t(x + 1), y);
    }
}

void DrawCell(int16_t column, int16_t row, const RecapLine& line) {
    int16_t id = ItemId(column, row);
    if (!KitItemActive(id)) return;
    RECT cell = KitItemRect(id);
    char text[256] = "";
    switch (column) {
    case kJournalColumn: GetIndString(text, kJournalNames, int16_t(line.journalCode + 1)); break;
    case kDateColumn: FormatDate(line.date, line.period13 != 0, text); break;
    case kMemoColumn: CopyString(reinterpret_cast<const char*>(line.memo), text); break;
    case kReferenceColumn: CopyString(line.reference, text); break;
    case kAccountColumn: GetAccountName(line.account, text); break;
    case kDebitColumn: FormatMoney(line.debit, text); break;
    case kCreditColumn: FormatMoney(line.credit, text); break;
    case kJobColumn: GetJobNumber(line.job, text); break;
    default: DrawSeparator(cell); return;
    }
    int16_t align = column == kDateColumn ? kAlignRight
                    : (column == kDebitColumn || column == kCreditColumn) ? kAlignDecimal
                                                                          : kAlignLeft;
    DrawTextInCell(text, align, &cell);
}

void DrawRows(int16_t first, int16_t count) {
    int16_t top = KitMainList().topRow;
    KitUseDataFont();
    for (int16_t row = first; row < first + count && row < kRows; ++row) {
        int16_t e = int16_t(top + row);
        if (e >= RecapLineCount()) break;
        for (int16_t column = 0; column < kColumns; ++column) DrawCell(column, row, RecapLines()[e]);
    }
}

// After a scroll: the rows that came into view, at the bottom for a
// negative count, at the top for a positive one.
void RecapScrollRows(int16_t rows) {
    int16_t visible = kRows;
    if (rows < 0) {
        int16_t n = int16_t(-rows < visible ? -rows : visible);
        DrawRows(int16_t(visible - n), n);
    } else {
        DrawRows(0, rows < visible ? rows : visible);
    }
}

void DrawLabelFrame(int16_t index, bool twice) {
    RECT r = ToRECT(Labels(CurrentWindowEntry())[index].rect);
    if (twice) FrameRectDouble(&r);
    else PortFrameRect(&r);
}

void RecapPaint() {
    WindowEntry* e = CurrentWindowEntry();
    for (int16_t i = 0; i < e->labelCount; ++i) {
        int16_t id = Labels(e)[i].id;
        if (id == kTitleLabel) {
            char title[256], caption[256] = "";
            GetIndString(title, kMessages, kTitlePrefix);
            int16_t source = FindWindowKind(RecapKind);
            if (source >= 0) GetWindowText(WindowTable[source].window, caption, sizeof caption);
            ConcatString(title, caption, title);
            RECT r = ToRECT(Labels(e)[i].rect);
            KitUseLabelFont();
            DrawTextInCell(title, kAlignCentre, &r);
        } else if (id == kDoubleFrameLabel) {
            DrawLabelFrame(i, true);
        } else if (id == kHeadingFrameLabel) {
            DrawLabelFrame(i, false);
        }
    }
    DrawRows(0, kRows);
}

void RecapButton(HWND) { PostDeferred(QueueClose, kKind); }

void RecapClose() { FreeBuffer(); }

// Fills the buffer from the Recap handler of the window of RecapKind,
// with that window current, as every handler expects.
void FillFromSourceWindow() {
    int16_t source = FindWindowKind(RecapKind);
    if (source < 0) return;
    SavedWindow saved = SaveCurrentWindow();
    CurrentWindowIndex = source;
    SetPort(WindowTable[source].window);
    gBuilding = true;
    CallHandler(kRecap, RecapKind);
    gBuilding = false;
    RestoreCurrentWindow(saved);
}

void OpenRecapTransaction() {
    if (!OpenWindowKind(kKind) || WindowOpenFlag) return;
    FreeBuffer();
    RecapBuffer = NewHandle(0);
    FillFromSourceWindow();
    if (!KitMakeKindCurrent(kKind)) return;
    if (RecapLineCount() > 0) {
        SetListCount(kMainListId, RecapLineCount());
        RecapRefresh(1);
    } else {
        MessageAlertInd(kMessages, kNothingToRecap);
        PostDeferred(QueueClose, kKind);
    }
}

}  // namespace

void AddRecapLines(const TransactionHeader* header, Handle lines) {
    if (header == nullptr || RecapBuffer == nullptr || !gBuilding) return;
    RecapLine head = EmptyLine();
    head.date = header->date;
    head.journalCode = header->journalCode;
    head.period13 = header->period13;
    if (header->memo != nullptr && header->memo[0] != 0) {
        head.memo = NewStringHandle(reinterpret_cast<const char*>(header->memo));
    }
    AppendLine(head);
    const PostingLine* p = reinterpret_cast<const PostingLine*>(lines);
    for (int16_t i = 0; i < PostingLineCount(lines); ++i) {
        RecapLine line = EmptyLine();
        line.debit = p[i].debit;
        line.credit = p[i].credit;
        line.account = p[i].account;
        line.job = p[i].job;
        CopyStringMax(header->reference, line.reference, 8);
        AppendLine(line);
    }
    RecapLine separator = EmptyLine();
    separator.separator = 1;
    AppendLine(separator);
}

void InstallRecapTransaction() {
    HandlerTable[kRefresh][kKind] = KindHandler(RecapRefresh);
    HandlerTable[kScrollRows][kKind] = KindHandler(RecapScrollRows);
    HandlerTable[kOpen][kKind] = KindHandler(OpenRecapTransaction);
    HandlerTable[kPaint][kKind] = KindHandler(RecapPaint);
    HandlerTable[kButton][kKind] = KindHandler(RecapButton);
    HandlerTable[kClose][kKind] = KindHandler(RecapClose);
    Modules.OpenRecapTransaction = OpenRecapTransaction;
}
