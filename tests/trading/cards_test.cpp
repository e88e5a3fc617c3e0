// Card records: name order in both chains with the program's collation,
// the individual name, changes of type and deletions with their refusals.
#include "data/chains.h"
#include "tests/trading/tradingtest.h"

namespace {

using namespace tradingtest;

class CardRecordsTest : public TradingTest {
protected:
    int16_t Make(int16_t type, const char* name, bool individual = false) {
        // An earlier refusal may have left AbortFlag at 1, so each card starts from 0.
        AbortFlag = 0;
        int16_t card = CreateCard(type, individual, name);
        EXPECT_NE(card, 0) << name;
        return card;
    }
    void SetFirstName(int16_t card, const char* first) {
        ChangeRecord(kCardsTable, card, [&](uint8_t* r) { PutText(r + CardAt::kFirstName, first); });
        // The first name takes part in the order, as in Baker, Sarah; changing the record alone
        // would leave the card at its old place in the chains.
        RelinkCard(card);
    }
};

TEST_F(CardRecordsTest, BothChainsKeepNameOrderByTheCollation) {
    Make(kCustomerCard, "Zeta Couriers");
    Make(kSupplierCard, "abbey Road Garage");
    // The name is in a one-byte code page, where C9 is the capital E with an acute accent; the
    // escape ends before the l, which is not a hex digit.
    Make(kCustomerCard, "\xC9lan Hair Studio");  // Élan
    Make(kCustomerCard, "Baker Street Books");
    Make(kSupplierCard, "Abbey Road Garage");
    int16_t person = Make(kEmployeeCard, "Baker", true);
    SetFirstName(person, "Sarah");
    Make(kCustomerCard, "Baker");
    ExpectCardChainsValid();
    EXPECT_EQ(ChainNames(0), (std::vector<std::string>{"abbey Road Garage", "Abbey Road Garage", "Baker", "Baker Street Books",
                                                       "Baker, Sarah", "\xC9lan Hair Studio", "Zeta Couriers"}))
        << "case and accents are weighed after the letters, and the individual follows the company of its last name";
    // Chain 0 holds every card and the others one type each: 1 customers, 2 suppliers, 3
    // employees. Nothing here belongs in chain 4.
    EXPECT_EQ(ChainNames(1), (std::vector<std::string>{"Baker", "Baker Street Books", "\xC9lan Hair Studio", "Zeta Couriers"}));
    EXPECT_EQ(ChainNames(2), (std::vector<std::string>{"abbey Road Garage", "Abbey Road Garage"}));
    EXPECT_EQ(ChainNames(3), (std::vector<std::string>{"Baker, Sarah"}));
    EXPECT_TRUE(ChainNames(4).empty());
}

TEST_F(CardRecordsTest, EqualNamesKeepTheirOrderOfCreation) {
    int16_t first = Make(kCustomerCard, "Acorn Florists");
    int16_t second = Make(kCustomerCard, "Acorn Florists");
    // A new card goes behind those of the same name, in the chain of all cards and in that of its
    // type.
    EXPECT_EQ(CardWord(first, CardAt::kAllNext), second);
    EXPECT_EQ(CardWord(first, CardAt::kTypeNext), second);
    ExpectCardChainsValid();
}

TEST_F(CardRecordsTest, AnIndividualNameKeepsFifteenCharactersBothWays) {
    int16_t card = Make(kCustomerCard, "Blackwell Hart Solicitors");
    SetIndividualName(card, true);
    // The last name has room for 15 characters, here two words each followed by a space, and the
    // trailing space is kept. Turning back does not recover the rest, so Solicitors is lost for
    // good.
    EXPECT_EQ(CardText(card, CardAt::kLastName, 16), "Blackwell Hart ");
    EXPECT_EQ(CardText(card, CardAt::kFirstName, 16), "");
    SetIndividualName(card, false);
    EXPECT_EQ(CardText(card, CardAt::kName, 32), "Blackwell Hart ");
    ExpectCardChainsValid();
}

TEST_F(CardRecordsTest, ANewCustomerOrSupplierTakesTheTermsOfItsType) {
    SetHeaderDouble(kCardsTable, CardsHeader::kDefaultCreditLimit, 2500, 2897);
    // The defaults lie in pairs, customers first and suppliers behind: the second double is 8
    // bytes on, the second terms word 2 bytes on.
    SetHeaderDouble(kCardsTable, CardsHeader::kDefaultDiscountPercent + 8, 2.5, 2900);
    SetHeaderWord(kCardsTable, CardsHeader::kDefaultTermsKind + 2, 2);
    int16_t customer = Make(kCustomerCard, "Ainsworth Bakery");
    int16_t supplier = Make(kSupplierCard, "Ashdown Farm Shop");
    int16_t employee = Make(kEmployeeCard, "Patel", true);
    EXPECT_DOUBLE_EQ(CardDouble(customer, CardAt::kCreditLimit), 2500);
    EXPECT_DOUBLE_EQ(CardDouble(supplier, CardAt::kDiscountPercent), 2.5);
    EXPECT_EQ(CardTermsKind(supplier), 2);
    EXPECT_NE(CardWord(customer, CardAt::kHistory), 0) << "customers keep a sales history";
    EXPECT_EQ(CardWord(supplier, CardAt::kHistory), 0);
    EXPECT_NE(CardWord(employee, CardAt::kHistory), 0);
    EXPECT_DOUBLE_EQ(CardDouble(employee, CardAt::kCreditLimit), 0) << "employees have no terms";
}

// Every change of type is refused while the card holds a balance or
// deposits, whichever types it is between.
struct TypeChangeCase {
    int16_t from;
    int16_t to;
    double balance;
    double deposits;
    bool hasSale;
    bool allowed;
    int16_t message;  // of 'STR#' 20012 when refused
    const char* why;
};
// A balance or deposit refuses with message 23, whatever its sign or size, -75.00 and 0.01 alike;
// a sale with no balance left refuses with 2. An employee becomes a personal contact freely when
// there are no sales.
const TypeChangeCase kTypeChanges[] = {
    {kCustomerCard, kSupplierCard, 0, 0, false, true, 0, "nothing depends on the type"},
    {kCustomerCard, kSupplierCard, 120.50, 0, false, false, 23, "a receivable would become a payable"},
    {kSupplierCard, kCustomerCard, -75.00, 0, false, false, 23, "a payable would become a receivable"},
    {kCustomerCard, kEmployeeCard, 0, 40.00, false, false, 23, "deposits would be wiped"},
    {kSupplierCard, kPersonalCard, 0.01, 0, false, false, 23, "a penny is a balance too"},
    {kCustomerCard, kPersonalCard, 0, 0, true, false, 2, "a customer with sales"},
    {kEmployeeCard, kPersonalCard, 0, 0, false, true, 0, "an employee without sales"},
};

TEST_F(CardRecordsTest, ATypeChangeIsRefusedWhileAnythingDependsOnTheType) {
    for (const TypeChangeCase& c : kTypeChanges) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        int16_t card = Make(c.from, "Castle Cleaning Services", c.from >= kEmployeeCard);
        SetCardDouble(card, CardAt::kBalance, c.balance);
        SetCardDouble(card, CardAt::kDeposits, c.deposits);
        // A number in the second of the words from kFirstInvoice is enough to count as a sale; no
        // invoice record is made for it.
        if (c.hasSale) SetWord(kCardsTable, card, CardAt::kFirstInvoice + 2, 1);
        AbortFlag = 0;
        // CanChangeCardType asks and reports, and ChangeCardType does the work. The change is made
        // here after a yes alone, and after a no the card must be as it was, with AbortFlag at 1.
        bool allowed = CanChangeCardType(card);
        EXPECT_EQ(allowed, c.allowed);
        if (allowed) {
            ChangeCardType(card, c.to);
            EXPECT_EQ(CardTypeOf(card), c.to);
        } else {
            EXPECT_EQ(AbortFlag, 1);
            EXPECT_TRUE(SawMessage(kCardMessages, c.message));
            EXPECT_EQ(CardTypeOf(card), c.from) << "the card keeps its type";
            EXPECT_DOUBLE_EQ(CardDouble(card, CardAt::kBalance), c.balance);
        }
        ExpectCardChainsValid();
        AbortFlag = 0;
        // What held the card is cleared before it is deleted, so the next case starts with no card
        // of this name left.
        SetCardDouble(card, CardAt::kBalance, 0);
        SetCardDouble(card, CardAt::kDeposits, 0);
        SetWord(kCardsTable, card, CardAt::kFirstInvoice + 2, 0);
        DeleteCard(card);
    }
}

TEST_F(CardRecordsTest, ATypeChangeGivesAndTakesWhatTheTypesKeep) {
    SetHeaderDouble(kCardsTable, CardsHeader::kDefaultCreditLimit, 5000, 2897);
    int16_t supplier = Make(kSupplierCard, "Bramley Orchards");
    ChangeRecord(kCardsTable, supplier, [&](uint8_t* r) { PutText(r + CardAt::kTermsText, "Net 30"); });
    ChangeCardType(supplier, kCustomerCard);
    EXPECT_NE(CardWord(supplier, CardAt::kHistory), 0) << "a new customer gets a sales history";
    EXPECT_DOUBLE_EQ(CardDouble(supplier, CardAt::kCreditLimit), 5000) << "and the customers' terms";
    // The terms are those of the new type as a whole, so the supplier's own Net 30 goes too.
    EXPECT_EQ(CardText(supplier, CardAt::kTermsText, 16), "");

    int16_t customer = Make(kCustomerCard, "Birch Lane Nursery");
    ChangeRecord(kCardsTable, customer, [&](uint8_t* r) {
        PutText(r + CardAt::kSecondAddressCode, "DEL1");
        PutText(r + CardAt::kLongText, "Deliver to the rear gate");
    });
    // A figure is put in the customer's history so that the check below can tell a history started
    // anew from one carried over: 812.40 must read 0 after the change.
    ChangeRecord(kCardHistoryTable, CardWord(customer, CardAt::kHistory),
                 [](uint8_t* r) { PutDoubleLE(r + CardHistoryOffset(1, 1), 812.40); });
    ChangeCardType(customer, kEmployeeCard);
    EXPECT_EQ(CardText(customer, CardAt::kSecondAddressCode, 12), "");
    EXPECT_EQ(CardText(customer, CardAt::kLongText, 26), "");
    EXPECT_DOUBLE_EQ(CardDouble(customer, CardAt::kCreditLimit), 0);
    ASSERT_NE(CardWord(customer, CardAt::kHistory), 0) << "an employee keeps a sales history";
    Handle h = GetRecord(kCardHistoryTable, CardWord(customer, CardAt::kHistory));
    EXPECT_DOUBLE_EQ(GetDoubleLE(h + CardHistoryOffset(1, 1)), 0) << "the customer's history is not carried over";
    ReleaseRecord(kCardHistoryTable, CardWord(customer, CardAt::kHistory));

    ChangeCardType(customer, kPersonalCard);
    EXPECT_EQ(CardWord(customer, CardAt::kHistory), 0) << "a personal contact keeps no history";
    ExpectCardChainsValid();
}

struct DeletionCase {
    int16_t type;
    int offset;       // a word set to 1 before the attempt; 0 none
    bool namedByItem;
    std::vector<int16_t> answers;
    bool deleted;
    int16_t message;
    const char* why;
};
// The question about the history comes for a customer, which has one; the rows refused for another
// reason give no answer. Answer 1 keeps the card and 2 deletes it. Each offset puts 1 into a word
// that counts or names a use, and the message tells which was found.
const DeletionCase kDeletions[] = {
    {kSupplierCard, 0, false, {}, true, 0, "a supplier nothing names"},
    {kSupplierCard, CardAt::kFirstJournalLine, false, {}, false, 13, "journal lines"},
    {kCustomerCard, CardAt::kRecurringJournalUses, false, {}, false, 14, "recurring journal entries"},
    {kSupplierCard, CardAt::kRecurringSaleUses, false, {}, false, 22, "recurring purchases"},
    {kCustomerCard, CardAt::kFirstInvoice + 6, false, {}, false, 2, "a closed sale"},
    {kEmployeeCard, CardAt::kSalesUses, false, {}, false, 5, "named as salesperson"},
    {kSupplierCard, 0, true, {}, false, 24, "an item keeps the card's code for it"},
    {kCustomerCard, 0, false, {1}, false, 0, "the question about the history, declined"},
    {kCustomerCard, 0, false, {2}, true, 0, "the question about the history, accepted"},
};

TEST_F(CardRecordsTest, ADeletionIsRefusedWhileAnythingNamesTheCard) {
    for (const DeletionCase& c : kDeletions) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        Answers().assign(c.answers.begin(), c.answers.end());
        int16_t card = Make(c.type, "Chiltern Accountants", c.type == kEmployeeCard);
        if (c.offset != 0) SetWord(kCardsTable, card, c.offset, 1);
        int16_t item = 0;
        if (c.namedByItem) {
            item = MakeItem("PAP-A4-RM", "Copier paper A4, ream", 4.45);
            // The item names the card, and it is linked into the number chain so that a search of
            // the items can reach it. The ItemsList is dropped, as one built before this item
            // would not have it.
            SetWord(kItemsTable, item, ItemAt::kCodeCard, card);
            Chain(kItemsTable, ItemAt::kNumberNext, ItemsHeader::kFirstByNumber, {item});
            DisposeList(ItemsList);
        }
        AbortFlag = 0;
        bool allowed = CanDeleteCard(card);
        if (allowed) DeleteCard(card);
        EXPECT_EQ(allowed, c.deleted);
        // A deleted record shows a negative type.
        EXPECT_EQ(CardTypeOf(card) < 0, c.deleted);
        if (c.message != 0) {
            EXPECT_TRUE(SawMessage(kCardMessages, c.message));
        }
        ExpectCardChainsValid();
        AbortFlag = 0;
        // For a refused case the cause is removed and the same card must then be deletable, which
        // shows that nothing else was holding it. The 2 answers the question about the history
        // where it comes up.
        if (!c.deleted) {
            if (c.offset != 0) SetWord(kCardsTable, card, c.offset, 0);
            if (item != 0) SetWord(kItemsTable, item, ItemAt::kCodeCard, 0);
            Answers().assign({2});
            ASSERT_TRUE(CanDeleteCard(card));
            DeleteCard(card);
        }
        if (item != 0) {
            // The chain is emptied before the item's record is deleted, so it does not lead to a
            // deleted record.
            Chain(kItemsTable, ItemAt::kNumberNext, ItemsHeader::kFirstByNumber, {});
            DeleteRecord(kItemsTable, item);
        }
        DisposeList(ItemsList);
    }
    // Every case has deleted its card by now, so each chain must have 0 as both its first and its
    // last card.
    for (int16_t chain = 0; chain < CardsHeader::kChains; ++chain) {
        EXPECT_EQ(GetHeaderWord(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain), 0);
        EXPECT_EQ(GetHeaderWord(kCardsTable, CardsHeader::kLastOfChain + 2 * chain), 0);
    }
}

TEST_F(CardRecordsTest, DeletingACardTakesItsTextsAndHistoryWithIt) {
    int16_t card = Make(kCustomerCard, "Albion Print Works");
    int16_t address = WriteChainText18(kCardsTable, card, 0, "14 Canal Street\r\nManchester");
    int16_t notes = WriteChainText2(kCardsTable, card, 0, "Pays on the last Friday of the month.");
    ChangeRecord(kCardsTable, card, [&](uint8_t* r) {
        PutWord(r + CardAt::kAddress, address);
        PutWord(r + CardAt::kNotes, notes);
    });
    int16_t history = CardWord(card, CardAt::kHistory);
    // Counted after the texts are written and before the card goes. The checks ask for fewer
    // records, not for an exact number, as a text may take several.
    int32_t addresses = Tables[kAddressTextTable].usedCount, texts = Tables[kTextTable].usedCount;
    Answers().assign({2});
    ASSERT_TRUE(CanDeleteCard(card));
    DeleteCard(card);
    EXPECT_LT(Tables[kAddressTextTable].usedCount, addresses);
    EXPECT_LT(Tables[kTextTable].usedCount, texts);
    EXPECT_FALSE(TableHoldsRecord(kCardHistoryTable, history));
    ExpectCardChainsValid();
}

}  // namespace
