// cards.h -- card records: customers, suppliers, employees and personal
// contacts (table 11), each customer's and employee's sales history
// (table 12), and the operations that create, re-type, rename, check and
// delete cards.
//
// Every card lies in two chains in name order, kept by the card's own
// links and by the first and last card of each chain in the header record
// of table 11:
//
//   chain index 0 all cards (links +8/+10), 1 customers, 2 suppliers,
//   3 employees, 4 personal contacts (links +4/+6; index = type + 1)
//
// Name order is lstrcmp of GetCardName (last name first for individuals);
// equal names keep their order of insertion, the newest last. Every
// change is announced with its change code; refusals show one alert of
// 'STR#' 20012 and set AbortFlag, and leave the card as it was.
#pragma once

#include <cstdint>

enum CardType : int16_t {
    kCustomerCard = 0,
    kSupplierCard = 1,
    kEmployeeCard = 2,
    kPersonalCard = 3,
};
constexpr int16_t kCardTypeCount = 4;
constexpr int16_t kCardKindBase = 15;  // record kind = 15 + type
constexpr int16_t kCardHistoryKind = 19;

// The card record (320 bytes, little-endian).
namespace CardAt {
constexpr int kKind = 0, kTypeNext = 4, kTypePrevious = 6, kAllNext = 8, kAllPrevious = 10, kName = 12,
              kLastName = 12, kFirstName = 28, kAddress = 44, kAddressCode = 46, kPhone = 58, kShortText = 139,
              kIdentifiers = 155, kFirstJournalLine = 164, kLastJournalLine = 166, kRecurringJournalUses = 168,
              kRecurringSaleUses = 170, kHistory = 172, kFlags = 174, kNotes = 178, kLongText = 180,
              kSalesUses = 180, kSecondAddress = 206, kSecondAddressCode = 208, kDiscountPercent = 220,
              kDiscountDays = 228, kBalance = 242, kDeposits = 250, kCreditLimit = 258, kFirstInvoice = 266,
              kLastInvoice = 274, kTermsText = 282, kFinanceChargeRate = 298, kBalanceDueDays = 306,
              kOtherPercent = 308, kReserved318 = 318;
constexpr int kNameRoom = 32, kPartRoom = 16, kCodeRoom = 12, kPhoneRoom = 22, kShortTextRoom = 16,
              kLongTextRoom = 26, kTermsTextRoom = 16, kRecordBytes = 320;
constexpr int kPartChars = 15;
constexpr uint16_t kIndividualFlag = 0x0001, kTermsKindMask = 0x0030;
constexpr int kTermsKindShift = 4;
}

// Change codes of the card's fields (2860 + field index; 2860 the whole card).
namespace CardCode {
constexpr int16_t kWhole = 2860, kKind = 2911, kTypeNext = 2912, kAllNext = 2914, kLastName = 2916,
                  kFirstName = 2917, kName = 2918, kAddress = 2919, kAddressCode = 2920, kPhone1 = 2921,
                  kShortText = 2927, kIdentifiers = 2928, kHistory = 2935, kIndividual = 2936, kNotes = 2942,
                  kLongText = 2943, kSecondAddress = 2944, kSecondAddressCode = 2945, kDiscountPercent = 2946,
                  kDiscountDays = 2947, kBalance = 2952, kCreditLimit = 2954, kTermsText = 2963,
                  kFinanceChargeRate = 2964, kBalanceDueDays = 2965, kOtherPercent = 2966, kReserved318 = 2975;
// The header's: identifier descriptions 2861 + letter, chain ends 2887 +
// index and 2892 + index, terms defaults 2897 + 2 x field + side.
constexpr int16_t kIdentifierText = 2861, kFirstOfChain = 2887, kLastOfChain = 2892, kDefaultCreditLimit = 2897,
                  kDefaultDiscountPercent = 2899, kDefaultDiscountDays = 2901, kDefaultFinanceCharge = 2903,
                  kDefaultBalanceDueDays = 2905, kDefaultTermsKind = 2907;
}

// The header record of table 11.
namespace CardsHeader {
constexpr int kFirstOfChain = 4, kLastOfChain = 14, kIdentifierText = 24, kDefaultCreditLimit = 76,
              kDefaultDiscountPercent = 92, kDefaultDiscountDays = 108, kDefaultFinanceCharge = 112,
              kDefaultBalanceDueDays = 128, kDefaultTermsKind = 132;
constexpr int16_t kChains = 5;
}

// The history record (table 12, 214 bytes): the card at +4, then the
// sales of year index 0 and 1, periods 1 to 13 each.
namespace CardHistoryAt {
constexpr int kCard = 4, kAmounts = 6;
}
// Year index y (0 last year, 1 this year), period p (1-13).
inline int CardHistoryOffset(int16_t yearIndex, int16_t period) {
    return CardHistoryAt::kAmounts + 104 * yearIndex + 8 * (period - 1);
}
inline int16_t CardHistoryCode(int16_t yearIndex, int16_t period) { return int16_t(3121 + period + 13 * yearIndex); }

// The messages of the card file.
constexpr int16_t kCardMessages = 20012;
constexpr int16_t kCardQuestionAlert = 1700;
constexpr int16_t kCardTypeNames = 1711;

// The card's type from its record kind (-1 for no card).
int16_t CardTypeOf(int16_t card);
bool CardIsIndividual(int16_t card);
int16_t CardTermsKind(int16_t card);

int16_t CreateCard(int16_t type, bool individual, const char* name);
void LinkCardByName(int16_t card, bool byType);
void UnlinkCardByName(int16_t card, bool byType);
void RelinkCard(int16_t card);
// Keeps the first 15 characters of a 32-byte name and clears the rest.
void TruncateToIndividualName(char name[32]);
void SetIndividualName(int16_t card, bool individual);

bool CanChangeCardType(int16_t card);
// After CanChangeCardType and the question about the history record.
void ChangeCardType(int16_t card, int16_t newType);
// The question before a change of type loses the history record: true
// to go on (also for a card without one).
bool AskChangeLosesHistory(int16_t card);
bool CanDeleteCard(int16_t card);
void DeleteCard(int16_t card);

// Posted when a card joins or leaves a chain, and when the card file's
// filters change.
void PostCardListChanged(int16_t chain, int16_t type);
// List 10, when the sales analysis lists cards.
void PostHistoryOwnersChanged();
