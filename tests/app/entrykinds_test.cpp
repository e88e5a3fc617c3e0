// What each kind of field lets the user type, how a key is classified in
// each kind, and which field Tab, Enter and the arrows lead to.
#include <string>

#include "app/entrykinds.h"
#include "app/navigation.h"
#include "tests/app/fieldtest.h"

namespace {

using namespace fieldtest;

// The cast matters where char is signed: the pound sign, 0xA3, would otherwise become a negative
// bit number.
bool Allows(char c) { return TestBit(CurrentWindowEntry()->allowedChars, uint8_t(c)); }

// The two strings are samples and not the full set. They end at the first zero byte, so code 0
// cannot be tested through them.
struct SetterCase {
    void (*set)();
    const char* allowed;
    const char* refused;
    int16_t kind;
    int16_t maxLength;  // -1: left as it was (50)
    int16_t decimals;   // -1: left as it was (7)
    const char* why;
};

// The table holds pointers to functions without arguments, so each setter that takes a length and
// a number of decimals gets a small wrapper.
void Number0() { SetNumberEntry(12, 0); }
void Number2() { SetNumberEntry(12, 2); }
void Money2() { SetMoneyEntry(13, 2); }
// The order matters: SetMoneyEntry replaces the whole set, and would wipe out the minus and
// parentheses if it came second.
void SignedMoney() {
    SetMoneyEntry(13, 2);
    AllowNegativeChars();
}
void Percent() { SetPercentEntry(8, 2); }
void Quantity() { SetQuantityEntry(10, 3); }
// Adds the minus alone; parentheses stay refused, unlike in a signed amount.
void SignedQuantity() {
    SetQuantityEntry(10, 3);
    AllowMinusChar();
}
// SetDigitChars narrows the characters only, so the kind must come from SetTextEntry before it.
void Digits() {
    SetTextEntry();
    SetDigitChars();
}

// Some strings are split in two because a hex escape takes in every hex digit that follows: "\xA3"
// and "a" written together would be one escape. Amounts, percentages and quantities all share
// kNumberEntry and differ only in their characters, length and decimals.
const SetterCase kUkCases[] = {
    {SetTextEntry, " aZ~\xA3\xFF", "\x1F" "\r\n", kTextEntry, -1, -1, "text: codes 32 to 255"},
    {SetMultiLineEntry, " a\r\n", "\x1F" "\t", kMultiLineEntry, 255, -1, "multi-line: with line breaks"},
    {Number0, "0123456789", ".,-\xA3" "a", kNumberEntry, 12, 0, "a number without decimals refuses the separator"},
    {Number2, "09.", ",-\xA3", kNumberEntry, 12, 2, "with decimals it takes it"},
    {Money2, "09.,\xA3", "-()a$", kNumberEntry, 13, 2, "money: the symbol and the grouping too"},
    {SignedMoney, "-()\xA3", "a", kNumberEntry, 13, 2, "an amount that may be negative"},
    {Percent, "09.,%", "-\xA3", kNumberEntry, 8, 2, "a percentage"},
    {Quantity, "09.,/ ", "-\xA3", kNumberEntry, 10, 3, "a quantity takes fractions"},
    {SignedQuantity, "-/", "()", kNumberEntry, 10, 3, "a signed quantity"},
    {SetLetterEntry, "AZ", "az09 ", kTextEntry, 10, -1, "letters only, in capitals"},
    {Digits, "09", "a ", kTextEntry, -1, -1, "digits only, the kind kept"},
    {SetTimeEntry, "09:", "a.", kTimeEntry, 5, -1, "a time: digits and its separator"},
    {SetDateEntry, "09/a", "\x1F" "", kDateEntry, 11, -1, "a date is typed as text"},
};

// Each case starts from values that no setter here would leave: length 50, 7 decimals, kind 99 and
// every character allowed. A setter that only added characters would fail on the refused ones, and
// a -1 in the table means that the starting value must still be there.
TEST(EntryKinds, EachSetterAllowsItsCharactersOnly) {
    IntlScope scope;
    IntlSettings = UkSettings();
    FakeWindowEntry window;
    for (const SetterCase& c : kUkCases) {
        SCOPED_TRACE(c.why);
        WindowEntry& e = window.entry();
        e.maximumLength = 50;
        e.decimals = 7;
        e.entryKind = 99;
        std::memset(e.allowedChars, 0xFF, sizeof e.allowedChars);  // a setter replaces the set
        c.set();
        for (const char* p = c.allowed; *p != 0; ++p) EXPECT_TRUE(Allows(*p)) << "allows " << int(uint8_t(*p));
        for (const char* p = c.refused; *p != 0; ++p) EXPECT_FALSE(Allows(*p)) << "refuses " << int(uint8_t(*p));
        if (c.set != Digits) {
            EXPECT_EQ(e.entryKind, c.kind);
        }
        EXPECT_EQ(e.maximumLength, c.maxLength < 0 ? 50 : c.maxLength);
        EXPECT_EQ(e.decimals, c.decimals < 0 ? 7 : c.decimals);
    }
    // The loop never resets this field, so the 2 left by the second case must also survive the
    // setters after it.
    EXPECT_EQ(window.entry().fieldEntered, 2) << "the multi-line setter marks the field";
}

// Here the comma is the decimal separator, the dot groups thousands, and code 0x80 is the euro
// sign in the Windows Western code page. The settings are put in place before the setter runs, as
// it builds its set from them. Without decimals and grouping, neither separator is left.
TEST(EntryKinds, MoneyFieldsFollowTheCountrysSeparators) {
    IntlScope scope;
    IntlSettings = ContinentalSettings();
    FakeWindowEntry window;
    SetMoneyEntry(13, 2);
    for (char c : std::string(",.\x80")) EXPECT_TRUE(Allows(c)) << c;
    EXPECT_FALSE(Allows('\xA3'));
    SetNumberEntry(13, 0);
    EXPECT_FALSE(Allows(',')) << "no decimals";
    EXPECT_FALSE(Allows('.')) << "a plain number field refuses the thousands separator";
}

struct KeyCase {
    uint8_t vk;
    int16_t entryKind;
    bool enterAllowed;
    int16_t action;
    const char* why;
};

// For letters the virtual key code equals the capital's character code, so 'A' can stand among the
// VK names.
const KeyCase kKeyCases[] = {
    {VK_TAB, kTextEntry, false, kKeyTab, "Tab"},
    {VK_RETURN, kTextEntry, false, kKeyEnter, "Enter"},
    {VK_RETURN, kMultiLineEntry, true, kKeyTyped, "Enter that the field allows is typed"},
    {VK_DOWN, kTextEntry, false, kKeyDown, "Down"},
    {VK_UP, kNumberEntry, false, kKeyUp, "Up"},
    {VK_DOWN, kMultiLineEntry, true, kKeyTyped, "Down moves the caret in a multi-line field"},
    {VK_UP, kMultiLineEntry, true, kKeyTyped, "so does Up"},
    {VK_LEFT, kTextEntry, false, kKeyTyped, "Left moves the caret"},
    {VK_RIGHT, kNumberEntry, false, kKeyTyped, "so does Right"},
    {VK_LEFT, kLayoutFieldEntry, false, kKeyLeft, "except in the layout editor's fields"},
    {VK_RIGHT, kLayoutFieldEntry, false, kKeyRight, "where they leave the field"},
    {VK_BACK, kTextEntry, false, kKeyTyped, "Backspace edits text"},
    {VK_BACK, 5, false, kKeyBackspace, "and leaves a picture field"},
    {VK_HOME, kTextEntry, false, kKeyRefused, "Home is refused"},
    {VK_END, kTextEntry, false, kKeyRefused, "End too"},
    {VK_PRIOR, kTextEntry, false, kKeyRefused, "Page Up too"},
    {VK_NEXT, kTextEntry, false, kKeyRefused, "Page Down too"},
    {VK_INSERT, kTextEntry, false, kKeyRefused, "Insert too"},
    {VK_SPACE, kTextEntry, false, kKeyTyped, "Space is typed"},
    {'A', kTextEntry, false, kKeyTyped, "a letter is typed"},
    {VK_F5, kTextEntry, false, kKeyTyped, "a function key is not navigation"},
};

// ClassifyKey looks at the current window's field as well as the key, so the same key can edit in
// one field and leave another.
TEST(Navigation, KeysAreClassifiedByTheFieldsKind) {
    FakeWindowEntry window;
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.why);
        window.entry().entryKind = c.entryKind;
        // Clears all 256 character bits, so that a carriage return allowed by an earlier case
        // cannot turn a later Enter into typing.
        std::memset(window.entry().allowedChars, 0, 32);
        if (c.enterAllowed) SetBit(window.entry().allowedChars, '\r');
        EXPECT_EQ(ClassifyKey(c.vk), c.action);
    }
}

// A field can be entered only with both flags; the tests give some items just one of them to have
// them skipped.
constexpr uint8_t kEditable = kItemActive | kItemFramed;

struct NextCase {
    int16_t from;
    int16_t action;
    int16_t to;
    const char* why;
};

// NextField(1, 6) searches from the current field in the direction given by KeyAction and wraps at
// either end. From 2, Tab passes 3, which has no frame, and stops at 4; from 4, Enter passes 5,
// which is not active, and stops at 6. An action that is no movement leaves the field alone.
TEST(Navigation, NextFieldStepsToTheNextEnterableFieldAndWraps) {
    // Fields 1 to 6: 3 is shown but not editable, 5 is not active.
    FakeWindowEntry window({Item(1, kEditable), Item(2, kEditable), Item(3, kItemActive), Item(4, kEditable),
                            Item(5, kItemFramed), Item(6, kEditable)});
    const NextCase cases[] = {
        {1, kKeyTab, 2, "Tab to the next"},
        {2, kKeyTab, 4, "over a field that cannot be edited"},
        {4, kKeyEnter, 6, "Enter, over one that is not active"},
        {6, kKeyTab, 1, "from the last field to the first"},
        {1, kKeyShiftTab, 6, "Shift+Tab from the first to the last"},
        {4, kKeyUp, 2, "Up steps back"},
        {2, kKeyDown, 4, "Down steps on"},
        {2, kKeyCtrlEnter, 4, "Ctrl+Enter too"},
        {2, kKeyBackspace, 2, "codes below 10 keep the field"},
        {2, kKeyPaste, 2, "so do the clipboard codes"},
    };
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.why);
        window.entry().editMode = c.from;
        window.entry().fieldBeingEdited = c.from;
        KeyAction = c.action;
        NextField(1, 6);
        EXPECT_EQ(window.entry().editMode, c.to);
        EXPECT_EQ(window.entry().fieldBeingEdited, c.to);
    }
    window.entry().editMode = 1;
    KeyAction = kKeyTab;
    // Without the flag this Tab would move from 1 to 2.
    AbortFlag = 1;
    NextField(1, 6);
    EXPECT_EQ(window.entry().editMode, 1) << "nothing moves after a refusal";
    // These globals outlive the test. The next one does not set AbortFlag, so a flag left at 1
    // would keep its NextField from doing anything.
    AbortFlag = 0;
    KeyAction = 0;
}

// No item has both flags, so the search must give up after one round instead of circling for ever.
// It then leaves 0, which stands for no field, rather than staying on field 1, which cannot be
// edited.
TEST(Navigation, NoEnterableFieldLeavesNoFieldEdited) {
    FakeWindowEntry window({Item(1, kItemActive), Item(2, kItemFramed), Item(3, 0)});
    window.entry().editMode = 1;
    KeyAction = kKeyTab;
    NextField(1, 3);
    EXPECT_EQ(window.entry().editMode, 0);
    EXPECT_EQ(window.entry().fieldBeingEdited, 0);
    KeyAction = 0;
}

// Each capital owns one bit, counted from A as bit 0: A and C give 1 + 4 = 0x05 in the first byte,
// and Z is bit 25, which is bit 1 of the fourth byte. Small letters, the hyphen and the blank are
// passed over. The set starts uninitialised, so reading back exactly "ACZ" also shows that the
// bytes between were cleared.
TEST(FieldEdit, CardIdentifiersAsLettersAndBits) {
    uint8_t set[4];
    TextToIdentifiers("zAxC-b Z", set);
    EXPECT_EQ(set[0], 0x05) << "A and C";
    EXPECT_EQ(set[3], 0x02) << "Z, bit 25";
    char text[32];
    IdentifiersToText(set, text);
    EXPECT_STREQ(text, "ACZ") << "capitals only, in order";
    uint8_t none[4] = {0, 0, 0, 0};
    IdentifiersToText(none, text);
    EXPECT_STREQ(text, "");
}

}  // namespace
