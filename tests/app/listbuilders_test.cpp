// Each list kind built from one small file: the records it holds and their
// order, with the asking window's choices that select them; and walks over
// a damaged file that end instead of looping.
#include "tests/app/listfixture.h"

#include <functional>

namespace {

using namespace listfixture;

// Fills a fresh data file before each test with a chart, items, jobs, cards, documents, journal
// lines, list entries and VAT codes, then builds lists from it and compares their entries by
// record number. The Make helpers run in a fixed order, because later ones look up earlier records
// through R, which throws for a name not yet in names_. Tests set global choices, call BuildList
// and read the result back with Entries. The damage tests change single link or level words and
// expect the damage flag and a list that stays bounded.
class ListKindsTest : public ListFileTest {
protected:
    void SetUp() override {
        ListFileTest::SetUp();
        MakeStandardChart();
        MakeItems();
        MakeJobs();
        MakeCards();
        MakeDocuments();
        MakeLines();
        MakeEntries();
        // Letters go to codes by position: S is code 1, Z is 2, the empty one is 3 and E is 4.
        // MakeVatCodes writes nothing for codes 5 to 10.
        MakeVatCodes({"S", "Z", "", "E"});
    }

    void MakeItems() {
        // Only B200 gets a history value (5), which is why it alone is expected in the list of
        // items with a sales history.
        std::vector<int16_t> items = {MakeItem("A100", "Widget", 1.5), MakeItem("B200", "Gadget", 12.25, 5),
                                      MakeItem("C300", "Sprocket", 0.125)};
        Chain(kItemsTable, 4, 4, items);
    }
    void MakeJobs() { Chain(kJobsTable, 4, 4, {MakeJob("J1", "Kitchen refit"), MakeJob("J2", "Roof")}); }
    void MakeCards() {
        // The third argument is the address code and the fourth the identifier letters, stored as
        // bits from A upwards: "AB" becomes 3 and "B" becomes 2. The cards are given out of name
        // order because LinkCards sorts them before chaining. Baker Jane's 3 is a history value,
        // as with B200.
        LinkCards({MakeCard(0, "Smith & Co", "SW1", "S"), MakeCard(0, "Abbot Ltd", "NW1", "AB"),
                   MakeCard(0, "Zeta Ltd", "NW3", "B"), MakeCard(1, "Acme Supplies"),
                   MakeCard(2, "Baker Jane", "", "", 3), MakeCard(3, "Dr Who")});
    }
    void MakeDocuments() {
        // The cards must exist by now, since a document stores its card's record number.
        int16_t abbot = R("Abbot Ltd"), smith = R("Smith & Co");
        int16_t s1 = MakeDocument(0, "00000001", abbot, 1, 100);
        int16_t s2 = MakeDocument(0, "00000002", abbot, 0, 50);
        int16_t s3 = MakeDocument(0, "00000003", abbot, 3, 0);
        int16_t s4 = MakeDocument(0, "00000004", smith, 2, -20);
        MakeDocument(1, "P0000001", R("Acme Supplies"), 1, -75);
        LinkDocuments(0, 4, {s1, s2, s3, s4});
        // The purchase is linked by number only; it is in no status chain and in no chain of its
        // card.
        LinkDocuments(1, 4, {R("P0000001")});
        // The four status chains share the link word at offset 4, so a sale may be in just one of
        // them; linking it into a second would overwrite its place in the first. The chain number
        // matches the status given to MakeDocument: 1 for s1, 0 for s2, 3 for s3 and 2 for s4.
        LinkDocuments(0, 1, {s1});
        LinkDocuments(0, 0, {s2});
        LinkDocuments(0, 3, {s3});
        LinkDocuments(0, 2, {s4});
        // The card's own chains use another link word, at offset 12, with the head in the card
        // record at 266 + 2 * status. Abbot's open chain therefore starts from offset 268.
        LinkCardDocuments(abbot, 1, {s1});
        LinkCardDocuments(abbot, 0, {s2});
        LinkCardDocuments(abbot, 3, {s3});
        LinkCardDocuments(smith, 2, {s4});
    }
    // Two transactions of two lines: T1 in the sales journal on 10 January
    // (the bank line reconciled), T2 in the cash journal on 20 February.
    void MakeLines() {
        int16_t bank = R("Bank Account"), abbot = R("Abbot Ltd");
        int16_t l1 = MakeLine(0, bank, DateOf(2024, 1, 10), abbot, 2);
        int16_t l2 = MakeLine(0, R("Sales"), DateOf(2024, 1, 10));
        int16_t l3 = MakeLine(2, bank, DateOf(2024, 2, 20));
        int16_t l4 = MakeLine(2, R("Cash"), DateOf(2024, 2, 20));
        // MakeLine does not enter its records in names_, so the lines are named here for R and Rs
        // to find.
        names_["L1"] = l1;
        names_["L2"] = l2;
        names_["L3"] = l3;
        names_["L4"] = l4;
        Transaction({l1, l2});
        Transaction({l3, l4});
        // A line is in several chains at once, each with its own pair of link words: 4 for all
        // lines, 8 for the transaction, 14 for the account, 20 for the journal, 26 for the card
        // and 32 for the document. A pair takes four bytes, so none of these overlap.
        Chain(kJournalLinesTable, 4, 4, {l1, l2, l3, l4});
        // The head word of a journal's chain is 8 + 2 * journal: 8 for journal 0 and 12 for
        // journal 2.
        Chain(kJournalLinesTable, 20, 8, {l1, l2});
        Chain(kJournalLinesTable, 20, 12, {l3, l4});
        // A head offset of -1 leaves the table header alone, because this chain starts from the
        // owning record; the next line stores that head in the account. The card, document and job
        // chains below are made in the same way.
        Chain(kJournalLinesTable, 14, -1, {l1, l3});
        SetWord(kAccountsTable, bank, 390, l1);
        Chain(kJournalLinesTable, 26, -1, {l1});
        SetWord(kCardsTable, abbot, 164, l1);
        Chain(kJournalLinesTable, 32, -1, {l1});
        SetWord(kInvoicesTable, R("00000001"), 20, l1);
        // A job reaches its lines through allocation records: each holds a line's record number at
        // offset 4, and the job points to the first allocation. J1 thus owns L1 and L3, one from
        // each transaction.
        int16_t a1 = MakeRecord(kJobAllocationsTable, 12, [&](uint8_t* b) { PutWord(b + 4, l1); });
        int16_t a2 = MakeRecord(kJobAllocationsTable, 12, [&](uint8_t* b) { PutWord(b + 4, l3); });
        Chain(kJobAllocationsTable, 12, -1, {a1, a2});
        SetWord(kJobsTable, R("J1"), 14, a1);
    }
    void MakeEntries() {
        int16_t thanks = MakeListEntry("Thank you for your order");
        int16_t net = MakeListEntry("Payment due in 30 days");
        int16_t courier = MakeListEntry("Courier");
        names_["thanks"] = thanks;
        names_["net"] = net;
        names_["courier"] = courier;
        // Both chains use the link at offset 4 and differ only in the head word, 4 for comments
        // and 8 for delivery methods, so an entry can belong to just one of them.
        Chain(kListEntriesTable, 4, 4, {thanks, net});
        Chain(kListEntriesTable, 4, 8, {courier});
    }

    static ListDateRange Year2024() { return ListDateRange{{DateOf(2024, 1, 1), 0}, {DateOf(2024, 12, 31), 0}}; }
};

// One row of the table test. An empty choose leaves the choices as ResetListChoices set them, and
// an empty expected means that the list is built but holds nothing.
struct KindCase {
    const char* why;
    int16_t kind;
    std::function<void(ListKindsTest&)> choose;  // the asking window's choices
    std::vector<const char*> expected;           // records by name, in order
};

// The accounts of class 0, depth first. The hex escape ends at the q, which is not a hex digit, so
// \xC9 is one byte, and it must be spelled the same as in the chart for R to find the account.
const char* const kAssetsTree[] = {"Assets", "Current Assets", "Bank Account", "Cash", "\xC9quipement"};

// The cases run against one file and differ only in the global choices, so a case must set
// whatever it depends on. Names are turned into record numbers by Rs, and the comparison covers
// the order as well as the content.
TEST_F(ListKindsTest, EachKindHoldsItsRecordsInItsOrder) {
    const std::vector<KindCase> cases = {
        {"items in number order", ItemsList, nullptr, {"A100", "B200", "C300"}},
        {"the class tab of the accounts list, in tree order", ClassTabAccountsList, nullptr,
         {kAssetsTree[0], kAssetsTree[1], kAssetsTree[2], kAssetsTree[3], kAssetsTree[4]}},
        {"the class of Account Levels", ChartClassAccountsList, [](ListKindsTest&) { AccountLevelsClass = 5; },
         {"Expenses", "Rent"}},
        {"the class being edited", EditedClassAccountsList, [](ListKindsTest&) { EditedAccountClass = 1; },
         {"Liabilities", "VAT Control"}},
        {"accounts below the roots in name order, the accent ignored", LevelledAccountsList, nullptr,
         {"Assets", "Bank Account", "Capital", "Capital Account", "Cash", "Cost of Sales", "Current Assets",
          "\xC9quipement", "Expenses", "Income", "Liabilities", "Other Income", "Rent", "Sales", "VAT Control"}},
        {"postable accounts in name order", FlaggedAccountsList, nullptr,
         {"Bank Account", "Capital Account", "Cash", "\xC9quipement", "Other Income", "Rent", "Sales",
          "VAT Control"}},
        {"bank accounts in tree order", PostingAccountsList, nullptr, {"Bank Account"}},
        {"the balance sheet tree", RootAccountsList, nullptr,
         {"Assets", "Current Assets", "Bank Account", "Cash", "\xC9quipement", "Liabilities", "VAT Control",
          "Capital", "Capital Account"}},
        {"the profit and loss tree", RootAccountsList, [](ListKindsTest&) { RootListUsesSecondRoot = 1; },
         {"Income", "Sales", "Other Income", "Cost of Sales", "Expenses", "Rent"}},
        {"items with a sales history", HistoryOwnersList, nullptr, {"B200"}},
        {"salespeople with a history", HistoryOwnersList, [](ListKindsTest&) { AnalysisRowOwner = 2; },
         {"Baker Jane"}},
        {"jobs in number order", JobsList, nullptr, {"J1", "J2"}},
        {"customers in name order", CustomersList, nullptr, {"Abbot Ltd", "Smith & Co", "Zeta Ltd"}},
        {"personal cards", PersonalCardsList, nullptr, {"Dr Who"}},
        {"all cards in name order", AllCardsList, nullptr,
         {"Abbot Ltd", "Acme Supplies", "Baker Jane", "Dr Who", "Smith & Co", "Zeta Ltd"}},
        {"the card file by identifier and address code", CardFileList,
         [](ListKindsTest&) {
             CardViewType = 1;
             // Bit 1 stands for B. Abbot Ltd has 3 (A and B) and Zeta Ltd has 2, so both share the
             // bit; Smith & Co has only S and its code SW1 does not begin with NW either.
             CardViewIdentifiers[0] = 0x02;  // B
             CopyString("NW", CardViewCodeFilter);
         },
         {"Abbot Ltd", "Zeta Ltd"}},
        {"the card file with a code that no card has", CardFileList,
         [](ListKindsTest&) { CopyString("nw", CardViewCodeFilter); }, {}},
        {"the balances window's customers", CustomerDocumentsList, nullptr,
         {"Abbot Ltd", "Smith & Co", "Zeta Ltd"}},
        {"a customer's documents: open, credit, closed", CustomerDocumentsList,
         [](ListKindsTest& t) {
             // Mode 1 with a card turns the list from cards into that card's documents. 00000002
             // is an order and is left out.
             BalancesMode[0] = 1;
             BalancesCard[0] = t.R("Abbot Ltd");
         },
         {"00000001", "00000003"}},
        {"all sales by number", SalesList, nullptr, {"00000001", "00000002", "00000003", "00000004"}},
        {"all purchases", PurchasesList, nullptr, {"P0000001"}},
        {"the unreconciled lines of an account", UnreconciledLinesList,
         [](ListKindsTest& t) { ReconcileAccount = t.R("Bank Account"); }, {"L3"}},
        {"the payment card's documents: open, orders, closed", CustomerOpenSalesList,
         [](ListKindsTest& t) { PaymentCard[0] = t.R("Abbot Ltd"); }, {"00000001", "00000002", "00000003"}},
        {"no payment card, no documents", CustomerOpenSalesList, nullptr, {}},
        {"the sales credits", SalesChainList, nullptr, {"00000004"}},
        {"no credits while refunding", SalesChainList, [](ListKindsTest&) { RefundMode[0] = 1; }, {}},
        {"the returns card's documents", CustomerSalesList,
         [](ListKindsTest& t) { ReturnsCard[0] = t.R("Abbot Ltd"); }, {"00000001", "00000002", "00000003"}},
        {"the orders of the sale's card", CardFirstChainSalesList,
         [](ListKindsTest& t) { EntryCard[0] = t.R("Abbot Ltd"); }, {"00000002"}},
        {"debtors with open or credit documents", SalesByModeList, nullptr, {"Abbot Ltd", "Smith & Co"}},
        {"a debtor's open and credit documents", SalesByModeList,
         [](ListKindsTest& t) {
             AgeingMode[0] = 1;
             AgeingCard[0] = t.R("Abbot Ltd");
         },
         {"00000001"}},
        {"a debtor's documents with the closed ones", SalesByModeList,
         [](ListKindsTest& t) {
             AgeingMode[0] = 1;
             AgeingCard[0] = t.R("Abbot Ltd");
             // Without this choice the same card gives only 00000001; with it the closed 00000003
             // follows.
             AgeingIncludeClosed[0] = 1;
         },
         {"00000001", "00000003"}},
        {"the lines of a document", SalesByModeList,
         [](ListKindsTest& t) {
             // Mode 2 goes one level further down, from a document to its journal lines; only L1
             // is chained to 00000001.
             AgeingMode[0] = 2;
             AgeingDocument[0] = t.R("00000001");
         },
         {"L1"}},
        {"an account's lines in the range, any journal", AccountSearchList,
         [](ListKindsTest& t) { SearchChoices[0] = SearchChoice{t.R("Bank Account"), 3, Year2024()}; },
         {"L1", "L3"}},
        {"an account's lines of the cash journal", AccountSearchList,
         [](ListKindsTest& t) { SearchChoices[0] = SearchChoice{t.R("Bank Account"), 2, Year2024()}; }, {"L3"}},
        {"a card's lines", CardSearchList,
         [](ListKindsTest& t) { SearchChoices[1] = SearchChoice{t.R("Abbot Ltd"), 3, Year2024()}; }, {"L1"}},
        {"a sale's lines, without a range", SalePaymentLinesList,
         [](ListKindsTest& t) { SearchChoices[2] = SearchChoice{t.R("00000001"), 3, {}}; }, {"L1"}},
        {"a job's lines", JobSearchList,
         [](ListKindsTest& t) { SearchChoices[4] = SearchChoice{t.R("J1"), 3, Year2024()}; }, {"L1", "L3"}},
        {"a job's lines up to January", JobSearchList,
         [](ListKindsTest& t) {
             // The range ends on 31 January, so L1 of 10 January stays and L3 of 20 February drops
             // out.
             SearchChoices[4] = SearchChoice{t.R("J1"), 3, {{DateOf(2024, 1, 1), 0}, {DateOf(2024, 1, 31), 0}}};
         },
         {"L1"}},
        {"the To Do List's open sales", ToDoEntriesList, nullptr, {"00000001"}},
        {"the To Do List's sales orders", ToDoEntriesList, [](ListKindsTest&) { ToDoTab = 2; }, {"00000002"}},
        {"comments in chain order", CommentsList, nullptr, {"thanks", "net"}},
        {"delivery methods", DeliveryMethodsList, nullptr, {"courier"}},
        {"classes 0 to 2 in tree order", LowClassAccountsList, nullptr,
         {"Assets", "Current Assets", "Bank Account", "Cash", "\xC9quipement", "Liabilities", "VAT Control",
          "Capital", "Capital Account"}},
        {"classes 0 to 2 in name order", BelowClass3AccountsList, nullptr,
         {"Assets", "Bank Account", "Capital", "Capital Account", "Cash", "Current Assets", "\xC9quipement",
          "Liabilities", "VAT Control"}},
        {"classes 3 to 5 in tree order", HighClassAccountsList, nullptr,
         {"Income", "Sales", "Other Income", "Cost of Sales", "Expenses", "Rent"}},
        {"classes 3 to 5 in name order", FromClass3AccountsList, nullptr,
         {"Cost of Sales", "Expenses", "Income", "Other Income", "Rent", "Sales"}},
        {"accounts that are not headers, both trees", NonFlag0AccountsList, nullptr,
         {"Bank Account", "Cash", "\xC9quipement", "VAT Control", "Capital Account", "Sales", "Other Income",
          "Rent"}},
        {"the class chosen for export", ChosenClassAccountsList, [](ListKindsTest&) { ExportAccountClass = 1; },
         {"Liabilities", "VAT Control"}},
        {"postable accounts, both trees", Flag1AccountsList, nullptr,
         {"Bank Account", "Cash", "\xC9quipement", "VAT Control", "Capital Account", "Sales", "Other Income",
          "Rent"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.why);
        // Choices are globals, so they are put back before each case; otherwise a mode or card
        // chosen by one row would change the rows after it.
        ResetListChoices();
        JournalType = 0;
        // Calling an empty std::function throws, hence the test for the rows that pass nullptr.
        if (c.choose) c.choose(*this);
        BuildList(c.kind);
        EXPECT_TRUE(ListIsBuilt(c.kind));
        EXPECT_EQ(Entries(c.kind), Rs(c.expected));
        // Several rows build the same kind with other choices, so the list is freed before the
        // next row starts.
        DisposeList(c.kind);
    }
    EXPECT_FALSE(DamagedFlag) << "the fixture is a sound file";
}

// Transactions come as a heading marker -n, their lines, and a 0 after the
// last line; one journal stops at the first line after the range.
TEST_F(ListKindsTest, JournalListsMarkEachTransaction) {
    // The marker is the negated record number of the transaction's first line. If the lines were
    // records 1 to 4, all journals would give -1, 1, 2, 0, -3, 3, 4, 0. The casts are needed
    // because negation yields an int, which a braced list of int16_t does not accept without one.
    int16_t l1 = R("L1"), l2 = R("L2"), l3 = R("L3"), l4 = R("L4");
    struct Case {
        const char* why;
        int16_t journal;
        ListDateRange range;
        std::vector<int16_t> expected;
    } cases[] = {
        {"all journals", 3, Year2024(), {int16_t(-l1), l1, l2, 0, int16_t(-l3), l3, l4, 0}},
        {"the sales journal", 0, Year2024(), {int16_t(-l1), l1, l2, 0}},
        {"the cash journal before its lines", 2, {{DateOf(2024, 1, 1), 0}, {DateOf(2024, 2, 1), 0}}, {}},
        {"no journal chosen", -1, Year2024(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        JournalType = c.journal;
        JournalsRange = c.range;
        // The list is not freed between cases, so a build has to replace the earlier entries: the
        // third case expects nothing right after one that expects four.
        BuildList(JournalsList);
        EXPECT_EQ(Entries(JournalsList), c.expected);
    }
}

TEST_F(ListKindsTest, VatCodesAreInCodeLetterOrderWithTheEmptyCodeFirst) {
    BuildList(VatCodesList);
    // Codes 5 to 10 are empty too; equal letters come in reverse order.
    EXPECT_EQ(Entries(VatCodesList), (std::vector<int16_t>{10, 9, 8, 7, 6, 5, 3, 4, 1, 2}));
}

TEST_F(ListKindsTest, FixedAndCopiedLists) {
    BuildList(LettersList);
    ASSERT_EQ(ListRecordCount(LettersList), 26);
    // Entries count from 1 while indexes count from 0, so the last index, 25, holds 26.
    EXPECT_EQ(ListRecord(LettersList, 25), 26);
    PrintSelectionCount = 3;
    // The size is in bytes: three entries of two bytes. The temporary vector is gone after this
    // statement, so the handle must have its own copy. The numbers are unsorted, which shows that
    // their order is kept.
    PtrToHand(std::vector<int16_t>{5, 3, 9}.data(), &PrintSelection, 6);
    BuildList(SelectionCopyList);
    EXPECT_EQ(Entries(SelectionCopyList), (std::vector<int16_t>{5, 3, 9}));
    // The selection is global; the handle and its count are cleared together so that the count
    // never outlives the numbers it describes.
    DisposeAndClear(&PrintSelection);
    PrintSelectionCount = 0;
}

// The computed field of an account's place among the accounts of classes
// 3 to 5 builds the list when it is needed.
TEST_F(ListKindsTest, TheAccountsPlaceInTheProfitAndLossList) {
    InstallSelectionLists();
    const FieldDescriptor* d = nullptr;
    InitFieldDictionary();
    d = GetFieldDescriptor(6335);
    // These are assertions that stop the test, because the lines below call through both pointers.
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->function, nullptr);
    int16_t place = 0;
    d->function(R("Rent"), &place);
    // Places count from 1 in tree order: Income, Sales, Other Income, Cost of Sales, Expenses,
    // Rent. In name order Rent would be fifth.
    EXPECT_EQ(place, 6);
    // The variable still holds 6 here, so the 0 expected next has to be written by the function
    // itself.
    d->function(R("Cash"), &place);
    EXPECT_EQ(place, 0) << "not a profit and loss account";
    DisposeFieldDictionary();
}

// --- damaged files ------------------------------------------------------------------------

TEST_F(ListKindsTest, AChainThatLoopsEndsAndMarksTheFileDamaged) {
    SetWord(kItemsTable, R("C300"), 4, R("A100"));  // C300 leads back to A100
    BuildList(ItemsList);
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(Alerts().size(), 1u);
    // A walk without a bound would never return; the number of used records is the most that a
    // sound chain could hold.
    EXPECT_LE(ListRecordCount(ItemsList), Tables[kItemsTable].usedCount);
}

TEST_F(ListKindsTest, AChainThatLinksToAMissingRecordEnds) {
    // Only three items exist, so 999 leads nowhere. C300 can no longer be reached, and the entries
    // found before the bad link are kept.
    SetWord(kItemsTable, R("B200"), 4, 999);
    BuildList(ItemsList);
    EXPECT_TRUE(DamagedFlag);
    EXPECT_EQ(Entries(ItemsList), Rs({"A100", "B200"}));
}

// One damaged word of an account record: offset 4 is the level, 6 the next sibling and 12 the
// first child, as MakeChart writes them.
struct TreeDamage {
    const char* why;
    const char* account;
    int offset;
    int16_t value;
};
const TreeDamage kTreeDamages[] = {
    {"a level beyond the stack", "Cash", 4, 40},
    {"a negative level", "Cash", 4, -3},
    {"a level that skips one", "Bank Account", 4, 5},
    {"a child that is its own ancestor", "Current Assets", 12, 0},  // set below to Assets
    {"siblings that loop", "\xC9quipement", 6, 0},                 // set below to Current Assets
};

TEST_F(ListKindsTest, ATreeWithBadLevelsOrLoopsEndsWithoutHarm) {
    for (const TreeDamage& d : kTreeDamages) {
        SCOPED_TRACE(d.why);
        // Flag and alerts are cleared for each case, or the damage found in one would satisfy the
        // checks of the next.
        ClearFileDamage();
        Alerts().clear();
        int16_t value = d.value;
        // Record numbers are not known when the table is initialised, so the two link cases get
        // theirs here. They are picked by the words "ancestor" and "loop" in the description;
        // rewording those texts would leave the value 0, which ends a chain instead of looping it.
        if (std::string(d.why).find("ancestor") != std::string::npos) value = R("Assets");
        if (std::string(d.why).find("loop") != std::string::npos) value = R("Current Assets");
        // The old word is put back at the end of the loop, so each case sees a chart with a single
        // fault.
        int16_t kept = WordOf(kAccountsTable, R(d.account), d.offset);
        SetWord(kAccountsTable, R(d.account), d.offset, value);
        // Class 0 is the Assets tree, which contains all the accounts named in the table, so the
        // walk meets the damage.
        AccountLevelsClass = 0;
        BuildList(ChartClassAccountsList);
        EXPECT_TRUE(DamagedFlag);
        EXPECT_EQ(Alerts().size(), 1u) << "one message for the damage";
        EXPECT_LE(ListRecordCount(ChartClassAccountsList), Tables[kAccountsTable].usedCount);
        SetWord(kAccountsTable, R(d.account), d.offset, kept);
    }
}

TEST_F(ListKindsTest, ATreeFromARootWithoutChildrenHoldsTheRootOnly) {
    AccountLevelsClass = 4;  // Cost of Sales has no accounts below it
    BuildList(ChartClassAccountsList);
    EXPECT_EQ(Entries(ChartClassAccountsList), Rs({"Cost of Sales"}));
}

}  // namespace
