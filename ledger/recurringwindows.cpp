// recurringwindows.cpp -- the schedule window (kind 20) and the list of
// recurring templates (kind 21).
//
// The schedule window: 14 the name, 1 the frequency ('STR#' 521), 2 the
// weekday (515) of a weekly or fortnightly schedule, 3 which week of the
// fortnight (1141), 4 to 7 the day of the month (520, a 32nd choice for
// the month's last day) of a monthly, quarterly, half-yearly and yearly
// schedule, 8 the month (513) of a quarterly or half-yearly one and 9 of
// a yearly one; 10 to 13 frames. The items a frequency does not use are
// inactive, and the labels of the frequency chosen are highlighted.
//
// The list window: six items a row for its nine visible rows, in columns
// (item 1001 + 9 x column + row): 0 the row's band, which carries the
// selection, 1 the name, 2 the frequency, 3 the transaction's date, 4 the
// next date, 5 the mark of a template that is due; 101 the name search
// field, 102 to 104 frames. Buttons: 1 Recall (the default), 2 Close, 3
// Delete, 4 Edit Schedule.
//
// Templates of table 8 are held by their first line; the chains run in
// name order (case counts), and a template goes after every one of the
// same name.
#include "ledger/recurringwindows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/celldraw.h"
#include "app/datesteps.h"
#include "app/datetext.h"
#include "app/entrykinds.h"
#include "app/fieldedit.h"
#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/namesearch.h"
#include "app/navigation.h"
#include "app/recordfilter.h"
#include "app/recorduse.h"
#include "app/windowkit.h"
#include "data/chains.h"
#include "data/settings.h"
#include "data/tables.h"
#include "ledger/journalsrows.h"
#include "ledger/layouts.h"
#include "ledger/recurring.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/draw.h"
#include "platform/globals.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"

// Runs the window that sets a template's schedule and the window that lists the templates. A
// transaction arrives in MemorisedDraft, the pop-ups edit ScheduleShown, and storing turns the
// choices into dates, finds the template's place by name and writes it through the recurring
// journal functions or, for sales, through the function pointers held here. The list window shows
// one chain of the chosen table and sends a record number on to the schedule window or back to the
// entry window that opened it. Opening either window reads the draft, so its source kind and table
// must be set beforehand.
RecurringSaleStore RecurringSales = {};
// Starts on table 8 with type 3, the chain of all templates, and with no selection.
RecurringListState RecurringList = {8, 3, 0, 0, ""};
ScheduleChoice ScheduleShown = {};
// The template the schedule window is changing, or 0 when it is memorising a new one.
// StoreSchedule chooses between moving and creating by this number, and ScheduleClose sets it back
// to 0.
int16_t TemplateRescheduled = 0;

// --- schedules ------------------------------------------------------------------------------

namespace {

constexpr int16_t kNoFrequency = 0;
constexpr int16_t kLongestMonth = 31;
constexpr int kMaxScheduleSteps = 10000;  // weekly steps across the whole range of dates

// The months of a day that a shorter month cannot hold: each longer
// frequency applies its own step after those of the shorter ones.
int16_t StartMonth(const ScheduleChoice& s, int16_t year, int16_t day) {
    // A monthly schedule goes back month by month, so day 31 in April starts in March. A quarterly
    // one moves by three months (February to May) and a half-yearly one by six (February to
    // August), keeping to the months of its cycle. A yearly one keeps its month even if the day
    // does not fit.
    int16_t month = std::clamp<int16_t>(s.month, 1, 12);
    for (int i = 0; i < 12 && s.frequency == kMonthly && DaysInMonth(month, year) < day; ++i)
        month = month > 1 ? int16_t(month - 1) : int16_t(12);
    for (int i = 0; i < 4 && s.frequency <= kQuarterly && DaysInMonth(month, year) < day; ++i)
        month = month >= 4 ? int16_t(month - 3) : int16_t(month + 3);
    for (int i = 0; i < 2 && s.frequency <= kHalfYearly && DaysInMonth(month, year) < day; ++i)
        month = month >= 7 ? int16_t(month - 6) : int16_t(month + 6);
    return month;
}

}  // namespace

Date ScheduleStartDate(const ScheduleChoice& s, Date today) {
    DateTimeRec now{};
    Secs2Date(today, &now);
    // Without a frequency there is no schedule, and the start is the earliest date;
    // ShowRecurringSchedule allows for this when it fills the pop-ups.
    if (s.frequency == kNoFrequency || s.frequency > kYearly) return EarliestDate();
    if (s.frequency == kWeekly || s.frequency == kFortnightly) {
        // The day is looked for in the current week and may lie before today: weekday 2 chosen on
        // weekday 4 gives -2 days. The second week of a fortnight adds 7, which makes it 5 days
        // ahead.
        int32_t days = int32_t(std::clamp<int16_t>(s.weekday, 1, 7)) - now.dayOfWeek;
        if (s.frequency == kFortnightly && s.week == 1) days += 7;
        // Worked out in 64 bits, so that a step back past the start of the date range shows as a
        // negative number instead of wrapping round.
        int64_t date = int64_t(today) + int64_t(days) * kSecondsPerDay;
        return date < 0 ? today : Date(date);
    }
    int16_t day = s.monthEnd ? kLongestMonth : std::clamp<int16_t>(s.day, 1, kLongestMonth);
    int16_t month = StartMonth(s, now.year, day);
    // Needed for a yearly schedule, whose month StartMonth does not change: day 31 in February
    // becomes 28 or 29.
    day = std::min(day, DaysInMonth(month, now.year));
    Date start = DateOfDay(now.year, month, day);
    return start == 0 ? today : start;
}

// Finds the first date of the schedule after the transaction's date by stepping back from the
// start until it is not later, then forward until it is. With a monthly start of 15 March and a
// transaction of 20 January, it goes back to 15 January and then on to 15 February.
Date ScheduleNextDate(const ScheduleChoice& s, Date start, Date transactionDate) {
    // The last value is the direction, one period back. A month-end schedule passes day 31,
    // whatever day was chosen before.
    RecurrenceRule rule{start, s.frequency, s.monthEnd, int16_t(s.monthEnd ? kLongestMonth : s.day), -1};
    Date date = start;
    for (int n = 0; n < kMaxScheduleSteps && date > transactionDate; ++n) {
        rule.date = date;
        Date earlier = NextRecurrenceDate(rule);
        // A step back that does not reach an earlier date ends the search, so the loop cannot
        // stand still at the lower end of the range.
        if (earlier >= date) break;
        date = earlier;
    }
    rule.count = 1;
    // Forwards, a step that does not move the date on ends the schedule:
    // at the last date the program holds the next date stays where it is.
    for (int n = 0; n < kMaxScheduleSteps && date <= transactionDate; ++n) {
        rule.date = date;
        Date later = NextRecurrenceDate(rule);
        if (later <= date) break;
        date = later;
    }
    return date;
}

// --- templates ------------------------------------------------------------------------------

namespace {

// The link back lies in the word after the link forward. A 0 there marks the first line of a
// template, which is how the list and the name search tell templates from their other lines.
constexpr int kTemplatePreviousLine = TemplateAt::kTemplateNext + 2;
constexpr int16_t kJournalEntryKind = 19, kSpendMoneyKind = 22, kReceiveMoneyKind = 23, kFirstSaleKind = 26,
                  kLastSaleKind = 29;
// The number after the types 0 to 2, so JournalChain can take either a type or the whole list in
// one argument.
constexpr int16_t kAllTemplates = 3;
constexpr int kSaleChainHeads = 4, kSaleChainNext = 4, kSaleTemplateName = 42;

int16_t TypeOfKind(int16_t kind) {
    if (kind == kJournalEntryKind) return 0;
    if (kind == kSpendMoneyKind || kind == kReceiveMoneyKind) return int16_t(kind - 21);
    // A kind without a type chain falls back to all templates here, so the list window still has
    // something to show.
    return kAllTemplates;
}

bool IsSaleKind(int16_t kind) { return kind >= kFirstSaleKind && kind <= kLastSaleKind; }

void ReadJournalTemplate(const RecordUse& use, TemplateFacts* facts) {
    ReadChainText2(RecordWord(use, TemplateAt::kName), facts->name);
    facts->frequency = RecordWord(use, TemplateAt::kFrequency);
    facts->monthEnd = (uint16_t(RecordWord(use, TemplateAt::kFlags)) & TemplateAt::kMonthEnd) != 0;
    facts->date = Date(RecordLong(use, TemplateAt::kDate));
    facts->nextDate = Date(RecordLong(use, TemplateAt::kNextDate));
    facts->startDate = Date(RecordLong(use, TemplateAt::kStartDate));
}

}  // namespace

bool ReadTemplateFacts(int16_t table, int16_t record, TemplateFacts* facts) {
    *facts = TemplateFacts{};
    // Sale templates are read by the function installed in RecurringSales; while none is
    // installed, the answer is false and the facts stay cleared.
    if (table == kRecurringInvoicesTable)
        return RecurringSales.ReadFacts != nullptr && RecurringSales.ReadFacts(record, facts);
    RecordUse use;
    if (!BeginRecordUse(kRecurringJournalTable, record, &use)) return false;
    // The texts are read after the record is given back.
    int16_t name = RecordWord(use, TemplateAt::kName);
    ReadJournalTemplate(use, facts);
    EndRecordUse(&use);
    ReadChainText2(name, facts->name);
    return true;
}

bool TemplateIsDue(const TemplateFacts& facts) {
    // The next date is compared after BackToBusinessDay has adjusted it, so a template can be due
    // before the date shown in its row. Templates without a frequency are never due.
    return facts.frequency != kNoFrequency && BackToBusinessDay(facts.nextDate) <= Today;
}

namespace {

// One chain of templates in name order.
struct TemplateChain {
    int table;
    int link;         // next link of the chain
    int16_t first;    // its first record
    bool lineChain;   // table 8: lines, of which only first lines are templates
};

// The first record is read from the header at the time of the call, so a chain description must be
// made anew after templates were stored, moved or deleted.
TemplateChain JournalChain(int16_t type) {
    if (type >= kAllTemplates)
        return {kRecurringJournalTable, TemplateAt::kAllNext, GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kAllFirst), true};
    return {kRecurringJournalTable, TemplateAt::kTypeNext,
            GetHeaderWord(kRecurringJournalTable, TemplateHeaderAt::kTypeFirst + 2 * type), true};
}

TemplateChain SaleChain(int16_t ledger) {
    // Ledger 0 or 1 picks the header word. Callers get it from the sale kind: 26 and 28 give 0, 27
    // and 29 give 1.
    return {kRecurringInvoicesTable, kSaleChainNext, GetHeaderWord(kRecurringInvoicesTable, kSaleChainHeads + 2 * ledger),
            false};
}

void NameOf(const TemplateChain& chain, int16_t record, char* name) {
    name[0] = 0;
    int16_t text = ReadRecordWord(chain.table, record, chain.lineChain ? TemplateAt::kName : kSaleTemplateName);
    ReadChainText2(text, name);
}

std::vector<int16_t> LinesOfTemplate(int16_t first) {
    std::vector<int16_t> lines;
    // The table's record count limits the walk, so a chain that runs in a circle still ends.
    int32_t steps = Tables[kRecurringJournalTable].usedCount;
    for (int16_t rec = first; rec != 0 && steps-- > 0; rec = ReadRecordWord(kRecurringJournalTable, rec, TemplateAt::kTemplateNext))
        lines.push_back(rec);
    return lines;
}

struct Neighbours {
    // 0 on either side means the end of the chain, in the form SaveRecurringTransaction and
    // MoveRecurringTransaction expect.
    int16_t previous, next;
};

// Where a template named `name` belongs in the chain: after every
// template whose name is not greater (case counts), the template `self`
// (being moved) left out.
Neighbours FindTemplatePlace(const TemplateChain& chain, const char* name, int16_t self) {
    // All lines of the moved template are passed over, since none may serve as its own neighbour.
    // For a new template the list holds only 0, which no record of the walk can equal.
    std::vector<int16_t> own = chain.lineChain && self != 0 ? LinesOfTemplate(self) : std::vector<int16_t>{self};
    Neighbours place{0, 0};
    int32_t steps = Tables[chain.table].usedCount;
    for (int16_t rec = chain.first; rec != 0 && steps-- > 0; rec = ReadRecordWord(chain.table, rec, chain.link)) {
        if (std::find(own.begin(), own.end(), rec) != own.end()) continue;
        bool starts = !chain.lineChain || ReadRecordWord(chain.table, rec, kTemplatePreviousLine) == 0;
        if (starts) {
            char other[256];
            NameOf(chain, rec, other);
            // An equal name does not stop the search, which puts a new template behind its
            // namesakes.
            if (CompareStrings(other, name) > 0) {
                place.next = rec;
                return place;
            }
        }
        place.previous = rec;
    }
    // No name was greater: the next neighbour is 0 and the template goes to the end. In an empty
    // chain both are 0.
    return place;
}

// The neighbours a template has now in the chain.
Neighbours CurrentPlace(const TemplateChain& chain, int16_t self) {
    std::vector<int16_t> own = chain.lineChain ? LinesOfTemplate(self) : std::vector<int16_t>{self};
    if (own.empty()) return {0, 0};
    // Takes the link before the first line and the link after the last, which is right because
    // saving and moving keep a template's lines side by side in both chains.
    return {ReadRecordWord(chain.table, own.front(), chain.link + 2), ReadRecordWord(chain.table, own.back(), chain.link)};
}

bool SamePlace(const Neighbours& a, const Neighbours& b) { return a.previous == b.previous && a.next == b.next; }

// --- the templates list (selection list 23) -----------------------------------------------------

void BuildTemplatesList(int16_t kind) {
    if (RecurringList.table == kRecurringInvoicesTable) {
        TemplateChain chain = SaleChain(RecurringList.type);
        // Each sale template is a single record, so this chain needs no filter on first lines.
        ListChainMatches(kind, int16_t(chain.link), kRecurringInvoicesTable, chain.first);
        return;
    }
    TemplateChain chain = JournalChain(RecurringList.type);
    // Lets only lines without a previous line into the list, so a transaction of five lines
    // appears once and the number listed is the first line that deleting and rescheduling need.
    // The filter must be set before the chain is walked.
    FilterOnWord(kRecurringJournalTable, kTemplatePreviousLine, kEqual, 0);
    ListChainMatches(kind, int16_t(chain.link), kRecurringJournalTable, chain.first);
}

// --- the schedule window (kind 20) --------------------------------------------------------------

constexpr int16_t kScheduleKind = RecurringScheduleWindow;
enum ScheduleItem : int16_t {
    kFrequencyItem = 1, kWeekdayItem = 2, kWeekItem = 3, kMonthlyDayItem = 4, kQuarterlyDayItem = 5,
    kHalfYearlyDayItem = 6, kYearlyDayItem = 7, kQuarterMonthItem = 8, kYearMonthItem = 9, kBandItem = 10,
    kDoubleFrameItem = 11, kFirstFrameItem = 12, kLastFrameItem = 13, kNameItem = 14,
};
constexpr int16_t kFrequencyTexts = 521, kWeekdayTexts = 515, kWeekTexts = 1141, kDayTexts = 520, kMonthTexts = 513;
constexpr int16_t kRecurringMessages = 20025, kEmptyNameItem = 1, kDueItem = 2;
constexpr int kNameLength = 30;
// Choices count from 0, so 0 to 30 are the days 1 to 31 and this one follows them.
constexpr int16_t kMonthEndChoice = 31;  // the 32nd day choice
constexpr int16_t kStoreButton = 1;

struct ScheduleItemRow {
    int16_t item;
    int16_t texts;
    // For example 0x06 has bits 1 and 2 set, weekly and fortnightly, and 0x30 has bits 4 and 5,
    // quarterly and half-yearly.
    uint8_t frequencies;  // bit f: used by frequency f
};
const ScheduleItemRow kScheduleItems[] = {
    {kFrequencyItem, kFrequencyTexts, 0x7F},   {kWeekdayItem, kWeekdayTexts, 0x06},
    {kWeekItem, kWeekTexts, 0x04},             {kMonthlyDayItem, kDayTexts, 0x08},
    {kQuarterlyDayItem, kDayTexts, 0x10},      {kHalfYearlyDayItem, kDayTexts, 0x20},
    {kYearlyDayItem, kDayTexts, 0x40},         {kQuarterMonthItem, kMonthTexts, 0x30},
    {kYearMonthItem, kMonthTexts, 0x40},
};
// Labels highlighted by frequency: label id and the frequencies.
struct ScheduleLabelRow {
    int16_t label;
    uint8_t frequencies;
};
const ScheduleLabelRow kScheduleLabels[] = {
    {4, 0x06}, {5, 0x04}, {6, 0x08}, {7, 0x10}, {8, 0x10}, {9, 0x10},
    {10, 0x20}, {11, 0x20}, {12, 0x20}, {13, 0x40}, {14, 0x40},
};

// The clamp keeps the shift within the byte. No row sets bit 7, so a frequency above the known
// ones leaves the items and labels unused, even the frequency pop-up.
bool UsedBy(uint8_t frequencies) { return (frequencies >> std::clamp<int16_t>(ScheduleShown.frequency, 0, 7) & 1) != 0; }

// The 0-based choice a pop-up item shows.
int16_t ChoiceOf(int16_t item) {
    // The reverse of StoreChoice; the two must change together. Weekday, month and day are stored
    // from 1 but chosen from 0, and the four day items share the last case.
    const ScheduleChoice& s = ScheduleShown;
    switch (item) {
    case kFrequencyItem: return s.frequency;
    case kWeekdayItem: return int16_t(s.weekday - 1);
    case kWeekItem: return s.week;
    case kQuarterMonthItem: case kYearMonthItem: return int16_t(s.month - 1);
    default: return s.monthEnd ? kMonthEndChoice : int16_t(s.day - 1);
    }
}

void StoreChoice(int16_t item, int16_t choice) {
    ScheduleChoice& s = ScheduleShown;
    switch (item) {
    case kFrequencyItem: s.frequency = choice; break;
    case kWeekdayItem: s.weekday = int16_t(choice + 1); break;
    case kWeekItem: s.week = choice; break;
    case kQuarterMonthItem: case kYearMonthItem: s.month = int16_t(choice + 1); break;
    default:
        s.monthEnd = choice == kMonthEndChoice ? 1 : 0;
        // The last-day choice leaves the day number as it was, since the month-end flag overrides
        // it.
        if (choice != kMonthEndChoice) s.day = int16_t(choice + 1);
        break;
    }
}

// Makes the items and labels match the frequency in ScheduleShown, so it must run after that field
// is set. The name field is in use under every frequency.
void BindScheduleItems(bool redraw) {
    for (const ScheduleItemRow& row : kScheduleItems) {
        KitSetItem(row.item, 0, UsedBy(row.frequencies), redraw, kRegionStays);
    }
    KitSetItem(kNameItem, 0, true, false, kRegionStays);
    for (const ScheduleLabelRow& row : kScheduleLabels) KitHighlightLabel(row.label, UsedBy(row.frequencies), redraw);
}

// The items of the frequency shown bound again and the whole window
// repainted, as items and labels come and go with the frequency.
void ShowScheduleOfFrequency() {
    BindScheduleItems(true);
    RECT r;
    GetClientRect(CurrentWindowEntry()->window, &r);
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

void ChooseScheduleOf(Date date) {
    DateTimeRec rec{};
    Secs2Date(date, &rec);
    // Monthly, in the first week and not at the month's end, with weekday, day and month taken
    // from the date. Callers that want another frequency must set it after this call.
    ScheduleShown = ScheduleChoice{3, rec.dayOfWeek, 0, rec.day, 0, rec.month};
}

bool ScheduleWindowCurrent() { return KitMakeKindCurrent(kScheduleKind); }

void FreeDraft() {
    // The posting lines belong to the draft once the window has been asked for, so they are
    // disposed of here; sale drafts hold further buffers, which their own function frees.
    if (MemorisedDraft.lines != nullptr) DisposeAndClear(&MemorisedDraft.lines);
    if (MemorisedDraft.table == kRecurringInvoicesTable && RecurringSales.FreeDraftBuffers != nullptr)
        RecurringSales.FreeDraftBuffers();
}

void OpenRecurringSchedule() {
    bool opened = OpenWindowKind(kScheduleKind);
    // A window that did not open will not be closed either, so ScheduleClose cannot free the draft
    // and it has to happen here.
    if (!opened) FreeDraft();
    if (!opened || WindowOpenFlag || !ScheduleWindowCurrent()) return;
    char name[256];
    // The first line of the memo is offered as the name, cut at 30 characters: "Rent", a return
    // and "March" gives "Rent". Without a line end strcspn gives the full length and nothing is
    // cut.
    CopyStringMax(MemorisedDraft.memo, name, kNameLength);
    name[std::strcspn(name, "\r\n")] = 0;
    CopyString(name, MemorisedDraft.name);
    MemorisedDraft.monthEnd = 0;
    MemorisedDraft.frequency = kMonthly;
    ChooseScheduleOf(MemorisedDraft.date);
    TemplateRescheduled = 0;
    BindScheduleItems(false);
    KitRedrawControls();
    KitSetEditMode(kNameItem);
    EditCurrentField(true);
}

// Opens the window on a template of the list window, to reschedule it.
void ShowRecurringSchedule(int16_t record) {
    TemplateFacts facts;
    int16_t table = RecurringList.table;
    // The facts are read before the window opens, so a template that cannot be read brings up no
    // empty window.
    if (record <= 0 || !ReadTemplateFacts(table, record, &facts)) return;
    if (!OpenWindowKind(kScheduleKind) || !ScheduleWindowCurrent()) return;
    HideEditField();
    // An earlier draft's lines are freed before the draft is overwritten, because the only pointer
    // to them would be lost.
    if (MemorisedDraft.lines != nullptr) FreeDraft();
    MemorisedDraft = RecurringDraft{};
    MemorisedDraft.table = table;
    // A journal template carries its own source kind, which decides its type chain. For a sale the
    // kind the list was opened for is used, and PlaceDraft derives the ledger from it.
    MemorisedDraft.sourceKind = table == kRecurringJournalTable
                                    ? ReadRecordWord(kRecurringJournalTable, record, TemplateAt::kSource)
                                    : RecurringList.openingKind;
    CopyStringMax(facts.name, MemorisedDraft.name, kNameLength);
    MemorisedDraft.frequency = facts.frequency;
    MemorisedDraft.monthEnd = facts.monthEnd;
    MemorisedDraft.date = facts.date;
    MemorisedDraft.startDate = facts.startDate;
    MemorisedDraft.nextDate = facts.nextDate;
    // A template without a frequency has the earliest date as its start, which would make poor
    // choices in the pop-ups, so the transaction's date is used instead.
    ChooseScheduleOf(facts.frequency == kNoFrequency ? facts.date : facts.startDate);
    // These two come after ChooseScheduleOf, which has just set monthly and no month end.
    ScheduleShown.frequency = facts.frequency;
    ScheduleShown.monthEnd = facts.monthEnd;
    TemplateRescheduled = record;
    ShowScheduleOfFrequency();
    KitRedrawControls();
    KitSetEditMode(kNameItem);
    EditCurrentField(true);
}

// A text field of at most `length` characters over `text`, which takes
// the typed text, blanks trimmed, on leaving; true on leaving.
bool EditTrimmedText(bool entering, char* text, int length) {
    if (entering) {
        SetTextEntry();
        CurrentWindowEntry()->maximumLength = int16_t(length);
        CopyString(text, EditBuffer);
        return false;
    }
    char typed[256];
    // The text is trimmed in a copy and then stored, so the stored name or search text has no
    // outer blanks and a text of blanks only becomes empty.
    CopyStringMax(EditBuffer, typed, length);
    TrimSpaces(typed);
    CopyString(typed, text);
    return true;
}

void ScheduleFieldEdit(bool entering) {
    if (CurrentWindowEntry()->editMode != kNameItem) return;
    if (EditTrimmedText(entering, MemorisedDraft.name, kNameLength)) InvalDisplayItemById(kNameItem, 1);
}

void SchedulePaint() {
    KitInvert(kBandItem);
    DrawFieldFrame(kDoubleFrameItem, true);
    for (int16_t id = kFirstFrameItem; id <= kLastFrameItem; ++id) DrawFieldFrame(id, false);
    for (const ScheduleItemRow& row : kScheduleItems) {
        // Unused items are left blank, and an item being edited is not painted over.
        if (UsedBy(row.frequencies) && KitEditedField() != row.item) DrawPopUpItem(row.item, row.texts, ChoiceOf(row.item));
    }
    KitDrawText(kNameItem, MemorisedDraft.name, kAlignLeft);
}

void ScheduleClick(int16_t index) {
    int16_t id = DisplayItems(CurrentWindowEntry())[index].id;
    if (id == kNameItem) {
        KitSetEditMode(id);
        return;
    }
    for (const ScheduleItemRow& row : kScheduleItems) {
        if (row.item != id) continue;
        // The pop-up works on a copy, so the schedule changes only when a choice was really made.
        int16_t choice = ChoiceOf(id);
        if (!ClickPopUpItemStd(index, row.texts, &choice)) return;
        StoreChoice(id, choice);
        // Another frequency uses other items, so the items are bound again. The remaining choices
        // leave the set of items as it is.
        if (id == kFrequencyItem) {
            ShowScheduleOfFrequency();
        }
        return;
    }
}

// The neighbours of the draft's name in both chains of table 8, or in
// the ledger's chain of table 21 (twice).
void PlaceDraft(int16_t self, Neighbours* all, Neighbours* typed) {
    // Reads only the draft's name and kind, so the place is that of the name as typed, even while
    // the stored template still has its old one.
    const RecurringDraft& d = MemorisedDraft;
    if (d.table == kRecurringInvoicesTable) {
        *all = *typed = FindTemplatePlace(SaleChain(int16_t((d.sourceKind - kFirstSaleKind) & 1)), d.name, self);
        return;
    }
    *all = FindTemplatePlace(JournalChain(kAllTemplates), d.name, self);
    *typed = FindTemplatePlace(JournalChain(TypeOfKind(d.sourceKind)), d.name, self);
}

bool StoreNewTemplate() {
    Neighbours all{}, typed{};
    PlaceDraft(0, &all, &typed);
    // Without an installed save function the answer is false, and the schedule window stays open
    // with its draft.
    if (MemorisedDraft.table == kRecurringInvoicesTable)
        return RecurringSales.Save != nullptr && RecurringSales.Save(all.previous, all.next);
    return SaveRecurringTransaction(all.previous, all.next, typed.previous, typed.next) > 0;
}

// Finds the new place first, then writes the fields, then moves the template if need be. Writing
// the fields leaves the chains alone, so the neighbours found at the start still hold for the
// move.
void StoreRescheduled(int16_t self) {
    Neighbours all{}, typed{};
    PlaceDraft(self, &all, &typed);
    if (MemorisedDraft.table == kRecurringInvoicesTable) {
        if (RecurringSales.Reschedule != nullptr) RecurringSales.Reschedule(self, all.previous, all.next);
        return;
    }
    UpdateRecurringSchedule(self);
    TemplateChain allChain = JournalChain(kAllTemplates);
    TemplateChain typeChain = JournalChain(TypeOfKind(MemorisedDraft.sourceKind));
    // Both chains are compared, since the place can differ in one and not the other. A change of
    // frequency alone keeps both places and spares the unlinking.
    bool stays = SamePlace(all, CurrentPlace(allChain, self)) && SamePlace(typed, CurrentPlace(typeChain, self));
    if (!stays) MoveRecurringTransaction(self, all.previous, all.next, typed.previous, typed.next);
}

void StoreSchedule() {
    // Leaving the field brings the typed name into the draft; without this the test below would
    // see the old one.
    EditCurrentField(false);
    if (AbortFlag) return;
    // The name is already trimmed, so a name of blanks is refused too. AbortFlag is set after the
    // edit field is back, and the window stays open.
    if (MemorisedDraft.name[0] == 0) {
        MessageAlertInd(kRecurringMessages, kEmptyNameItem);
        KitSetEditMode(kNameItem);
        EditCurrentField(true);
        AbortFlag = 1;
        return;
    }
    RecurringDraft& d = MemorisedDraft;
    d.frequency = ScheduleShown.frequency;
    d.monthEnd = ScheduleShown.monthEnd;
    // The start comes from today and the choices, and the next date is then counted from that
    // start, so the order matters. The transaction's own date is not changed.
    d.startDate = ScheduleStartDate(ScheduleShown, Today);
    d.nextDate = ScheduleNextDate(ScheduleShown, d.startDate, d.date);
    int16_t self = TemplateRescheduled;
    if (self != 0) {
        StoreRescheduled(self);
    } else if (!StoreNewTemplate()) {
        // Nothing was stored, so the user returns to the name with the draft still held and can
        // try again or cancel.
        KitSetEditMode(kNameItem);
        EditCurrentField(true);
        return;
    }
    if (AbortFlag) return;
    // The list is shown again only after rescheduling, to take in the new name and dates; a new
    // template leaves the list window alone. Both messages are queued, so this window is not
    // closed while its own button handler is running.
    if (self != 0) PostDeferred(QueueShow, MAKELONG(RecurringListWindow, self));
    PostDeferred(QueueClose, kScheduleKind);
}

void ScheduleButton(HWND control) {
    if (GetDlgCtrlID(control) == kStoreButton) StoreSchedule();
    else PostDeferred(QueueClose, kScheduleKind);
}

void ScheduleClose() {
    // The edit field goes first because it works on the draft's name, then the draft's buffers are
    // freed.
    HideEditField();
    FreeDraft();
    TemplateRescheduled = 0;
    // The templates list is shared with the list window and may only be given up when that window
    // is not open.
    if (FindWindowKind(RecurringListWindow) < 0) DisposeList(RecurringTemplatesList);
}

// --- the list window (kind 21) -------------------------------------------------------------------

constexpr int16_t kListKind = RecurringListWindow;
constexpr int16_t kFirstRowItem = 1001, kVisibleRows = 9, kRowColumns = 6;
enum ListColumn : int16_t { kBandColumn = 0, kNameColumn = 1, kFrequencyColumn = 2, kDateColumn = 3, kNextColumn = 4, kDueColumn = 5 };
constexpr int16_t kSearchItem = 101, kInvertedFrame = 102, kDoubleFrame = 103, kFrame = 104;
constexpr int kSearchLength = 64;
enum ListButton : int16_t { kRecallButton = 1, kCloseButton = 2, kDeleteButton = 3, kRescheduleButton = 4 };

// Row 2 in column 4 is item 1001 + 36 + 2 = 1039. ListClick works the row out again from this
// numbering, so the two must agree.
int16_t ListItem(int16_t row, int16_t column) { return int16_t(kFirstRowItem + kVisibleRows * column + row); }

bool ListWindowCurrent() { return KitMakeKindCurrent(kListKind); }

int16_t TemplateAtRow(int16_t row) {
    int16_t index = int16_t(KitTopRow() + row);
    // A row below the last template answers 0, and the callers leave such a row empty.
    return index < ListRecordCount(RecurringTemplatesList) ? ListRecord(RecurringTemplatesList, index) : int16_t(0);
}

void ListRefresh(int16_t reason) {
    for (int16_t row = 0; row < kVisibleRows; ++row) {
        int16_t record = TemplateAtRow(row);
        // Every cell of a row carries the template's record number, which is what ListClick reads;
        // a row without a template gets 0 and inactive items.
        for (int16_t column = 0; column < kRowColumns; ++column)
            KitSetItem(ListItem(row, column), record, record != 0, false, kRegionStays);
    }
    KitInvalidateMainList(reason);
}

void PaintListRow(int16_t row) {
    int16_t record = TemplateAtRow(row);
    TemplateFacts facts;
    if (record == 0 || !ReadTemplateFacts(RecurringList.table, record, &facts)) return;
    char text[256];
    KitDrawText(ListItem(row, kNameColumn), facts.name, kAlignLeft);
    // The strings count from 1 and the frequencies from 0, so frequency 3 reads string 4.
    GetIndString(text, kFrequencyTexts, int16_t(facts.frequency + 1));
    KitDrawText(ListItem(row, kFrequencyColumn), text, kAlignLeft);
    FormatDate(facts.date, false, text);
    KitDrawCellText(ListItem(row, kDateColumn), text, kAlignRight);
    if (facts.frequency != kNoFrequency) {
        FormatDate(facts.nextDate, false, text);
        KitDrawCellText(ListItem(row, kNextColumn), text, kAlignRight);
    }
    if (TemplateIsDue(facts)) {
        GetIndString(text, kRecurringMessages, kDueItem);
        KitDrawText(ListItem(row, kDueColumn), text, kAlignCentre);
    }
    // The band is inverted last, over the finished texts. Drawn earlier, the texts would not be
    // inverted with it.
    if (record == RecurringList.selected) KitInvert(ListItem(row, kBandColumn));
}

void ListScrollRows(int16_t n) { KitPaintScrolledRows(n, KitVisibleListRows(kVisibleRows), PaintListRow); }

void ListPaint() {
    KitInvert(kInvertedFrame);
    DrawFieldFrame(kDoubleFrame, true);
    DrawFieldFrame(kFrame, false);
    KitDrawText(kSearchItem, RecurringList.search, kAlignLeft);
    for (int16_t row = 0; row < KitVisibleListRows(kVisibleRows); ++row) PaintListRow(row);
}

void InvalidateTemplateRow(int16_t record) {
    // A template that is not in the list has a negative index, so its row is negative as well and
    // nothing is repainted.
    int16_t row = int16_t(IndexInList(record, RecurringTemplatesList) - KitTopRow());
    if (record == 0 || row < 0 || row >= kVisibleRows) return;
    RECT r = KitItemRect(ListItem(row, kBandColumn));
    InvalidateRect(CurrentWindowEntry()->window, &r, FALSE);
}

// Moves the selection to the template, scrolling it into view.
void SelectTemplate(int16_t record) {
    // The old row is marked for repainting before the selection changes, while its number is still
    // known.
    InvalidateTemplateRow(RecurringList.selected);
    RecurringList.selected = record;
    int16_t index = IndexInList(record, RecurringTemplatesList);
    int16_t list = FindListEntry(kMainListId);
    int16_t top = KitTopRow(), visible = KitVisibleListRows(kVisibleRows);
    if (record != 0 && index >= 0 && list >= 0 && (index < top || index >= top + visible)) {
        int16_t count = ListRecordCount(RecurringTemplatesList);
        // The template is put in the middle where possible. With 40 templates and 9 rows, index 20
        // gives top row 16, and index 38 would give 34 but is held at 31. The outer limit of 0
        // serves lists shorter than the window.
        top = std::max<int16_t>(0, std::min<int16_t>(int16_t(index - visible / 2), int16_t(count - visible)));
        ListEntries(CurrentWindowEntry())[list].topRow = top;
        SyncListScrollBar(GetControlHwnd(kMainListId), list);
        // After scrolling, the rows stand for other templates, so all are bound and repainted, and
        // marking the single row is no longer needed.
        ListRefresh(0);
        return;
    }
    InvalidateTemplateRow(record);
}

void RebuildTemplates() {
    // Set before the list is built, so the list code works on the same table as the window;
    // FindTyped does the same before it searches.
    RecurringListTable = RecurringList.table;
    BuildList(RecurringTemplatesList);
    // The row count must follow the new list before the rows are bound to it.
    SetListCountFromList(kMainListId, RecurringTemplatesList);
    ListRefresh(1);
}

void OpenRecurringList() {
    if (!OpenWindowKind(kListKind) || WindowOpenFlag || !ListWindowCurrent()) return;
    int16_t kind = MemorisedDraft.sourceKind;
    // Either the draft's table or its kind is enough to make this a list of sales, so the kind
    // alone will do when no transaction is being memorised.
    bool sales = MemorisedDraft.table == kRecurringInvoicesTable || IsSaleKind(kind);
    RecurringList.table = sales ? kRecurringInvoicesTable : kRecurringJournalTable;
    RecurringList.type = sales ? int16_t((kind - kFirstSaleKind) & 1) : TypeOfKind(kind);
    // Kept because the draft may be replaced while the list is open, and Recall must still know
    // which entry window to show.
    RecurringList.openingKind = kind;
    RecurringList.search[0] = 0;
    KitSetItem(kSearchItem, 0, true, false, kRegionStays);
    RebuildTemplates();
    RecurringList.selected = ListRecord(RecurringTemplatesList, 0);
    KitRedrawControls();
    KitSetEditMode(kSearchItem);
    EditCurrentField(true);
}

void ShowRecurringList(int16_t) {
    if (FindWindowKind(kListKind) < 0) {
        OpenRecurringList();
        return;
    }
    if (!ListWindowCurrent()) return;
    RebuildTemplates();
    // The selected template may have been deleted since, or belong to a list no longer shown.
    if (!IsInList(RecurringList.selected, RecurringTemplatesList)) RecurringList.selected = 0;
    // The same selection is set again on purpose: a renamed template may now stand outside the
    // visible rows, and this scrolls to it.
    SelectTemplate(RecurringList.selected);
}


void Recall() {
    int16_t record = RecurringList.selected;
    // The record number is sent negated, whereas the schedule button sends it as it is. Without a
    // selection, or without an entry window to return to, the list just closes.
    if (record != 0 && RecurringList.openingKind > 0)
        PostDeferred(QueueShow, MAKELONG(RecurringList.openingKind, int16_t(-record)));
    PostDeferred(QueueClose, kListKind);
}

void DeleteSelected() {
    int16_t record = RecurringList.selected;
    if (record == 0) return;
    // The selected record is a first line, thanks to the filter in BuildTemplatesList, as the
    // deletion requires.
    if (RecurringList.table == kRecurringJournalTable) DeleteRecurringTransaction(record);
    else if (RecurringSales.Delete != nullptr) RecurringSales.Delete(record);
    // Cleared before the rebuild, so that no row is matched against the deleted number.
    RecurringList.selected = 0;
    RebuildTemplates();
}

void ListButtonPressed(HWND control) {
    switch (GetDlgCtrlID(control)) {
    case kRecallButton: Recall(); break;
    case kDeleteButton: DeleteSelected(); break;
    case kRescheduleButton:
        if (RecurringList.selected != 0) PostDeferred(QueueShow, MAKELONG(kScheduleKind, RecurringList.selected));
        break;
    default: PostDeferred(QueueClose, kListKind); break;
    }
}

void MoveSelection(int16_t by) {
    int16_t count = ListRecordCount(RecurringTemplatesList);
    if (count == 0) return;
    int16_t index = IndexInList(RecurringList.selected, RecurringTemplatesList);
    // With nothing selected, either arrow key goes to the first template. Otherwise the step stops
    // at the ends and does not wrap round.
    index = index < 0 ? int16_t(0) : std::clamp<int16_t>(int16_t(index + by), 0, int16_t(count - 1));
    SelectTemplate(ListRecord(RecurringTemplatesList, index));
}

// A Tab from the search field: the first template whose name begins with
// the text is selected, and recalled at once when it is the only one or
// its name is the text itself.
void FindTyped() {
    int16_t index = -1, count = 0, exact = 0;
    RecurringListTable = RecurringList.table;
    FindInList(false, RecurringList.search, RecurringTemplatesList, &index, &count, &exact);
    if (count == 0 || index < 0 || index >= ListRecordCount(RecurringTemplatesList)) return;
    SelectTemplate(ListRecord(RecurringTemplatesList, index));
    // Goes through the default button, so Tab does the same as pressing that button.
    if (exact != 0 || count == 1) ListButtonPressed(CurrentWindowEntry()->defaultButton);
}

void ListFieldEdit(bool entering) {
    // The order of the tests matters: EditTrimmedText also loads the field on entering and stores
    // the text on leaving, and must do so only for the search field. On entering it answers false,
    // so the keys below act only when the field is left.
    if (CurrentWindowEntry()->editMode != kSearchItem || !EditTrimmedText(entering, RecurringList.search, kSearchLength) ||
        AbortFlag)
        return;
    if (KeyAction == kKeyUp) MoveSelection(-1);
    else if (KeyAction == kKeyDown) MoveSelection(1);
    else if (KeyAction == kKeyTab) FindTyped();
    if (KeyAction >= kKeyDown) NextField(kSearchItem, kSearchItem);
}

void ListClick(int16_t index) {
    const DisplayItem& item = DisplayItems(CurrentWindowEntry())[index];
    if (item.id == kSearchItem) {
        KitSetEditMode(kSearchItem);
        return;
    }
    if (item.id < kFirstRowItem || item.recno == 0) return;
    // Any cell of a row leads to the same row: item 1039 gives 38 % 9 = 2.
    int16_t row = int16_t((item.id - kFirstRowItem) % kVisibleRows);
    RECT band = KitItemRect(ListItem(row, kBandColumn));
    bool twice = IsDoubleClick(&band);
    // The first click of a double click selects the row and the second finds it selected, so only
    // then does the default button act. A single click on the selected row changes nothing.
    if (item.recno == RecurringList.selected) {
        if (twice) ListButtonPressed(CurrentWindowEntry()->defaultButton);
        return;
    }
    SelectTemplate(item.recno);
}

void ListClose() {
    HideEditField();
    DisposeList(RecurringTemplatesList);
}

}  // namespace

void InstallRecurringWindows() {
    // The tables are indexed by message and window kind, so this must run before either window is
    // opened or shown.
    HandlerTable[kOpen][kScheduleKind] = KindHandler(OpenRecurringSchedule);
    HandlerTable[kPaint][kScheduleKind] = KindHandler(SchedulePaint);
    HandlerTable[kFieldEdit][kScheduleKind] = KindHandler(ScheduleFieldEdit);
    HandlerTable[kClick][kScheduleKind] = KindHandler(ScheduleClick);
    HandlerTable[kButton][kScheduleKind] = KindHandler(ScheduleButton);
    HandlerTable[kClose][kScheduleKind] = KindHandler(ScheduleClose);
    HandlerTable[kShow][kScheduleKind] = KindHandler(ShowRecurringSchedule);

    HandlerTable[kRefresh][kListKind] = KindHandler(ListRefresh);
    HandlerTable[kScrollRows][kListKind] = KindHandler(ListScrollRows);
    HandlerTable[kOpen][kListKind] = KindHandler(OpenRecurringList);
    HandlerTable[kPaint][kListKind] = KindHandler(ListPaint);
    HandlerTable[kFieldEdit][kListKind] = KindHandler(ListFieldEdit);
    HandlerTable[kClick][kListKind] = KindHandler(ListClick);
    HandlerTable[kButton][kListKind] = KindHandler(ListButtonPressed);
    HandlerTable[kClose][kListKind] = KindHandler(ListClose);
    HandlerTable[kShow][kListKind] = KindHandler(ShowRecurringList);

    // BuildList in RebuildTemplates depends on this builder being registered for the templates
    // list.
    SetListBuilder(RecurringTemplatesList, BuildTemplatesList);
}
