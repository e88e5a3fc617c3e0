// items.h -- invoice items (table 5), their sales history (table 6), and
// the operations that create, link, renumber, check and delete them.
//
// Items lie in two chains through their own records, kept with the first
// and last item of each in the header record of table 5:
//
//   number order  links +4/+6, by ItemNumber (lstrcmp); list 1 mirrors it
//   name order    links +8/+10, by ItemName, equal names by ItemNumber
//
// An item's income and purchase accounts each count one item use of the
// account, and its sales VAT code one use of the code, for as long as the
// item names them.
#pragma once

#include <cstdint>

constexpr int16_t kItemKind = 8;
constexpr int16_t kItemHistoryKind = 9;

// The item record (190 bytes, little-endian).
namespace ItemAt {
constexpr int kNumberNext = 4, kNumberPrevious = 6, kNameNext = 8, kNamePrevious = 10, kIncomeAccount = 12,
              kPurchaseAccount = 14, kHistory = 18, kUnit = 20, kPrice = 26, kSalesOrderQuantity = 34,
              kLastCost = 48, kCodeCard = 72, kCreated1 = 120, kCreated2 = 122, kSaleUses = 124,
              kPurchaseUses = 126, kRecurringSaleUses = 128, kRecurringPurchaseUses = 130, kNumber = 132,
              kName = 146, kFlags = 178, kPurchaseVatCode = 186, kSalesVatCode = 188;
constexpr int kUnitRoom = 6, kNumberRoom = 14, kNameRoom = 32;
constexpr int kNameChars = 30, kNumberChars = 13, kUnitChars = 5;
constexpr uint16_t kSoldFlag = 0x0001;
}
namespace ItemCode {
constexpr int16_t kWhole = 1300, kFirstByNumber = 1301, kLastByNumber = 1302, kFirstByName = 1303,
                  kLastByName = 1304, kNumberNext = 1306, kNameNext = 1308, kIncomeAccount = 1310,
                  kPurchaseAccount = 1311, kHistory = 1313, kUnit = 1314, kPrice = 1315, kNumber = 1333,
                  kName = 1334, kSalesVatCode = 1341;
}
namespace ItemsHeader {
constexpr int kFirstByNumber = 4, kLastByNumber = 6, kFirstByName = 8, kLastByName = 10;
}
// The history record (630 bytes): the item at +4, then three blocks of 26
// slots (units, sales amounts, cost of sales); slot k = 13 x year index +
// period - 1.
namespace ItemHistoryAt {
constexpr int kItem = 4, kUnits = 6, kAmounts = 214, kCosts = 422;
}
namespace ItemHistoryCode {
constexpr int16_t kUnits = 1562, kAmounts = 1588;
}

constexpr int16_t kItemMessages = 20033;
constexpr int16_t kItemQuestionAlert = 1600;

// The place of `number` in list 1 (number order): the first entry whose
// number is not before it; *exact when that entry's number is the same
// text, byte for byte.
int16_t ItemNumberPosition(const char* number, bool* exact);

// A new item numbered `number` at `position` of list 1, with the defaults
// of Item Information; it becomes CurrentItem. 0 when a table is full.
int16_t CreateItem(int16_t position, const char* number);
int16_t CreateItemHistory(int16_t item);
void DeleteItemHistory(int16_t history);
// Deletes CurrentItem and everything it counts.
void DeleteItem();

void LinkItemByNumber(int16_t position, int16_t item);
void UnlinkItemByNumber(int16_t item);
void LinkItemByName(int16_t item);
void UnlinkItemByName(int16_t item);
void AdjustAccountItemUse(int16_t oldAccount, int16_t newAccount);

// True when nothing counts the item: no recorded or recurring sale or
// purchase line, and no open item-layout entry window that could name it.
bool ItemIsUnused(int16_t item);
// Refuses an item in use with its alert, then asks question alert 1600.
bool CanDeleteItem(int16_t item);
// Alert item 3 and AbortFlag when CurrentItem has no income account.
bool CheckItemAccount();

// Announces a change of the item's history (redraws, and the sales
// chart's recomputation when Analyse Sales is open).
void PostItemHistoryChanged();
