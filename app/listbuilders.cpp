// listbuilders.cpp -- what each list kind holds: one builder per kind,
// installed in the builder table of lists.cpp.
//
// Builders find their records in four ways: a chain walk from a header
// word or a record field (items, jobs, cards, documents, list entries,
// journal lines), a tree walk of the chart of accounts, a sorted
// insertion (VAT codes) and fixed ranges. The choices of the asking
// window come from listchoices.h. Record layouts read here:
//
//   accounts (4)  +4 level, +6 next sibling, +12 first child, +14 next by
//                 name, +18 class, +390 first journal line, +398 fifteen
//                 period starts, +466 flags
//   items (5)     +4 next in number order, +18 history record
//   cards (11)    +4 next of the type, +8 next of all cards, +46 address
//                 code, +155 identifiers, +164 first journal line, +172
//                 history record, +266 first document of status 0 to 3
//   jobs (13)     +4 next in number order, +14 first job allocation
//   allocations (9)  +4 journal line, +12 next of the job
//   documents (15)   +4 next of the status chain, +12 next of the card's
//                 status chain, +16 next in number order, +20 first line
//   lines (7)     +4 next of all, +8 next of the transaction, +10
//                 previous, +14 next of the account, +18 journal, +20 next
//                 of the journal, +26 next of the card, +32 next of the
//                 document, +56 date, +70 flags (0-1 reconcile state, 10
//                 period 13)
//   templates (8) +4 next of all, +10 previous line of the template, +46
//                 next date; (21) +4 next of the ledger's chain
//   list entries (20) +4 next
//
// The report lists (53 to 76 but 56), the print candidates (41) and the
// export list (77) are chosen by the report, forms and export modules,
// which install their builders with SetListBuilder.
#include <cstring>

#include "app/framework.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/listsort.h"
#include "app/modules.h"
#include "app/recordfilter.h"
#include "data/datafile.h"
#include "data/tables.h"
#include "platform/hooks.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "win16/win16.h"

namespace {

namespace AccountAt {
// Fills lists with record numbers taken from the open data file. InstallListBuilders ties each
// list kind to a builder; a builder finds its first record in a table header or in an owning
// record, then walks a chain or tree and appends what matches. Filters are set before the walk
// they narrow, and walks with their own test pass a callback whose result says whether to go on.
// What is listed also depends on shared choices such as CardViewType or AgeingMode, read when the
// builder runs. Record number 0 means "none", so a missing file or owner leaves the list without
// entries.
constexpr int kLevel = 4, kTreeLinks = 4, kNameNext = 14, kClass = 18, kFirstLine = 390, kPeriodStarts = 398,
              kFlags = 466;
constexpr int kPeriodSlots = 15;
}
namespace AccountsHeader {
// kClassRoots is the first of nine words, one for each class, at offsets 12 to 28.
constexpr int kMainRoot = 8, kSecondRoot = 10, kClassRoots = 12, kFirstByName = 34;
constexpr int16_t kClasses = 9;
}
namespace CardAt {
// kFirstDocument is the first of four words indexed by status, so status 3 lies at 266 + 6 = 272.
constexpr int kTypeNext = 4, kAllNext = 8, kAddressCode = 46, kAddressCodeRoom = 12, kIdentifiers = 155,
              kFirstLine = 164, kHistory = 172, kFirstDocument = 266;
}
namespace DocumentAt {
constexpr int kStatusNext = 4, kCardNext = 12, kNumberNext = 16, kFirstLine = 20;
}
namespace LineAt {
constexpr int kAllNext = 4, kTransactionNext = 8, kTransactionPrevious = 10, kAccountNext = 14, kJournal = 18,
              kJournalNext = 20, kCardNext = 26, kDocumentNext = 32, kDate = 56, kFlags = 70;
constexpr uint16_t kReconcileState = 0x0003, kReconciled = 2, kPeriod13 = 0x0400;
}
namespace JobAt {
constexpr int kNext = 4, kFirstAllocation = 14;
}
namespace AllocationAt {
constexpr int kLine = 4, kNext = 12;
}
namespace TemplateAt {
constexpr int kAllNext = 4, kTemplatePrevious = 10;
}

// Journal numbers below this select a single journal; this value and those above it select no
// particular one.
constexpr int16_t kAnyJournal = 3;
constexpr int16_t kCardStatusChains = 4;
constexpr int16_t kOpenStatus = 1, kCreditStatus = 2, kClosedStatus = 3, kOrderStatus = 0;
// The chain in number order takes the fifth place, after the four status chains, in the same run
// of header words.
constexpr int16_t kNumberChain = 4;
constexpr int16_t kTextListStrings = 546;
constexpr int16_t kVatCodes = 10;

int16_t Word(const uint8_t* bytes, int offset) { return GetInt16LE(bytes + offset); }
uint32_t Long(const uint8_t* bytes, int offset) { return uint32_t(GetInt32LE(bytes + offset)); }

// Answers 0 without an open file, which callers pass on as an empty chain. A table that is not
// loaded is opened and closed once first, so that its header word can be read.
int16_t Header(int table, int offset) {
    if (!DataFileIsOpen()) return 0;
    if (!Tables[table].loaded) {
        OpenTable(table);
        CloseTable(table);
    }
    return GetHeaderWord(table, offset);
}

// Kinds come in pairs with neighbouring numbers, the sales or customer one first: `first` gives
// side 0 and first + 1 gives side 1. Renumbering one kind of a pair would swap or mix the sides.
int16_t SideOf(int16_t kind, int16_t first) { return int16_t((kind - first) & 1); }

// --- accounts ---------------------------------------------------------------------

int16_t ClassRoot(int16_t accountClass) {
    // A class outside 0 to 8 would read a header word that is no class root; 0 makes the tree walk
    // start from nothing.
    if (accountClass < 0 || accountClass >= AccountsHeader::kClasses) return 0;
    // Two bytes per root: class 2 is read at 12 + 4 = 16.
    return Header(kAccountsTable, AccountsHeader::kClassRoots + 2 * accountClass);
}

void WalkAccountTree(int16_t kind, int16_t root) { ListTreeMatches(kind, AccountAt::kTreeLinks, kAccountsTable, root); }

void WalkAccountNames(int16_t kind) {
    ListChainMatches(kind, AccountAt::kNameNext, kAccountsTable, Header(kAccountsTable, AccountsHeader::kFirstByName));
}

void BuildClassTabAccounts(int16_t kind) {
    // The last branch takes whatever kind is neither of the first two, so a further kind installed
    // with this builder would list EditedAccountClass.
    int16_t accountClass = kind == ClassTabAccountsList   ? AccountsListClass
                           : kind == ChartClassAccountsList ? AccountLevelsClass
                                                            : EditedAccountClass;
    WalkAccountTree(kind, ClassRoot(accountClass));
}

// The account lists chosen by one condition and one walk.
enum AccountCondition : uint8_t { kBelowTheRoots, kFlagSet, kFlagClear };
// The first choice follows the chain by name; the others follow the chart, so parents and children
// keep their tree order.
enum AccountWalk : uint8_t { kNameOrder, kMainTree, kChosenTree, kBothTrees };
// One row describes one list kind. The flag counts for the two flag conditions and is ignored for
// kBelowTheRoots.
struct AccountListRow {
    int16_t kind;
    AccountCondition condition;
    int16_t flag;  // the bit of the account flags tested
    AccountWalk walk;
};
const AccountListRow kAccountLists[] = {
    {LevelledAccountsList, kBelowTheRoots, 0, kNameOrder},
    {FlaggedAccountsList, kFlagSet, 1, kNameOrder},
    {PostingAccountsList, kFlagSet, 4, kMainTree},
    {RootAccountsList, kBelowTheRoots, 0, kChosenTree},
    {BothRootsAccountsList, kBelowTheRoots, 0, kBothTrees},
    {NonFlag0AccountsList, kFlagClear, 0, kBothTrees},
    {Flag1AccountsList, kFlagSet, 1, kBothTrees},
};

void BuildAccountList(int16_t kind) {
    const AccountListRow* row = nullptr;
    for (const AccountListRow& r : kAccountLists) {
        if (r.kind == kind) row = &r;
    }
    // A kind without a row adds nothing and leaves the filters alone.
    if (row == nullptr) return;
    // Accounts at level 0 are the roots themselves, so asking for a level other than 0 keeps them
    // out.
    if (row->condition == kBelowTheRoots) FilterOnWord(kAccountsTable, AccountAt::kLevel, kNotEqual, 0);
    else FilterOnBit(kAccountsTable, AccountAt::kFlags, row->flag, row->condition == kFlagSet);
    int16_t mainRoot = Header(kAccountsTable, AccountsHeader::kMainRoot);
    int16_t secondRoot = Header(kAccountsTable, AccountsHeader::kSecondRoot);
    switch (row->walk) {
    case kNameOrder: WalkAccountNames(kind); break;
    case kMainTree: WalkAccountTree(kind, mainRoot); break;
    // RootListUsesSecondRoot is read at each build, so after it changes the list has to be built
    // again to show the other tree.
    case kChosenTree: WalkAccountTree(kind, RootListUsesSecondRoot ? secondRoot : mainRoot); break;
    case kBothTrees:
        // The main tree is appended first, so its accounts stand before those of the second tree.
        WalkAccountTree(kind, mainRoot);
        WalkAccountTree(kind, secondRoot);
        break;
    }
}

void BuildClassRangeTree(int16_t kind) {
    int16_t first = kind == LowClassAccountsList ? 0 : 3;
    // Classes 0 to 2 for LowClassAccountsList, otherwise 3 to 5, one tree after another.
    for (int16_t c = first; c < first + 3; ++c) WalkAccountTree(kind, ClassRoot(c));
}

void BuildClassRangeNames(int16_t kind) {
    // Tests the class stored in the account rather than walking class trees, so the upper list
    // takes classes from 3 upwards without a limit and comes out in name order.
    FilterOnWord(kAccountsTable, AccountAt::kClass, kind == BelowClass3AccountsList ? kLess : kGreaterOrEqual, 3);
    WalkAccountNames(kind);
}

// A value of ExportAccountClass outside the classes lists nothing, as ClassRoot then answers 0.
void BuildChosenClassAccounts(int16_t kind) { WalkAccountTree(kind, ClassRoot(ExportAccountClass)); }

// --- items, jobs, cards ---------------------------------------------------------------

constexpr int kItemsFirst = 4, kItemNext = 4, kItemHistory = 18, kJobsFirst = 4, kCardChainHeads = 4;

void WalkItems(int16_t kind) { ListChainMatches(kind, kItemNext, kItemsTable, Header(kItemsTable, kItemsFirst)); }

// Chain index 0 all cards, 1 customers, 2 suppliers, 3 employees, 4 personal.
void WalkCards(int16_t kind, int16_t chain) {
    // The header holds five chain heads, at offsets 4 to 12; another index would take an unrelated
    // word for a card number.
    if (chain < 0 || chain > 4) return;
    // A card is linked twice, once among all cards and once among those of its type, so the link
    // has to match the head the walk starts from.
    int link = chain == 0 ? CardAt::kAllNext : CardAt::kTypeNext;
    ListChainMatches(kind, int16_t(link), kCardsTable, Header(kCardsTable, kCardChainHeads + 2 * chain));
}

void BuildItems(int16_t kind) { WalkItems(kind); }

void BuildJobs(int16_t kind) { ListChainMatches(kind, JobAt::kNext, kJobsTable, Header(kJobsTable, kJobsFirst)); }

// Relies on the card kinds being numbered in the order of the chains: CustomersList gives chain 1
// and the kind after it chain 2. AllCardsList is singled out because its chain is 0.
void BuildCardsOfType(int16_t kind) { WalkCards(kind, kind == AllCardsList ? 0 : int16_t(kind - CustomersList + 1)); }

void BuildHistoryOwners(int16_t kind) {
    // Owner 0 lists items, 1 customers, and other values employees; in each case records without a
    // history record are filtered out.
    if (AnalysisRowOwner == 0) {
        FilterOnWord(kItemsTable, kItemHistory, kNotEqual, 0);
        WalkItems(kind);
        return;
    }
    FilterOnWord(kCardsTable, CardAt::kHistory, kNotEqual, 0);
    WalkCards(kind, AnalysisRowOwner == 1 ? 1 : 3);
}

void BuildCardFile(int16_t kind) {
    int16_t chain = CardViewType;
    int link = chain == 0 ? CardAt::kAllNext : CardAt::kTypeNext;
    if (chain < 0 || chain > 4) return;
    // Tests each card in the callback instead of setting a filter, because two conditions, on the
    // identifiers and on the address code, apply together.
    WalkChain(kCardsTable, int16_t(link), Header(kCardsTable, kCardChainHeads + 2 * chain),
              [](const uint8_t* bytes, int16_t record, void* context) {
                  int16_t list = *static_cast<int16_t*>(context);
                  for (int i = 0; i < 4; ++i) {
                      // The card must have all the bits asked for: a mask of 5 refuses a card
                      // holding 4 but accepts one holding 7. A mask of 0 accepts any card.
                      // Returning true skips the card and goes on with the chain.
                      if ((bytes[CardAt::kIdentifiers + i] & CardViewIdentifiers[i]) != CardViewIdentifiers[i]) return true;
                  }
                  size_t n = std::strlen(CardViewCodeFilter);
                  const char* code = reinterpret_cast<const char*>(bytes + CardAt::kAddressCode);
                  // A case-sensitive match on the start of the code: "AB" finds "AB1". An empty
                  // filter lets cards through, and one of 12 characters or more matches none,
                  // which also keeps the comparison inside the 12-byte field.
                  if (n > 0 && (n >= size_t(CardAt::kAddressCodeRoom) || std::strncmp(code, CardViewCodeFilter, n) != 0)) {
                      return true;
                  }
                  AppendToList(list, record);
                  return true;
              },
              &kind);
}

// --- documents --------------------------------------------------------------------------

constexpr int kDocumentHeads = 22;

// Each side has five heads in a row, four by status and one by number. For purchases (side 1) and
// credits (chain 2) the word is at 22 + 2 * 7 = 36.
int16_t DocumentChainHead(int16_t side, int16_t chain) {
    return Header(kInvoicesTable, kDocumentHeads + 2 * (5 * side + chain));
}

// The documents of a card's status chain, in chain order.
void WalkCardDocuments(int16_t kind, int16_t card, int16_t status) {
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kCardsTable, card, bytes)) return;
    // The card holds a chain head per status, so credits (status 2) start from the word at 266 + 4
    // = 270.
    ListChainMatches(kind, DocumentAt::kCardNext, kInvoicesTable, Word(bytes, CardAt::kFirstDocument + 2 * status));
}

// The chains are appended one after another, so the order of `statuses` is the order of the groups
// in the list.
void WalkCardChains(int16_t kind, int16_t card, const int16_t* statuses, int count) {
    if (card == 0) return;
    for (int i = 0; i < count; ++i) WalkCardDocuments(kind, card, statuses[i]);
}

const int16_t kPaymentChains[3] = {kOpenStatus, kOrderStatus, kClosedStatus};
// BuildAgeingList takes the first two of these when closed documents are not wanted, so the closed
// status has to stay last.
const int16_t kBalanceChains[3] = {kOpenStatus, kCreditStatus, kClosedStatus};

void BuildBalancesList(int16_t kind) {
    int16_t side = SideOf(kind, CustomerDocumentsList);
    // The mode decides what the numbers in the list refer to: cards in mode 0, documents of one
    // card otherwise. Whoever reads the list must go by the same BalancesMode.
    if (BalancesMode[side] == 0) {
        WalkCards(kind, int16_t(side + 1));
    } else {
        WalkCardChains(kind, BalancesCard[side], kBalanceChains, 3);
    }
}

void BuildAllDocuments(int16_t kind) {
    ListChainMatches(kind, DocumentAt::kNumberNext, kInvoicesTable,
                     DocumentChainHead(SideOf(kind, SalesList), kNumberChain));
}

void BuildPaymentDocuments(int16_t kind) {
    int16_t side = SideOf(kind, CustomerOpenSalesList);
    WalkCardChains(kind, PaymentCard[side], kPaymentChains, 3);
}

void BuildCredits(int16_t kind) {
    int16_t side = SideOf(kind, SalesChainList);
    // In refund mode nothing is added for that side.
    if (RefundMode[side]) return;
    ListChainMatches(kind, DocumentAt::kStatusNext, kInvoicesTable, DocumentChainHead(side, kCreditStatus));
}

void BuildReturnsDocuments(int16_t kind) {
    int16_t side = SideOf(kind, CustomerSalesList);
    WalkCardChains(kind, ReturnsCard[side], kPaymentChains, 3);
}

void BuildEntryCardOrders(int16_t kind) {
    int16_t side = SideOf(kind, CardFirstChainSalesList);
    // WalkCardChains takes an array, so the single status is passed by its address with a count of
    // 1.
    const int16_t orders = kOrderStatus;
    WalkCardChains(kind, EntryCard[side], &orders, 1);
}

// Mode 0: the cards that have a document in their open or credit chain
// (or closed, when asked); mode 1 the documents of one card from those
// chains; mode 2 the journal lines of one document.
void BuildAgeingList(int16_t kind) {
    int16_t side = SideOf(kind, SalesByModeList);
    // The count cuts kBalanceChains: 2 takes open and credit, 3 adds closed.
    int chains = AgeingIncludeClosed[side] ? 3 : 2;
    if (AgeingMode[side] == 0) {
        // The callback captures nothing, so what it needs travels through the context pointer; the
        // struct lives until WalkChain returns.
        struct Walk {
            int16_t kind;
            int chains;
        } walk{kind, chains};
        WalkChain(kCardsTable, CardAt::kTypeNext, Header(kCardsTable, kCardChainHeads + 2 * (side + 1)),
                  [](const uint8_t* bytes, int16_t record, void* context) {
                      const Walk& w = *static_cast<const Walk*>(context);
                      for (int i = 0; i < w.chains; ++i) {
                          if (Word(bytes, CardAt::kFirstDocument + 2 * kBalanceChains[i]) != 0) {
                              AppendToList(w.kind, record);
                              // Stops at the first chain that is not empty, so a card with both
                              // open and credit documents is listed once.
                              break;
                          }
                      }
                      return true;
                  },
                  &walk);
    } else if (AgeingMode[side] == 1) {
        WalkCardChains(kind, AgeingCard[side], kBalanceChains, chains);
    } else {
        uint8_t bytes[kMaxRecordBytes];
        if (!CopyRecordBytes(kInvoicesTable, AgeingDocument[side], bytes)) return;
        ListChainMatches(kind, LineAt::kDocumentNext, kJournalLinesTable, Word(bytes, DocumentAt::kFirstLine));
    }
}

// --- journal lines ---------------------------------------------------------------------

struct LineWalk {
    int16_t kind;
    int16_t journal;    // 3 or more: any
    const ListDateRange* range;  // null: no range
    // Adds entries that frame each transaction: the negated number of its first line before that
    // line, and 0 after its last.
    bool markers;
    // May be set just for chains in fiscal date order; in any other chain, lines within the range
    // that follow a later one would be lost.
    bool stopAfterRange;  // the chain is dated: the first line after the range ends it
    int16_t stopLine;     // the walk ends on reaching it (0: none)
};

// Where a line's date lies against the range, in fiscal order.
enum RangePlace { kBeforeRange, kInRange, kAfterRange };

// Two dates without the period-13 mark are in fiscal order when they are
// in calendar order; only a marked date needs its fiscal period.
bool DateAfter(uint32_t date, bool period13, const ListDate& limit) {
    // Spares the fiscal comparison for ordinary dates; it is needed as soon as either side carries
    // the period-13 mark.
    if (!period13 && !limit.isPeriod13) return date > limit.date;
    return FiscalDateAfter(date, period13, limit.date, limit.isPeriod13 != 0);
}

bool DateBefore(uint32_t date, bool period13, const ListDate& limit) {
    if (!period13 && !limit.isPeriod13) return date < limit.date;
    return FiscalDateBefore(date, period13, limit.date, limit.isPeriod13 != 0);
}

RangePlace PlaceInRange(const uint8_t* bytes, const ListDateRange& range) {
    bool period13 = (uint16_t(Word(bytes, LineAt::kFlags)) & LineAt::kPeriod13) != 0;
    uint32_t date = Long(bytes, LineAt::kDate);
    if (DateAfter(date, period13, range.to)) return kAfterRange;
    if (DateBefore(date, period13, range.from)) return kBeforeRange;
    return kInRange;
}

// Decides on one line and whether the walk goes on: false ends it, true continues whether or not
// the line was listed.
bool VisitLine(const uint8_t* bytes, int16_t record, void* context) {
    const LineWalk& w = *static_cast<const LineWalk*>(context);
    if (w.stopLine != 0 && record == w.stopLine) return false;
    RangePlace place = w.range != nullptr ? PlaceInRange(bytes, *w.range) : kInRange;
    // Comes before the journal test, so in a dated chain a line of another journal can end the
    // walk as well.
    if (place == kAfterRange && w.stopAfterRange) return false;
    if (w.journal < kAnyJournal && Word(bytes, LineAt::kJournal) != w.journal) return true;
    if (place != kInRange) return true;
    if (w.markers && Word(bytes, LineAt::kTransactionPrevious) == 0) AppendToList(w.kind, int16_t(-record));
    AppendToList(w.kind, record);
    if (w.markers && Word(bytes, LineAt::kTransactionNext) == 0) AppendToList(w.kind, 0);
    return true;
}

void BuildJournals(int16_t kind) {
    if (JournalType < 0) return;
    constexpr int kAllFirst = 4, kJournalFirsts = 8;
    // The chain of all lines is walked to its end, with dates tested line by line; the early stop
    // is switched on below for the chain of one journal.
    LineWalk walk{kind, kAnyJournal, &JournalsRange, true, false, 0};
    if (JournalType >= kAnyJournal) {
        WalkChain(kJournalLinesTable, LineAt::kAllNext, Header(kJournalLinesTable, kAllFirst), VisitLine, &walk);
        return;
    }
    walk.journal = JournalType;
    walk.stopAfterRange = true;
    // The heads of the single journals follow each other from offset 8, so journal 2 starts from
    // the word at 12.
    WalkChain(kJournalLinesTable, LineAt::kJournalNext, Header(kJournalLinesTable, kJournalFirsts + 2 * JournalType),
              VisitLine, &walk);
}

// The period-start slot of a date: 0 before the current financial year,
// 1 to 13 its periods, 14 after it; -1 when the financial year is not
// known (no settings to say it).
int16_t PeriodSlotOf(const ListDate& d) {
    if (gPlatformHooks.DateToPeriod == nullptr) return -1;
    int16_t yearIndex = 0, period = 0;
    gPlatformHooks.DateToPeriod(d.date, d.isPeriod13 != 0, &yearIndex, &period);
    // Year index 1 is the current financial year: a date in the year before gives slot 0 and one
    // in the year after gives slot 14, whatever its period.
    if (yearIndex < 1) return 0;
    if (yearIndex > 1) return AccountAt::kPeriodSlots - 1;
    return period;
}

void BuildAccountSearch(int16_t kind) {
    const SearchChoice& choice = SearchChoices[0];
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kAccountsTable, choice.record, bytes)) return;
    int16_t first = Word(bytes, AccountAt::kFirstLine), stop = 0;
    int16_t fromSlot = PeriodSlotOf(choice.range.from), toSlot = PeriodSlotOf(choice.range.to);
    // With both slots known, just the stretch of the account's chain that can hold the range is
    // walked; otherwise the walk runs from the account's first line to the end.
    if (fromSlot >= 0 && toSlot >= 0) {
        first = 0;
        // A period without lines has start 0, so the search moves on to the next one that has
        // some. For periods 2 to 3 with starts 0, 40, 0, 52 in slots 2 to 5, `first` is 40.
        for (int16_t s = fromSlot; s < AccountAt::kPeriodSlots && first == 0; ++s) {
            first = Word(bytes, AccountAt::kPeriodStarts + 2 * s);
        }
        // The next start after the range ends the walk: 52 in the same example. If none follows,
        // `stop` stays 0 and the chain runs out. If the range itself is empty, `first` and `stop`
        // are the same line and nothing is listed.
        for (int16_t s = int16_t(toSlot + 1); s < AccountAt::kPeriodSlots && stop == 0; ++s) {
            stop = Word(bytes, AccountAt::kPeriodStarts + 2 * s);
        }
    }
    // The slots bound whole periods, so the range is still passed on to drop lines of the first
    // and last period that lie outside it.
    LineWalk walk{kind, choice.journal, &choice.range, false, false, stop};
    WalkChain(kJournalLinesTable, LineAt::kAccountNext, first, VisitLine, &walk);
}

void BuildCardSearch(int16_t kind) {
    const SearchChoice& choice = SearchChoices[1];
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kCardsTable, choice.record, bytes)) return;
    // Has no period starts to shorten it, so the card's whole chain is tested line by line.
    LineWalk walk{kind, choice.journal, &choice.range, false, false, 0};
    WalkChain(kJournalLinesTable, LineAt::kCardNext, Word(bytes, CardAt::kFirstLine), VisitLine, &walk);
}

void BuildDocumentLines(int16_t kind) {
    // Indexed by the distance from AccountSearchList, so the numbering of the search kinds and the
    // order of SearchChoices must agree. Just the record of the choice is used; its journal and
    // dates do not narrow the document's lines.
    const SearchChoice& choice = SearchChoices[kind - AccountSearchList];
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kInvoicesTable, choice.record, bytes)) return;
    ListChainMatches(kind, LineAt::kDocumentNext, kJournalLinesTable, Word(bytes, DocumentAt::kFirstLine));
}

void BuildJobSearch(int16_t kind) {
    const SearchChoice& choice = SearchChoices[4];
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kJobsTable, choice.record, bytes)) return;
    struct Walk {
        LineWalk lines;
        bool done;
    } walk{{kind, choice.journal, &choice.range, false, true, 0}, false};
    // A job leads to its lines through allocations, so each allocation's line is fetched and
    // handed to VisitLine, which applies the same tests as the other searches.
    WalkChain(kJobAllocationsTable, AllocationAt::kNext, Word(bytes, JobAt::kFirstAllocation),
              [](const uint8_t* allocation, int16_t, void* context) {
                  Walk& w = *static_cast<Walk*>(context);
                  uint8_t line[kMaxRecordBytes];
                  int16_t recno = Word(allocation, AllocationAt::kLine);
                  // A line that cannot be read ends the walk; what was listed before it stays.
                  if (!CopyRecordBytes(kJournalLinesTable, recno, line)) return false;
                  // The early stop is on here, so the first line dated after the range ends the
                  // search. This counts on the allocations following each other by date.
                  return VisitLine(line, recno, &w.lines);
              },
              &walk);
}

void BuildUnreconciled(int16_t kind) {
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kAccountsTable, ReconcileAccount, bytes)) return;
    WalkChain(kJournalLinesTable, LineAt::kAccountNext, Word(bytes, AccountAt::kFirstLine),
              [](const uint8_t* line, int16_t record, void* context) {
                  // Looks at the two low bits of the flags together: states 0, 1 and 3 are listed,
                  // 2 is left out.
                  if ((uint16_t(Word(line, LineAt::kFlags)) & LineAt::kReconcileState) != LineAt::kReconciled) {
                      AppendToList(*static_cast<int16_t*>(context), record);
                  }
                  return true;
              },
              &kind);
}

// --- the To Do List ------------------------------------------------------------------------

constexpr int16_t kDueDateField = 6278;
constexpr int16_t kRecurringOnceField = 6334;
constexpr int16_t kRecurringNextDateField = 5485;
constexpr int16_t kTemplateNextDateField = 2114;
constexpr int kRecurringSaleHeads = 4, kTemplatesFirst = 4;

void BuildToDo(int16_t kind) {
    switch (ToDoTab) {
    case 0:
    case 1:
        // The tab number doubles as the side: tab 0 takes open sales, tab 1 open purchases.
        ListChainMatches(kind, DocumentAt::kStatusNext, kInvoicesTable, DocumentChainHead(ToDoTab, kOpenStatus));
        AddReportSortKey(kDueDateField, 0);
        break;
    case 2:
        // Adds no sort key of its own, unlike the other tabs.
        ListChainMatches(kind, DocumentAt::kStatusNext, kInvoicesTable, DocumentChainHead(0, kOrderStatus));
        break;
    case 3:
        // A template is a chain of lines; keeping those without a previous line lists each
        // template once, by its first line.
        FilterOnWord(kRecurringJournalTable, TemplateAt::kTemplatePrevious, kEqual, 0);
        ListChainMatches(kind, TemplateAt::kAllNext, kRecurringJournalTable,
                         Header(kRecurringJournalTable, kTemplatesFirst));
        AddReportSortKey(kTemplateNextDateField, 0);
        break;
    case 4:
    case 5:
        // Tab 4 starts from the header word at 4 and tab 5 from the one at 6.
        ListChainMatches(kind, 4, kRecurringInvoicesTable,
                         Header(kRecurringInvoicesTable, kRecurringSaleHeads + 2 * (ToDoTab - 4)));
        AddReportSortKey(kRecurringOnceField, 0);
        AddReportSortKey(kRecurringNextDateField, 0);
        break;
    }
}

// --- the rest -----------------------------------------------------------------------------

void BuildSelectionCopy(int16_t kind) {
    if (PrintSelection == nullptr) return;
    // Takes the smaller of the count and what the block holds at two bytes a record: with a count
    // of 12 and a block of 20 bytes, 10 are copied.
    int16_t n = int16_t(std::min<int32_t>(PrintSelectionCount, GetHandleSize(PrintSelection) / 2));
    AppendArray(reinterpret_cast<const int16_t*>(PrintSelection), n, &ListStorage[kind], &ListCount[kind],
                &ListCapacity[kind]);
}

namespace VatEntryAt {
constexpr int kFirst = 4, kSize = 32, kCode = 29;
}

// The code letter of VAT code 1..10, upper case ("" for an empty one).
void VatCodeLetter(int16_t code, char* letter) {
    // Emptied first, so that a settings record that cannot be read leaves an empty letter. The
    // buffer needs two bytes.
    letter[0] = 0;
    uint8_t bytes[kMaxRecordBytes];
    if (!CopyRecordBytes(kSettingsTable, Header(kSettingsTable, kVatCodeTableRecordWord), bytes)) return;
    // Codes count from 1: the letter of code 1 is at 4 + 29 = 33, that of code 2 at 65. The code
    // must lie within 1 to 10, as no check is made here.
    letter[0] = char(bytes[VatEntryAt::kFirst + VatEntryAt::kSize * (code - 1) + VatEntryAt::kCode]);
    letter[1] = 0;
    // Makes the order in BuildVatCodes independent of the case in which the letters were typed.
    AnsiUpper(letter);
}

void BuildVatCodes(int16_t kind) {
    for (int16_t code = 1; code <= kVatCodes; ++code) {
        char letter[2];
        VatCodeLetter(code, letter);
        int16_t at = 0;
        while (at < ListCount[kind]) {
            char other[2];
            VatCodeLetter(ListRecord(kind, at), other);
            // Stops at an equal letter too, so of two codes with the same letter the later number
            // goes in front: if 1 and 4 are both "S", 4 precedes 1. Codes without a letter sort to
            // the top.
            if (lstrcmp(other, letter) >= 0) break;
            ++at;
        }
        InsertInList(kind, code, at);
    }
}

void BuildListEntries(int16_t kind) {
    constexpr int kCommentsFirst = 4, kDeliveryFirst = 8, kEntryNext = 4;
    // Both lists share one table and one link; they differ just in the header word their chain
    // starts from.
    int offset = kind == CommentsList ? kCommentsFirst : kDeliveryFirst;
    ListChainMatches(kind, kEntryNext, kListEntriesTable, Header(kListEntriesTable, int16_t(offset)));
}

void BuildTextListItems(int16_t kind) {
    for (int16_t n = 3; n <= 29; ++n) {
        char text[256];
        GetIndString(text, kTextListStrings, n);
        // The entry is the item's number, not its position in the list, so leaving out empty texts
        // does not shift the numbers of the others.
        if (text[0] != 0) AppendToList(kind, n);
    }
}

void BuildLetters(int16_t kind) {
    // Entries are the numbers 1 to 26, not character codes.
    for (int16_t n = 1; n <= 26; ++n) AppendToList(kind, n);
}

// Both ends of the range are included; a row for a single kind names it twice.
struct BuilderRow {
    int16_t first, last;
    ListBuilder builder;
};

// A row with two different names covers every number between them, so a new kind numbered inside
// such a range would get that row's builder.
const BuilderRow kBuilders[] = {
    {ItemsList, ItemsList, BuildItems},
    {ClassTabAccountsList, ChartClassAccountsList, BuildClassTabAccounts},
    {HistoryOwnersList, HistoryOwnersList, BuildHistoryOwners},
    {JobsList, JobsList, BuildJobs},
    {CustomersList, AllCardsList, BuildCardsOfType},
    {CardFileList, CardFileList, BuildCardFile},
    {CustomerDocumentsList, SupplierDocumentsList, BuildBalancesList},
    {SalesList, PurchasesList, BuildAllDocuments},
    {UnreconciledLinesList, UnreconciledLinesList, BuildUnreconciled},
    {CustomerOpenSalesList, SupplierOpenPurchasesList, BuildPaymentDocuments},
    {SalesChainList, PurchasesChainList, BuildCredits},
    {CustomerSalesList, SupplierPurchasesList, BuildReturnsDocuments},
    {CardFirstChainSalesList, CardFirstChainPurchasesList, BuildEntryCardOrders},
    {SalesByModeList, PurchasesByModeList, BuildAgeingList},
    {JournalsList, JournalsList, BuildJournals},
    {AccountSearchList, AccountSearchList, BuildAccountSearch},
    {CardSearchList, CardSearchList, BuildCardSearch},
    {SalePaymentLinesList, PurchasePaymentLinesList, BuildDocumentLines},
    {JobSearchList, JobSearchList, BuildJobSearch},
    {ToDoEntriesList, ToDoEntriesList, BuildToDo},
    {SelectionCopyList, SelectionCopyList, BuildSelectionCopy},
    {VatCodesList, VatCodesList, BuildVatCodes},
    {CommentsList, DeliveryMethodsList, BuildListEntries},
    {TextListItemsList, TextListItemsList, BuildTextListItems},
    {LowClassAccountsList, LowClassAccountsList, BuildClassRangeTree},
    {BelowClass3AccountsList, BelowClass3AccountsList, BuildClassRangeNames},
    {HighClassAccountsList, HighClassAccountsList, BuildClassRangeTree},
    {FromClass3AccountsList, FromClass3AccountsList, BuildClassRangeNames},
    {LettersList, LettersList, BuildLetters},
    {ChosenClassAccountsList, ChosenClassAccountsList, BuildChosenClassAccounts},
};

}  // namespace

void InstallListBuilders() {
    for (const BuilderRow& row : kBuilders) {
        for (int16_t kind = row.first; kind <= row.last; ++kind) SetListBuilder(kind, row.builder);
    }
    // The account kinds share one builder, which looks its row up again by kind; a new row in
    // kAccountLists is therefore installed without a change here.
    for (const AccountListRow& row : kAccountLists) SetListBuilder(row.kind, BuildAccountList);
}

// Gives code outside this unnamed namespace the same upper-case letter that the list is sorted by;
// `letter` must have room for two characters.
void GetVatCodeLetter(int16_t code, char* letter) { VatCodeLetter(code, letter); }
