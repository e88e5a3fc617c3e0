// Look-up fields: what entering puts in the field, and what leaving makes
// of the typed text (the record, the field cleared, or Select from List
// queued with the user kept in the field), over a data file of accounts
// and a name search faked behind Modules.
#include <map>
#include <string>

#include "app/datefields.h"
#include "app/entrykinds.h"
#include "app/lookups.h"
#include "app/modules.h"
#include "app/navigation.h"
#include "platform/deferred.h"
#include "platform/reset.h"
#include "tests/app/fieldtest.h"
#include "tests/support/testwindows.h"

namespace {

using namespace fieldtest;

// The name search: list 6 holds the accounts by name.
std::map<std::string, int16_t>& Names() {
    // A std::map keeps the names sorted, so a name's position in it serves as its row in the list.
    // The map outlives a test, which is why SetUp empties it.
    static std::map<std::string, int16_t> names;
    return names;
}
std::vector<int16_t>& Rows() {
    static std::vector<int16_t> rows;
    return rows;
}

// Matches the typed text as a prefix, ignoring case, and answers the row of the first match and
// the number of matches. With the three accounts of SetUp, "sal" gives index 2 and count 1, "bank"
// gives index 0 and count 2, and "xyz" gives -1 and 0. An empty text is a prefix of every name.
// The exact flag stays false even when a whole name was typed.
void FakeFindInList(bool, const char* text, int16_t, int16_t* index, int16_t* count, bool* exact) {
    std::string typed = text;
    for (char& c : typed) c = char(std::toupper(uint8_t(c)));
    *count = 0;
    *index = -1;
    *exact = false;
    int16_t i = 0;
    Rows().clear();
    for (const auto& [name, record] : Names()) {
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(uint8_t(c)));
        if (upper.compare(0, typed.size(), typed) == 0) {
            if (*index < 0) *index = i;
            ++*count;
        }
        // Every name gets a row, matching or not, so that the index answered above can be used
        // directly as a subscript into Rows.
        Rows().push_back(record);
        ++i;
    }
}
// Reads the rows left by the latest search, whatever list is asked for, so the index must come
// from a search that found something.
int16_t FakeListRecord(int16_t, int16_t index) { return Rows()[size_t(index)]; }

class LookUpTest : public FieldDataFileTest {
protected:
    void SetUp() override {
        FieldDataFileTest::SetUp();
        // The whole table is saved before two entries are replaced; TearDown copies it back so
        // that the fakes do not reach other tests.
        saved_ = Modules;
        Modules.FindInList = FakeFindInList;
        Modules.ListRecord = FakeListRecord;
        Names().clear();
        // The tests depend on these classes: 0 is an asset account, and 5 is neither an asset nor
        // a liability account (1). Two of the names share the start "Bank", which makes that text
        // ambiguous.
        bank_ = Account("Bank Account", 0);
        charges_ = Account("Bank Charges", 5);
        sales_ = Account("Sales", 3);
        IntlSettings = UkSettings();
    }
    void TearDown() override {
        DisposeDeferredQueues();
        Modules = saved_;
        KeyAction = 0;
        FieldDataFileTest::TearDown();
    }

    // Writes the class and the name into a new record and enters the same name in the search map,
    // so that the record's text and the search agree. The name field takes 31 characters and the
    // terminator. A repeated name would replace the earlier one in the map.
    int16_t Account(const char* name, int16_t accountClass) {
        int16_t recno = MakeRecord(kAccountsTable, 7, [&](Handle r) {
            PutInt16LE(r + 18, accountClass);
            std::snprintf(reinterpret_cast<char*>(r + 434), 32, "%s", name);
        });
        Names()[name] = recno;
        return recno;
    }

    // Looks for the Select from List command, 10 in the low word and 202 in the high word, without
    // taking it off the queue. Leave therefore empties the queues before each new call.
    static bool SelectFromListQueued() {
        for (DeferredNode* n = DeferredQueueAnchor[QueueMenuCommand]; n != nullptr; n = n->next) {
            if (n->value == int32_t(MAKELONG(10, 202))) return true;
        }
        return false;
    }

    // Leaves the account field with `typed` and the exit `action`.
    int16_t Leave(const char* typed, int16_t current, int16_t action, int16_t requiredClass = kAnyAccountClass) {
        DisposeDeferredQueues();
        AbortFlag = 0;
        CopyString(typed, EditBuffer);
        KeyAction = action;
        // No case expects -1, so a look-up that does not write its result fails the comparison.
        int16_t result = -1;
        LookUpAccountField(false, current, requiredClass, &result, "Choose the bank account.");
        return result;
    }

    ModuleEntryPoints saved_{};
    int16_t bank_ = 0, charges_ = 0, sales_ = 0;
};

TEST_F(LookUpTest, EnteringShowsTheRecordsTextAndTheRowStyle) {
    FakeWindowEntry window;
    // On entering there is nothing to answer, so the result pointer may be null.
    LookUpAccountField(true, bank_, kAnyAccountClass, nullptr, "");
    EXPECT_STREQ(EditBuffer, "Bank Account");
    EXPECT_EQ(window.entry().maximumLength, 30);
    EXPECT_EQ(window.entry().rowStyle, 3);
    EXPECT_EQ(window.entry().entryKind, kTextEntry);
    LookUpVatCodeField(true, 0, nullptr);
    EXPECT_STREQ(EditBuffer, "") << "record 0 shows nothing";
    EXPECT_EQ(window.entry().maximumLength, 1);
    EXPECT_FALSE(TestBit(window.entry().allowedChars, 'a')) << "letters only";
    EXPECT_TRUE(TestBit(window.entry().allowedChars, 'S'));
}

TEST_F(LookUpTest, LeavingTurnsTheTypedTextIntoARecord) {
    FakeWindowEntry window;
    struct Case {
        const char* typed;
        // -2 stands for the bank account's record; 0 is a field without a record.
        int16_t current;
        int16_t action;
        int16_t result;  // -2: the current record
        bool select;
        const char* why;
    } cases[] = {
        {"sal", 0, kKeyTab, -3, false, "the start of exactly one name takes it"},
        {"  Bank Account  ", -2, kKeyTab, -2, false, "the record's own text changes nothing"},
        {"bank account", -2, kKeyEnter, -2, false, "compared ignoring case"},
        {"Bank", 0, kKeyTab, -2, true, "two names begin so: Select from List"},
        {"Xyz", 0, kKeyTab, -2, true, "none begins so: Select from List"},
        {"", -2, kKeyTab, -2, true, "empty, left by Tab: Select from List"},
        {"", -2, kKeyShiftTab, -2, true, "or by Shift+Tab"},
        {"", -2, kKeyTyped, 0, false, "empty, left by a click: cleared"},
        {"", -2, kKeyDown, 0, false, "or by an arrow"},
    };
    // For example, "Bank" with current 0 finds two names: the result stays 0, the command is
    // queued, AbortFlag is 1 and the row style stays 3. "sal" finds one name: the result is
    // sales_, nothing is queued and the row style becomes -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int16_t current = c.current == -2 ? bank_ : c.current;
        // Puts back the style that entering sets, since an earlier case that left the field has
        // turned it into -1.
        window.entry().rowStyle = 3;
        int16_t result = Leave(c.typed, current, c.action);
        int16_t expected = c.result == -2 ? current : c.result == -3 ? sales_ : c.result;
        EXPECT_EQ(result, expected);
        EXPECT_EQ(SelectFromListQueued(), c.select);
        EXPECT_EQ(AbortFlag, c.select ? 1 : 0) << "the user stays in the field";
        EXPECT_EQ(window.entry().rowStyle, c.select ? 3 : -1);
    }
}

TEST_F(LookUpTest, AnAccountOfAnotherClassIsTakenAfterAMessage) {
    FakeWindowEntry window;
    // "bank c" matches only Bank Charges, of class 5, while class 0 is asked for. The alert opens
    // with the prompt that Leave passes, followed by the name of the class that was wanted.
    EXPECT_EQ(Leave("bank c", 0, kKeyTab, 0), charges_);
    ASSERT_EQ(SeenAlerts().size(), 1u);
    EXPECT_EQ(SeenAlerts()[0].text,
              "Choose the bank account. The account you chose is not an asset account. It has been used all the same.");
    EXPECT_EQ(AbortFlag, 0) << "taken all the same";
    // Each step expects exactly one alert or none, so those already seen must go first.
    SeenAlerts().clear();
    EXPECT_EQ(Leave("bank c", 0, kKeyTab, 1), charges_);
    ASSERT_EQ(SeenAlerts().size(), 1u);
    EXPECT_NE(SeenAlerts()[0].text.find("is not a liability account."), std::string::npos) << SeenAlerts()[0].text;
    SeenAlerts().clear();
    EXPECT_EQ(Leave("bank a", 0, kKeyTab, 0), bank_);
    EXPECT_TRUE(SeenAlerts().empty()) << "the class asked for";
}

TEST_F(LookUpTest, JobsAndVatCodesClearWhenLeftEmpty) {
    FakeWindowEntry window;
    int16_t result = -1;
    EditBuffer[0] = 0;
    KeyAction = kKeyTab;
    // The same empty text and Tab that make an account field ask for a choice simply clear a job
    // field that is not required.
    LookUpJobField(false, false, 4, &result);
    EXPECT_EQ(result, 0) << "a job that is not required";
    EXPECT_FALSE(SelectFromListQueued());
    AbortFlag = 0;
    LookUpJobField(true, false, 4, &result);
    EXPECT_TRUE(SelectFromListQueued()) << "a required job asks";
    // The command queued for the required job and its AbortFlag are removed, so that the VAT code
    // look-up starts clean.
    DisposeDeferredQueues();
    AbortFlag = 0;
    LookUpVatCodeField(false, 3, &result);
    EXPECT_EQ(result, 0) << "an empty VAT code always clears";
}

TEST_F(LookUpTest, RequiredTextAndDateChecks) {
    FakeWindowEntry window;
    char reference[9] = "OLD";
    // Blanks alone count as empty: the field is refused with an alert and the old reference is
    // kept.
    CopyString("   ", EditBuffer);
    EditRequiredTextField(false, reference);
    EXPECT_EQ(AbortFlag, 1);
    EXPECT_STREQ(reference, "OLD");
    ASSERT_EQ(SeenAlerts().size(), 1u);
    AbortFlag = 0;
    // The blanks around the text are dropped before it is stored.
    CopyString(" 1234 ", EditBuffer);
    EditRequiredTextField(false, reference);
    EXPECT_STREQ(reference, "1234");

    SetFiscalYear(3, 2024, 12);
    // The books start on 1 June 2023. Both earlier dates are refused and the start day itself is
    // accepted, so the limit is inclusive.
    SetHeaderLong(kAccountsTable, kBooksStartDateLong, int32_t(DateOf(2023, 6, 1)));
    struct Case {
        Date date;
        bool refused;
    } cases[] = {{DateOf(2023, 3, 31), true}, {DateOf(2023, 4, 1), true}, {DateOf(2023, 6, 1), false}};
    for (const auto& c : cases) {
        AbortFlag = 0;
        CheckDateLimits(c.date, false);
        EXPECT_EQ(AbortFlag, c.refused ? 1 : 0);
    }
    AbortFlag = 0;
}

}  // namespace
