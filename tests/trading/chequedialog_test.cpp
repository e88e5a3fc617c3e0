// The cheque of a purchase paid today: the dialog answered as a person
// would, on its own and from the item-layout purchase window, where OK
// posts the payment under the number typed and Cancel records nothing.
#include "trading/chequedialog.h"

#include <functional>
#include <string>
#include <vector>

#include "app/framework.h"
#include "ledger/layouts.h"
#include "ledger/ledger.h"
#include "ledger/posting.h"
#include "ledger/vat.h"
#include "tests/platform/dialogtest.h"
#include "tests/trading/postingtest.h"
#include "trading/saleentry.h"
#include "trading/sales.h"

namespace {

using namespace tradingtest;
using listfixture::kBank;
using listfixture::kCredit;
using listfixture::kHeader;
using listfixture::kPostable;

constexpr int16_t kPurchaseKind = PurchaseItemEntryWindow, kPurchaseAccountKind = PurchaseAccountEntryWindow;
constexpr int16_t kCardItem = 212, kPaidTodayItem = 222, kFirstCell = 1001;
constexpr int16_t kAccountCardItem = 211, kAccountPaidTodayItem = 215;
constexpr int16_t kRecordButton = 0;
constexpr int kLastChequeAt = 20;  // the account's last cheque number
constexpr int16_t kLastChequeCode = 1117;

// Types text over all of the focused edit item (an empty text deletes it).
void TypeOver(const char* text) {
    SendMessage(GetFocus(), EM_SETSEL, 0, MAKELONG(0, -1));
    PushScreenKey(VK_DELETE);
    PushScreenText(text);
}
void ClickDialogItem(int16_t item) { dialogtest::ClickItem(item); }

class ChequeDialogTest : public PostingWindowTest {
protected:
    void SetUp() override {
        PostingWindowTest::SetUp();
        dialogtest::State() = dialogtest::ScriptState{};
        SetHeadlessIdleHook(dialogtest::RunScriptStep, nullptr);
        MakeChart({
            {"Balance Sheet", 0, 0, kHeader},
            {"Bank Account", 1, 0, kPostable | kBank},
            {"Creditors", 1, 1, kPostable | kCredit},
            {"VAT Control", 1, 1, kPostable | kCredit},
            {"Deposits", 1, 1, kPostable | kCredit},
            {"Capital", 1, 2, kPostable | kCredit},
            {"Current Earnings", 1, 2, kPostable | kCredit},
            {"Profit and Loss", 0, 3, kHeader},
            {"Purchases", 1, 5, kPostable},
        });
        MakeVatCodes({"Z"}, {0.0});
        MakeCompany();
        const std::pair<int16_t, const char*> linked[] = {
            {16, "Creditors"}, {17, "Bank Account"}, {19, "VAT Control"}, {21, "Deposits"},
            {0, "Current Earnings"}, {1, "Capital"}, {4, "Capital"},
        };
        LinkAccounts(linked);
        item_ = MakeItem("B200", "Binder, lever arch", 4.5);
        ChangeRecord(kItemsTable, item_, [&](uint8_t* r) {
            PutInt16LE(r + ItemAt::kPurchaseAccount, R("Purchases"));
            PutInt16LE(r + ItemAt::kSalesVatCode, 1);
            PutInt16LE(r + ItemAt::kPurchaseVatCode, 1);
            PutDoubleLE(r + ItemAt::kLastCost, 6.0);
        });
        // The item's sales code is one use of it, as Item Information counts it.
        AddVatCodeUse(1, 1);
        Chain(kItemsTable, ItemAt::kNumberNext, ItemsHeader::kFirstByNumber, {item_});
        supplier_ = MakeCard(kSupplierCard, "Quayside Paper Co");
        ChangeRecord(kCardsTable, supplier_, [](uint8_t* r) { PutText(r + CardAt::kAddressCode, "TR1 2XY"); });
        LinkCards({supplier_});
        SetHeaderWord(kInvoicesTable, InvoicesHeader::kLineLayouts + 2, 1);
        SetLastCheque(41);
    }
    void TearDown() override {
        SetHeadlessIdleHook(nullptr, nullptr);
        PostingWindowTest::TearDown();
    }
    static void Script(std::vector<std::function<void()>> steps) {
        dialogtest::State() = dialogtest::ScriptState{};
        dialogtest::State().steps = std::move(steps);
    }
    void SetLastCheque(int32_t number) {
        ChangeRecord(kAccountsTable, R("Bank Account"), [&](uint8_t* r) { PutInt32LE(r + kLastChequeAt, number); });
        RecordChanged(kLastChequeCode, R("Bank Account"));
    }
    int32_t LastCheque() {
        Handle r = GetRecord(kAccountsTable, R("Bank Account"));
        int32_t number = GetInt32LE(r + kLastChequeAt);
        ReleaseRecord(kAccountsTable, R("Bank Account"));
        return number;
    }
    // A purchase of 24.00, all paid today: four binders at 6.00 in the
    // item layout, or 24.00 of purchases in the account layout.
    void TypePaidPurchase(int16_t kind = kPurchaseKind) {
        bool items = kind == kPurchaseKind;
        Open(kind);
        ClickItem(kind, items ? kCardItem : kAccountCardItem);
        TypeField("Quayside");
        ClickItem(kind, kFirstCell);
        TypeField(items ? "4" : "Purchases");
        TypeField(items ? "B200" : "24");
        ClickItem(kind, items ? kPaidTodayItem : kAccountPaidTodayItem);
        TypeField("24");
    }
    static Handle EntryHeader(int16_t kind) {
        return kind == kPurchaseKind ? ItemEntries[kPurchasesLedger].entry.header : AccountEntries[kPurchasesLedger].entry.header;
    }
    static int16_t LastDocument() {
        return GetHeaderWord(kInvoicesTable, InvoicesHeader::kTails + 2 * (5 * kPurchasesLedger + InvoicesHeader::kNumberChain));
    }
    int16_t item_ = 0;
};

std::string TextOf(Handle h) { return h != nullptr ? reinterpret_cast<const char*>(h) : ""; }

// What OK keeps and what Cancel leaves: the number typed (cut to its 8
// characters), a payee left as shown keeps its lines, a changed memo or
// payee takes the typed text, and Cancel or Escape changes nothing.
TEST_F(ChequeDialogTest, TheDialogKeepsWhatWasTyped) {
    struct Case {
        const char* why;
        std::vector<std::function<void()>> steps;
        bool ok;
        const char* reference;
        const char* payee;
        const char* memo;
    };
    const char* kPayee = "Quayside Paper Co\r\nTR1 2XY";
    const char* kMemo = "Quayside Paper Co; Purchase 00000007";
    const Case cases[] = {
        {"the number changed", {[] { TypeOver("1207"); }, [] { PushScreenKey(VK_RETURN); }}, true, "1207", kPayee, kMemo},
        {"a number past 8 characters", {[] { TypeOver("123456789012"); }, [] { PushScreenKey(VK_RETURN); }}, true,
         "12345678", kPayee, kMemo},
        {"the memo changed",
         {[] { ClickDialogItem(kChequeMemoItem); }, [] { TypeOver("Binders for March"); }, [] { ClickDialogItem(kChequeOkItem); }},
         true, "42", kPayee, "Binders for March"},
        {"the payee changed",
         {[] { ClickDialogItem(kChequePayeeItem); }, [] { TypeOver("Quayside Paper"); }, [] { PushScreenKey(VK_RETURN); }},
         true, "42", "Quayside Paper", kMemo},
        {"the payee emptied",
         {[] { ClickDialogItem(kChequePayeeItem); }, [] { TypeOver(""); }, [] { PushScreenKey(VK_RETURN); }}, true, "42", "",
         kMemo},
        {"Cancel after typing", {[] { TypeOver("999"); }, [] { ClickDialogItem(kChequeCancelItem); }}, false, "42", kPayee, kMemo},
        {"Escape", {[] { PushScreenKey(VK_ESCAPE); }}, false, "42", kPayee, kMemo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char reference[9] = "42";
        Handle payee = NewStringHandle(kPayee);
        Handle memo = NewStringHandle(kMemo);
        Handle shownPayee = payee;
        Script(c.steps);
        EXPECT_EQ(RunPaidTodayChequeDialog(reference, &payee, &memo), c.ok);
        EXPECT_STREQ(reference, c.reference);
        EXPECT_EQ(TextOf(payee), c.payee);
        EXPECT_EQ(TextOf(memo), c.memo);
        if (TextOf(payee) == kPayee) {
            EXPECT_EQ(payee, shownPayee) << "a payee left alone keeps its handle";
        }
        EXPECT_EQ(DialogList, nullptr) << "the dialog is closed";
        DisposeAndClear(&payee);
        DisposeAndClear(&memo);
    }
}

// The cheque as the user sees it, with a supplier's payee and memo in it.
TEST_F(ChequeDialogTest, TheChequeLooksRight) {
    char reference[9] = "100234";
    Handle payee = NewStringHandle("Quayside Paper Company (Cornwall) Ltd\r\nUnit 4, Harbour Road\r\nTR1 2XY");
    Handle memo = NewStringHandle("Quayside Paper Company (Cornwall) Ltd; Purchase 00000118");
    // The first idle turns let the items paint.
    Script({[] {}, [] {}, [] {
                HWND dialog = dialogtest::FrontDialog();
                UpdateWindow(dialog);
                RECT r;
                GetWindowRect(dialog, &r);
                ExpectScreenMatchesGolden(r, std::string(MVTX_TEST_DATA_DIR) + "/paid-today-cheque.png");
            },
            [] { PushScreenKey(VK_ESCAPE); }});
    EXPECT_FALSE(RunPaidTodayChequeDialog(reference, &payee, &memo));
    DisposeAndClear(&payee);
    DisposeAndClear(&memo);
}

// Recorded with the cheque number changed, from either layout of the
// purchases window: the payment goes out of the bank under the typed
// number, which becomes the bank's last cheque, and the purchase is
// settled.
TEST_F(ChequeDialogTest, APurchasePaidTodayIsPaidByTheChequeTyped) {
    struct Case { int16_t kind; const char* number; };
    const Case cases[] = {{kPurchaseKind, "1207"}, {kPurchaseAccountKind, "1300"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TypePaidPurchase(c.kind);
        static const char* typed;
        typed = c.number;
        Script({[] { TypeOver(typed); }, [] { PushScreenKey(VK_RETURN); }});
        ClickButton(c.kind, kRecordButton);
        for (const SeenAlert& a : SeenAlerts()) ADD_FAILURE() << "alert " << a.id << ": " << a.text;
        ASSERT_NE(LastDocument(), 0);
        int16_t payment = FirstLineOfTransaction(LastLine());
        ASSERT_NE(payment, 0);
        EXPECT_EQ(WordOf(kJournalLinesTable, payment, LineAt::kJournalCode), kCashJournal);
        EXPECT_EQ(WordOf(kJournalLinesTable, payment, LineAt::kAccount), R("Bank Account"));
        char reference[LineAt::kReferenceRoom + 1];
        StoredText(kJournalLinesTable, payment, LineAt::kReference, LineAt::kReferenceRoom, reference);
        EXPECT_STREQ(reference, c.number);
        EXPECT_EQ(LastCheque(), std::stoi(c.number)) << "the next cheque follows the one written";
        EXPECT_EQ(EntryHeader(c.kind), nullptr) << "the window is blank for the next purchase";
        ExpectBooksSound();
    }
}

// Cancelled: nothing is recorded or posted, the cheque number is not
// used, and the purchase stays in the window to be recorded again.
TEST_F(ChequeDialogTest, CancellingTheChequeRecordsNothing) {
    TypePaidPurchase();
    Script({[] { TypeOver("1207"); }, [] { PushScreenKey(VK_ESCAPE); }});
    ClickButton(kPurchaseKind, kRecordButton);
    EXPECT_EQ(LastDocument(), 0);
    EXPECT_EQ(LastLine(), 0) << "nothing posted";
    EXPECT_EQ(LastCheque(), 41);
    const SaleHeader* h = SaleHeaderOf(ItemEntries[kPurchasesLedger].entry.header);
    ASSERT_NE(h, nullptr);
    EXPECT_DOUBLE_EQ(h->PaidToday, 24);
    EXPECT_EQ(h->PaymentMemoText, nullptr);
    EXPECT_EQ(h->PaymentPayeeText, nullptr);
    // Erased, the purchase leaves the books as they were.
    EraseCommand();
    EXPECT_EQ(ItemEntries[kPurchasesLedger].entry.header, nullptr);
    ExpectBooksSound();
}

}  // namespace
