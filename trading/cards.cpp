// cards.cpp -- creating, linking, re-typing, checking and deleting cards.
//
// Chains are walked with a bound of the table's record count, so a
// damaged link never loops. Nothing here keeps a record checked out
// across a call that links or unlinks: the chain services check out the
// neighbours themselves.
#include "trading/cards.h"

#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/modules.h"
#include "app/pages.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/spendmoney.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/items.h"
#include "trading/store.h"
#include "trading/trading.h"

namespace {

// The messages of 'STR#' 20012 that this file shows.
enum CardMessage : int16_t {
    // These are positions in the string list, so each value must stay in step with the resource.
    kHasSalesItem = 2,
    kHasPurchasesItem = 3,
    kEmployeeOnSalesItem = 5,
    kInSaleAsCardItem = 6,
    kInPurchaseItem = 7,
    kInSaleAsSecondCardItem = 8,
    kChangeLosesHistoryItem = 10,
    kHasJournalLinesItem = 13,
    kRecurringJournalItem = 14,
    kWindowHoldsCardItem = 17,
    kDeleteLosesHistoryItem = 18,
    kRecurringSaleItem = 21,
    kRecurringPurchaseItem = 22,
    kBalanceNotZeroItem = 23,
    kNamedByItemItem = 24,
};

constexpr int16_t kFirstButton = 1;

int16_t CardWord(int16_t card, int offset) { return StoredWord(kCardsTable, card, offset); }
double CardDouble(int16_t card, int offset) { return StoredDouble(kCardsTable, card, offset); }

// Chain 0 holds all cards and chain type + 1 the cards of one type. Heads and tails are arrays of
// 2-byte header words, so chain 2 lies 4 bytes past the first.
int16_t ChainHead(int16_t chain) { return GetHeaderWord(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain); }
int16_t ChainTail(int16_t chain) { return GetHeaderWord(kCardsTable, CardsHeader::kLastOfChain + 2 * chain); }
// The word offset grows by 2 for each chain but the change code by 1: chain 2 uses offset + 4 and
// code + 2.
void SetChainHead(int16_t chain, int16_t card) {
    SetHeaderWordAnnounced(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain, card,
                           int16_t(CardCode::kFirstOfChain + chain));
}
void SetChainTail(int16_t chain, int16_t card) {
    SetHeaderWordAnnounced(kCardsTable, CardsHeader::kLastOfChain + 2 * chain, card,
                           int16_t(CardCode::kLastOfChain + chain));
}

// The chain by type depends on the card's stored kind, so a card must be unlinked before its kind
// changes and linked again after.
int16_t ChainOf(int16_t card, bool byType) { return byType ? int16_t(CardTypeOf(card) + 1) : int16_t(0); }
int LinkOf(bool byType) { return byType ? CardAt::kTypeNext : CardAt::kAllNext; }
int16_t LinkCodeOf(bool byType) { return byType ? CardCode::kTypeNext : CardCode::kAllNext; }

// The card keeps four invoice chain heads in consecutive words; one that is not 0 is enough.
bool HasAnyInvoice(int16_t card) {
    for (int s = 0; s < 4; ++s) {
        if (CardWord(card, CardAt::kFirstInvoice + 2 * s) != 0) return true;
    }
    return false;
}

// Always returns false, so a check can show its message, raise AbortFlag and fail in a single
// return statement.
bool Refuse(int16_t item) {
    MessageAlertInd(kCardMessages, item);
    AbortFlag = 1;
    return false;
}

// Asks question alert 1700 with ^0 = item; the first button declines.
bool Confirmed(int16_t item) {
    char text[256];
    GetIndString(text, kCardMessages, item);
    ParamText(text, "", "", "");
    if (QuestionAlert(kCardQuestionAlert) > kFirstButton) return true;
    // Declining raises AbortFlag just as Refuse does, so a caller need not tell the two apart.
    AbortFlag = 1;
    return false;
}

// --- windows that hold a card -----------------------------------------------------

// Historical Sale and Purchase and Print Forms' selection are windows this
// program does not have yet; while one of them is open it holds every card.
bool KindIsOpen(int16_t kind) { return FindWindowKind(kind) >= 0; }

// EntryCard index 0 belongs to the sale windows and 1 to the purchase windows. The kind must be
// open as well, because the card number alone does not show that a window is using it.
bool SaleWindowHolds(int16_t kind, int16_t card) { return KindIsOpen(kind) && EntryCard[0] == card; }
bool PurchaseWindowHolds(int16_t kind, int16_t card) { return KindIsOpen(kind) && EntryCard[1] == card; }
bool PaymentsHold(int16_t kind, int16_t card) {
    return KindIsOpen(kind) && PaymentCard[kind == MakePaymentsWindow ? 1 : 0] == card;
}
bool CashHolds(int16_t kind, int16_t card) {
    return KindIsOpen(kind) && CashWindows[kind == ReceiveMoneyWindow ? 1 : 0].card == card;
}
bool OpenHolds(int16_t kind, int16_t) { return KindIsOpen(kind); }

// One row for each window kind that can hold a card: which message refuses a change of type, and
// how to tell that the card is held. Deletion ignores typeChangeItem and uses one common message.
struct HolderRow {
    int16_t kind;
    int16_t typeChangeItem;  // 0: not checked before a change of type
    bool (*holds)(int16_t kind, int16_t card);
};
// The two cash windows have item 0, so they block deletion but not a change of type.
const HolderRow kHolders[] = {
    {HistoricalSaleWindow, kInSaleAsCardItem, OpenHolds},
    {HistoricalPurchaseWindow, kInPurchaseItem, OpenHolds},
    {SpendMoneyWindow, 0, CashHolds},
    {ReceiveMoneyWindow, 0, CashHolds},
    {ApplyPaymentsWindow, kInSaleAsCardItem, PaymentsHold},
    {MakePaymentsWindow, kInPurchaseItem, PaymentsHold},
    {SalesItemEntryWindow, kInSaleAsCardItem, SaleWindowHolds},
    {SalesAccountEntryWindow, kInSaleAsCardItem, SaleWindowHolds},
    {PurchaseItemEntryWindow, kInPurchaseItem, PurchaseWindowHolds},
    {PurchaseAccountEntryWindow, kInPurchaseItem, PurchaseWindowHolds},
    {FormsSelectionWindow, kInSaleAsCardItem, OpenHolds},
};

// Unless AbortFlag is set: the first window that holds the card refuses.
void RefuseWhileHeld(int16_t card, bool forDeletion) {
    for (const HolderRow& row : kHolders) {
        // Tested before each row, so once one window has refused no second message follows.
        if (AbortFlag) return;
        int16_t item = forDeletion ? int16_t(kWindowHoldsCardItem) : row.typeChangeItem;
        if (item == 0 || !row.holds(row.kind, card)) continue;
        RefuseWhileKindOpenInd(kCardMessages, item, row.kind);
    }
}

// The windows that show the card close once it changes type or goes.
void CloseWindowsShowingCard(int16_t card, bool forDeletion) {
    if (HistoryCard == card && KindIsOpen(CardHistoryWindow)) {
        int16_t index = FindWindowKind(CardHistoryWindow);
        // With mode 0 the history window's field handler returns at once, so its close cannot
        // store a pending amount into a history record that is about to go.
        WindowTable[index].editMode = 0;
        PostDeferred(QueueClose, CardHistoryWindow);
    }
    // Side 0 is customers and 1 suppliers, and the window kinds of each pair are consecutive, so
    // the side is simply added. A side with mode 0 is passed over whatever card number it holds.
    for (int16_t side = 0; side < 2; ++side) {
        if (AgeingMode[side] != 0 && AgeingCard[side] == card) {
            PostDeferred(QueueClose, int16_t(AnalyseDebtorsWindow + side));
        }
        if (BalancesMode[side] != 0 && BalancesCard[side] == card) {
            PostDeferred(QueueClose, int16_t(CustomerBalancesWindow + side));
        }
    }
    constexpr int16_t kCardSearch = 1;  // Search by Card is kind 57 + 1
    // Only deletion closes the search, since a change of type leaves the card's number valid.
    if (forDeletion && SearchChoices[kCardSearch].record == card) PostDeferred(QueueClose, SearchByCardWindow);
}

// Whether an item names the card as the card whose code it keeps.
bool NamedByAnItem(int16_t card) {
    int16_t count = EnsureListBuilt(ItemsList);
    for (int16_t i = 0; i < count; ++i) {
        if (StoredWord(kItemsTable, ListRecord(ItemsList, i), ItemAt::kCodeCard) == card) return true;
    }
    return false;
}

// Removes the history record of a card (none: nothing).
void DeleteCardHistory(int16_t card) {
    int16_t history = CardWord(card, CardAt::kHistory);
    if (history == 0) return;
    // The card's link is cleared before the record goes, so the card does not name a deleted
    // record. A number the table does not hold is cleared without a delete.
    StoreWord(kCardsTable, card, CardAt::kHistory, 0, CardCode::kHistory);
    if (TableHoldsRecord(kCardHistoryTable, history)) DeleteRecord(kCardHistoryTable, history);
    PostHistoryOwnersChanged();
}

// A new history record for the card; 0 when the table is full.
int16_t NewCardHistory(int16_t card) {
    int16_t history = 0;
    if (!NewRecord(kCardHistoryTable, kCardHistoryKind, &history)) return 0;
    StoreWord(kCardHistoryTable, history, CardHistoryAt::kCard, card, int16_t(kCardHistoryTable * 260));
    PostHistoryOwnersChanged();
    return history;
}

// Customers and employees have sales histories; customers and suppliers have terms. Only a
// customer has both.
bool NeedsHistory(int16_t type) { return type == kCustomerCard || type == kEmployeeCard; }
bool HasTerms(int16_t type) { return type == kCustomerCard || type == kSupplierCard; }

// The six terms fields from the defaults of side s (0 customers, 1
// suppliers), into a checked-out card.
void CopyTermsDefaults(uint8_t* r, int16_t s) {
    PutDoubleLE(r + CardAt::kCreditLimit, HeaderDouble(kCardsTable, CardsHeader::kDefaultCreditLimit + 8 * s));
    PutDoubleLE(r + CardAt::kDiscountPercent,
                HeaderDouble(kCardsTable, CardsHeader::kDefaultDiscountPercent + 8 * s));
    PutInt16LE(r + CardAt::kDiscountDays, GetHeaderWord(kCardsTable, CardsHeader::kDefaultDiscountDays + 2 * s));
    PutDoubleLE(r + CardAt::kFinanceChargeRate,
                HeaderDouble(kCardsTable, CardsHeader::kDefaultFinanceCharge + 8 * s));
    PutInt16LE(r + CardAt::kBalanceDueDays, GetHeaderWord(kCardsTable, CardsHeader::kDefaultBalanceDueDays + 2 * s));
    int16_t kind = GetHeaderWord(kCardsTable, CardsHeader::kDefaultTermsKind + 2 * s);
    uint16_t flags = uint16_t(GetInt16LE(r + CardAt::kFlags));
    // Only the terms bits are replaced, so the individual flag survives. The second mask keeps an
    // oversized kind from spilling into other flags.
    flags = uint16_t((flags & ~CardAt::kTermsKindMask) | ((uint16_t(kind) << CardAt::kTermsKindShift) & CardAt::kTermsKindMask));
    PutInt16LE(r + CardAt::kFlags, int16_t(flags));
}

}  // namespace

// --- reading -------------------------------------------------------------------------

int16_t CardTypeOf(int16_t card) {
    if (!TableHoldsRecord(kCardsTable, card)) return -1;
    int16_t type = int16_t(CardWord(card, CardAt::kKind) - kCardKindBase);
    return type >= 0 && type < kCardTypeCount ? type : int16_t(-1);
}

bool CardIsIndividual(int16_t card) {
    return (uint16_t(CardWord(card, CardAt::kFlags)) & CardAt::kIndividualFlag) != 0;
}

int16_t CardTermsKind(int16_t card) {
    return int16_t((uint16_t(CardWord(card, CardAt::kFlags)) & CardAt::kTermsKindMask) >> CardAt::kTermsKindShift);
}

// --- notices -------------------------------------------------------------------------

void PostHistoryOwnersChanged() {
    // The list is rebuilt only while AnalysisRowOwner is set.
    if (AnalysisRowOwner != 0) PostDeferred(QueueListChanged, HistoryOwnersList);
}

// Queues a rebuild of each list that could show the change. Chain 0 touches the list of all cards;
// chains 1 and up touch the list of their type, and chains 1 and 2 also the documents list when
// that side's balances mode is 0.
void PostCardListChanged(int16_t chain, int16_t type) {
    constexpr int16_t kStatementsMode = 3, kLabelsMode = 4, kLettersMode = 5;
    if (chain == 0) {
        PostDeferred(QueueListChanged, AllCardsList);
    } else {
        PostDeferred(QueueListChanged, int16_t(CustomersList + chain - 1));
        if (chain <= 2 && BalancesMode[chain - 1] == 0) {
            PostDeferred(QueueListChanged, int16_t(CustomerDocumentsList + chain - 1));
        }
    }
    if (CardViewType == chain) PostDeferred(QueueListChanged, CardFileList);
    // Skipping chain 0 here means that a card linked into both chains asks for the results list
    // once, not twice. Statements concern customers only.
    if (chain != 0 && ((PrintMode == kStatementsMode && type == kCustomerCard) || PrintMode == kLabelsMode ||
                       PrintMode == kLettersMode)) {
        PostDeferred(QueueListChanged, FindResultsList);
    }
}

// --- chains --------------------------------------------------------------------------

void LinkCardByName(int16_t card, bool byType) {
    int16_t chain = ChainOf(card, byType);
    if (chain < 0) return;
    int link = LinkOf(byType);
    char key[256], other[256];
    GetCardName(card, key);
    int16_t previous = ChainTail(chain);
    int16_t next = 0;
    for (int32_t steps = 0; previous != 0 && steps <= kMaxRecordsPerTable; ++steps) {
        if (!TableHoldsRecord(kCardsTable, previous)) {
            // A link to a record the table does not hold ends the walk, and the card then goes in
            // at the head.
            previous = 0;
            break;
        }
        GetCardName(previous, other);
        if (CompareStrings(other, key) <= 0) break;
        next = previous;
        // The link to the previous card is the word right after the link to the next.
        previous = CardWord(previous, link + 2);
    }
    // Covers an empty chain as well: the head is 0, so next stays 0 and the card becomes both head
    // and tail below.
    if (previous == 0) next = ChainHead(chain);
    LinkIntoChain(kCardsTable, previous, card, next, link, LinkCodeOf(byType));
    if (previous == 0) SetChainHead(chain, card);
    if (next == 0) SetChainTail(chain, card);
    PostCardListChanged(chain, CardTypeOf(card));
}

void UnlinkCardByName(int16_t card, bool byType) {
    int16_t chain = ChainOf(card, byType);
    if (chain < 0) return;
    int16_t previous = 0, next = 0;
    UnlinkFromChain(kCardsTable, card, LinkOf(byType), LinkCodeOf(byType), &previous, &next);
    // The ends move only if they really name this card, so unlinking a card that has no neighbours
    // and is not in the chain leaves the others reachable.
    if (previous == 0 && ChainHead(chain) == card) SetChainHead(chain, next);
    if (next == 0 && ChainTail(chain) == card) SetChainTail(chain, previous);
    PostCardListChanged(chain, CardTypeOf(card));
}

// Call this after a name has changed. Unlinking follows the stored links and not the name, so it
// still works when the name is already the new one.
void RelinkCard(int16_t card) {
    UnlinkCardByName(card, false);
    UnlinkCardByName(card, true);
    LinkCardByName(card, false);
    LinkCardByName(card, true);
}

// Keeps at most kPartChars characters, ending at the first zero byte, and fills the rest of the
// name field with zeros, so nothing of a longer name or second part remains.
void TruncateToIndividualName(char name[32]) {
    size_t n = strnlen(name, CardAt::kPartChars);
    std::memset(name + n, 0, size_t(CardAt::kNameRoom) - n);
}

// The name is cut to its first part in both directions, whether the flag is being set or cleared.
void SetIndividualName(int16_t card, bool individual) {
    if (!TableHoldsRecord(kCardsTable, card)) return;
    Handle r = GetRecord(kCardsTable, card);
    uint16_t flags = uint16_t(GetInt16LE(r + CardAt::kFlags));
    flags = individual ? uint16_t(flags | CardAt::kIndividualFlag) : uint16_t(flags & ~CardAt::kIndividualFlag);
    PutInt16LE(r + CardAt::kFlags, int16_t(flags));
    TruncateToIndividualName(reinterpret_cast<char*>(r + CardAt::kName));
    // One flag and one name field stand behind several change codes, so each is announced for the
    // windows that watch it.
    for (int16_t code : {CardCode::kIndividual, CardCode::kFirstName, CardCode::kLastName, CardCode::kName}) {
        RecordChanged(code, card);
    }
    // The record is released before relinking because the chain services check out cards
    // themselves. Relinking is needed since the shortened name may sort elsewhere.
    ReleaseRecord(kCardsTable, card);
    RelinkCard(card);
}

// --- creating ------------------------------------------------------------------------

int16_t CreateCard(int16_t type, bool individual, const char* name) {
    if (type < 0 || type >= kCardTypeCount) return 0;
    // Both records or neither: a full table refuses before anything is made.
    if (!RoomForRecords(kCardsTable, 1)) return 0;
    if (NeedsHistory(type) && !RoomForRecords(kCardHistoryTable, 1)) return 0;
    int16_t card = 0;
    if (!NewRecord(kCardsTable, int16_t(kCardKindBase + type), &card)) return 0;
    int16_t history = NeedsHistory(type) ? NewCardHistory(card) : int16_t(0);
    Handle r = GetRecord(kCardsTable, card);
    // Set before the terms defaults are copied, which keep this bit.
    if (individual) PutInt16LE(r + CardAt::kFlags, int16_t(CardAt::kIndividualFlag));
    PutInt16LE(r + CardAt::kHistory, history);
    // An individual's name is limited to the first part; any other name may fill the field except
    // for its closing zero.
    CopyStringMax(name, reinterpret_cast<char*>(r + CardAt::kName), individual ? CardAt::kPartChars : CardAt::kNameRoom - 1);
    if (HasTerms(type)) CopyTermsDefaults(r, type);
    RecordChanged(CardCode::kWhole, card);
    ReleaseRecord(kCardsTable, card);
    // Linking comes last because it sorts by the name just written and must find the record
    // released.
    LinkCardByName(card, false);
    LinkCardByName(card, true);
    return card;
}

// --- changing the type -----------------------------------------------------------------

bool CanChangeCardType(int16_t card) {
    int16_t type = CardTypeOf(card);
    if (type < 0) return false;
    // A balance or deposits belong to the ledger of the card's type: they
    // would be wiped or turned from receivable into payable.
    if (!AbortFlag && (CardDouble(card, CardAt::kBalance) != 0 || CardDouble(card, CardAt::kDeposits) != 0)) {
        return Refuse(kBalanceNotZeroItem);
    }
    if (!AbortFlag && type == kCustomerCard && HasAnyInvoice(card)) return Refuse(kHasSalesItem);
    if (!AbortFlag && type == kSupplierCard && HasAnyInvoice(card)) return Refuse(kHasPurchasesItem);
    if (!AbortFlag && type == kEmployeeCard && CardWord(card, CardAt::kSalesUses) != 0) {
        return Refuse(kEmployeeOnSalesItem);
    }
    // One use count serves recurring sales and purchases alike; the card's type decides which
    // message fits.
    if (!AbortFlag && CardWord(card, CardAt::kRecurringSaleUses) != 0) {
        return Refuse(type == kSupplierCard ? kRecurringPurchaseItem : kRecurringSaleItem);
    }
    RefuseWhileHeld(card, false);
    if (AbortFlag) return false;
    CloseWindowsShowingCard(card, false);
    return true;
}

// Makes none of the checks of CanChangeCardType and asks nothing, so the caller does that first.
// An invalid or unchanged type does nothing.
void ChangeCardType(int16_t card, int16_t newType) {
    int16_t oldType = CardTypeOf(card);
    if (oldType < 0 || newType < 0 || newType >= kCardTypeCount || newType == oldType) return;
    // Checked before the first change, so a full table leaves the card as it was.
    if (NeedsHistory(newType) && !RoomForRecords(kCardHistoryTable, 1)) return;
    // Must come before the kind is rewritten, because the chain to leave is worked out from the
    // old kind. The chain of all cards needs no change, as the name stays the same.
    UnlinkCardByName(card, true);
    // The old history is dropped even when both types keep one: a customer who becomes an employee
    // starts with an empty record.
    DeleteCardHistory(card);
    int16_t history = NeedsHistory(newType) ? NewCardHistory(card) : int16_t(0);
    // The second address goes only when the new type has no terms; between customer and supplier
    // it stays.
    int16_t secondAddress = HasTerms(oldType) && !HasTerms(newType) ? CardWord(card, CardAt::kSecondAddress) : 0;
    if (secondAddress != 0) DeleteChainText18(secondAddress);
    Handle r = GetRecord(kCardsTable, card);
    PutInt16LE(r + CardAt::kHistory, history);
    RecordChanged(CardCode::kHistory, card);
    // Between customer and supplier only the fields listed here are cleared; the defaults of the
    // new side then replace the old terms.
    if (HasTerms(oldType) && HasTerms(newType)) {
        std::memset(r + CardAt::kTermsText, 0, CardAt::kTermsTextRoom);
        RecordChanged(CardCode::kTermsText, card);
        PutDoubleLE(r + CardAt::kOtherPercent, 0);
        RecordChanged(CardCode::kOtherPercent, card);
        if (oldType == kCustomerCard) {
            PutInt16LE(r + CardAt::kReserved318, 0);
            RecordChanged(CardCode::kReserved318, card);
        }
    } else if (HasTerms(oldType)) {
        // Everything from +180 on belongs to customers and suppliers; the
        // terms bits of the flags go with it.
        std::memset(r + CardAt::kLongText, 0, size_t(CardAt::kRecordBytes - CardAt::kLongText));
        // Clears only the terms bits, so the card stays an individual or not as before.
        PutInt16LE(r + CardAt::kFlags, int16_t(uint16_t(GetInt16LE(r + CardAt::kFlags)) & ~CardAt::kTermsKindMask));
        RecordChanged(CardCode::kWhole, card);
    }
    PutInt16LE(r + CardAt::kKind, int16_t(kCardKindBase + newType));
    RecordChanged(CardCode::kKind, card);
    if (HasTerms(newType)) {
        CopyTermsDefaults(r, newType);
        // The terms kind shares the flags word with the individual flag, which is why kIndividual
        // is among the codes announced.
        for (int16_t code : {CardCode::kCreditLimit, CardCode::kDiscountPercent, CardCode::kDiscountDays,
                             CardCode::kFinanceChargeRate, CardCode::kBalanceDueDays, CardCode::kIndividual}) {
            RecordChanged(code, card);
        }
    }
    ReleaseRecord(kCardsTable, card);
    // By now the new kind is stored, so the card enters the chain of its new type.
    LinkCardByName(card, true);
}

// --- deleting --------------------------------------------------------------------------

bool CanDeleteCard(int16_t card) {
    if (card <= 0) return false;
    int16_t type = CardTypeOf(card);
    if (type < 0) return false;
    if (!AbortFlag && CardWord(card, CardAt::kFirstJournalLine) != 0) return Refuse(kHasJournalLinesItem);
    if (!AbortFlag && CardWord(card, CardAt::kRecurringJournalUses) != 0) return Refuse(kRecurringJournalItem);
    if (!AbortFlag && CardWord(card, CardAt::kRecurringSaleUses) != 0) {
        return Refuse(type == kSupplierCard ? kRecurringPurchaseItem : kRecurringSaleItem);
    }
    if (!AbortFlag && type == kCustomerCard && HasAnyInvoice(card)) return Refuse(kHasSalesItem);
    if (!AbortFlag && type == kSupplierCard && HasAnyInvoice(card)) return Refuse(kHasPurchasesItem);
    if (!AbortFlag && type == kEmployeeCard && CardWord(card, CardAt::kSalesUses) != 0) {
        return Refuse(kEmployeeOnSalesItem);
    }
    // An item keeps the card's own code for it; a deleted number that a new
    // card took would put that card's name on the item's documents.
    if (!AbortFlag && NamedByAnItem(card)) return Refuse(kNamedByItemItem);
    RefuseWhileHeld(card, true);
    if (AbortFlag) return false;
    if (CardWord(card, CardAt::kHistory) != 0 && !Confirmed(kDeleteLosesHistoryItem)) return false;
    CloseWindowsShowingCard(card, true);
    return true;
}

// Expects CanDeleteCard to have agreed, as it only checks that the card is valid.
void DeleteCard(int16_t card) {
    int16_t type = CardTypeOf(card);
    if (type < 0) return;
    // The texts go first, while the card still holds the numbers of their chains.
    if (HasTerms(type)) DeleteChainText18(CardWord(card, CardAt::kSecondAddress));
    DeleteChainText2(CardWord(card, CardAt::kNotes));
    DeleteChainText18(CardWord(card, CardAt::kAddress));
    DeleteCardHistory(card);
    // Both unlinks read the card's own links and kind, so they must come before the record is
    // deleted.
    UnlinkCardByName(card, false);
    UnlinkCardByName(card, true);
    DeleteRecord(kCardsTable, card);
}

// Kept apart from CanChangeCardType so that the caller decides when to ask. A card without a
// history passes with no question; declining sets AbortFlag.
bool AskChangeLosesHistory(int16_t card) {
    if (CardWord(card, CardAt::kHistory) == 0) return true;
    return Confirmed(kChangeLosesHistoryItem);
}
