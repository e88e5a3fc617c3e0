// listchoices.cpp -- the asking windows' choices that the list builders
// read; each starts at none.
#include "app/listchoices.h"

#include <cstring>

// Holds the list choices as plain globals, because BuildList hands a builder nothing but the kind,
// so a choice must be stored here before the build. A changed choice leaves a built list as it
// was: EnsureListBuilt keeps existing storage, and only BuildList, or DisposeList before it,
// brings the new choice in. ResetListChoices likewise changes values and disposes no list.
int16_t AccountsListClass = 0;
int16_t EditedAccountClass = 0;
int16_t AccountLevelsClass = 0;
uint8_t RootListUsesSecondRoot = 0;
int16_t AnalysisRowOwner = 0;
int16_t CardViewType = 0;
uint8_t CardViewIdentifiers[4] = {};
// Room for ten characters and the terminating zero.
char CardViewCodeFilter[11] = "";
int16_t NewCardType = 0;
int16_t BalancesMode[2] = {};
int16_t BalancesCard[2] = {};
int16_t PaymentCard[2] = {};
uint8_t RefundMode[2] = {};
int16_t ReturnsCard[2] = {};
int16_t EntryCard[2] = {};
int16_t AgeingMode[2] = {};
int16_t AgeingCard[2] = {};
int16_t AgeingDocument[2] = {};
uint8_t AgeingIncludeClosed[2] = {};
int16_t ReconcileAccount = 0;
ListDateRange JournalsRange = {};
SearchChoice SearchChoices[5] = {};
int16_t ToDoTab = 0;
int16_t RecurringListTable = 8;
Handle PrintSelection = nullptr;
int16_t PrintSelectionCount = 0;
int16_t ExportAccountClass = 0;

void ResetListChoices() {
    AccountsListClass = EditedAccountClass = AccountLevelsClass = 0;
    RootListUsesSecondRoot = 0;
    AnalysisRowOwner = 0;
    CardViewType = 0;
    std::memset(CardViewIdentifiers, 0, sizeof CardViewIdentifiers);
    // A zero in the first byte empties the string; later bytes may keep old text.
    CardViewCodeFilter[0] = 0;
    NewCardType = 0;
    for (int side = 0; side < 2; ++side) {
        BalancesMode[side] = BalancesCard[side] = 0;
        PaymentCard[side] = ReturnsCard[side] = EntryCard[side] = 0;
        RefundMode[side] = 0;
        AgeingMode[side] = AgeingCard[side] = AgeingDocument[side] = 0;
        AgeingIncludeClosed[side] = 0;
    }
    ReconcileAccount = 0;
    JournalsRange = ListDateRange{};
    for (SearchChoice& choice : SearchChoices) choice = SearchChoice{};
    ToDoTab = 0;
    // Back to table 8, not 0, since this choice has no none.
    RecurringListTable = 8;
    ExportAccountClass = 0;
}
