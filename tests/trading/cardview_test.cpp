// View Card File driven as a person would: the name search, the filters,
// Erase and its refusal, and the picture of a full list; and the dial
// dialog sending a typed and an imported number to a modem on a
// pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dialler.h"
#include "tests/trading/tradingtest.h"
#include "trading/dial.h"
#include "win16/kernel/profile.h"

namespace {

using namespace tradingtest;

class CardViewTest : public TradingTest {
protected:
    // One card of the sample file. `letters` holds its identifiers as capitals, and the suppliers'
    // balances are negative.
    struct Row {
        int16_t type;
        const char* name;
        const char* phone;
        const char* code;
        const char* letters;
        double balance;
    };
    // Builds the card file that the tests of this class share: each card is created, then filled
    // in directly in its record. Call it before opening the view, since it ends by disposing of
    // the card list.
    void MakeCards() {
        // The rows hold near misses for the searches: two names that begin with Al, codes L19 6PR
        // and LS1 5DL, and cards with A only, D only, A and D, and A, B and D. \xC9 is a single
        // byte, É; the escape ends there because l is not a hex digit.
        static const Row kRows[] = {
            {kCustomerCard, "Abbey Road Garage", "020 7946 0110", "NW8 9AY", "LW", 1250.00},
            {kCustomerCard, "Acorn Florists", "01632 960 441", "BS1 4DJ", "A", 215.75},
            {kSupplierCard, "Albion Print Works", "0161 496 0732", "M4 6BF", "ABD", -12500.00},
            {kCustomerCard, "Allerton Dental Practice", "0151 496 0288", "L19 6PR", "D", 640.00},
            {kEmployeeCard, "Begum", "07700 900 312", "E1 6QL", "", 0},
            {kCustomerCard, "Birch Lane Nursery", "01905 960 517", "WR2 4LB", "AD", 1875.00},
            {kSupplierCard, "Bramley Orchards", "01622 960 190", "ME15 0HX", "", -420.00},
            {kPersonalCard, "Carmichael", "0131 496 0845", "EH3 9QG", "", 0},
            {kCustomerCard, "Castle Cleaning Services", "029 2018 0933", "CF10 3NB", "W", 0},
            {kSupplierCard, "Chiltern Accountants", "01494 960 224", "HP9 2PL", "", -1500.00},
            {kCustomerCard, "\xC9lan Hair Studio", "0113 496 0571", "LS1 5DL", "L", 64.50},
        };
        for (const Row& r : kRows) {
            // Employee cards and the types numbered above them are made as individuals, the others
            // as companies.
            bool individual = r.type >= kEmployeeCard;
            int16_t card = CreateCard(r.type, individual, r.name);
            ChangeRecord(kCardsTable, card, [&](uint8_t* b) {
                PutText(b + CardAt::kPhone, r.phone);
                PutText(b + CardAt::kAddressCode, r.code);
                uint32_t set = 0;
                // Identifier A is bit 0, B bit 1 and so on, so "ABD" becomes 1 + 2 + 8 = 11 and
                // "AD" becomes 9. A letter outside A to Z would set a wrong bit or shift out of
                // range.
                for (const char* p = r.letters; *p; ++p) set |= 1u << (*p - 'A');
                PutInt32LE(b + CardAt::kIdentifiers, int32_t(set));
                PutDoubleLE(b + CardAt::kBalance, r.balance);
            });
            names_[r.name] = card;
        }
        int16_t begum = names_["Begum"], carmichael = names_["Carmichael"];
        // First names are written after CreateCard has already filed the two individuals, so both
        // cards are relinked afterwards.
        ChangeRecord(kCardsTable, begum, [](uint8_t* b) { PutText(b + CardAt::kFirstName, "Nasreen"); });
        ChangeRecord(kCardsTable, carmichael, [](uint8_t* b) { PutText(b + CardAt::kFirstName, "Ewan"); });
        RelinkCard(begum);
        RelinkCard(carmichael);
        Pump();
        // Dropped last, so that no list gathered while the cards were half made is left for a test
        // to look at.
        DisposeList(CardFileList);
    }
    // The names come in list order, so a comparison with this result checks the sorting as well as
    // the filtering.
    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (int16_t card : Entries(CardFileList)) names.push_back(Name(card));
        return names;
    }
};

TEST_F(CardViewTest, TypingTheStartOfANameSelectsTheFirstSuchCardAndTabStepsOn) {
    MakeCards();
    Open(ViewCardFileWindow);
    Type("al");
    Key(VK_TAB);
    EXPECT_EQ(CardViewSelected, R("Albion Print Works"));
    EXPECT_EQ(EditedField(ViewCardFileWindow), 1) << "the search field stays current";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Window(ViewCardFileWindow), 1)));
    Key(VK_TAB);
    EXPECT_EQ(CardViewSelected, R("Allerton Dental Practice")) << "the same text again goes to the next";
    TypeField("ela");
    EXPECT_EQ(CardViewSelected, R("\xC9lan Hair Studio")) << "accents do not matter";
}

TEST_F(CardViewTest, TheFiltersNarrowTheList) {
    MakeCards();
    Open(ViewCardFileWindow);
    // Leaving the search field empty moves the entry on to item 3, whereas a search that has text
    // keeps it in item 1.
    TypeField("");
    EXPECT_EQ(EditedField(ViewCardFileWindow), 3) << "an empty search goes on to the identifiers";
    Type("AD");
    Key(VK_TAB);
    // "AD" is 9. Albion has 11 and Birch Lane 9, and both contain those bits; Acorn with 1 and
    // Allerton with 8 each lack one.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Albion Print Works", "Birch Lane Nursery"}))
        << "a card must hold every identifier; one with A, B and D is listed, one with A only is not";
    // The identifier filter is left standing, so of the two cards still listed Birch Lane, WR2
    // 4LB, now drops out.
    ClickItem(ViewCardFileWindow, 4);
    Type("M");
    Key(VK_TAB);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Albion Print Works"})) << "both filters apply: M4 6BF begins with M";
}

TEST_F(CardViewTest, TheAddressCodeFilterMatchesTheStartOnly) {
    MakeCards();
    // The filter is a global and may still hold the text typed by another test, which would narrow
    // the list before this one types anything.
    CardViewCodeFilter[0] = 0;
    Open(ViewCardFileWindow);
    ClickItem(ViewCardFileWindow, 4);
    Type("L1");
    Key(VK_TAB);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Allerton Dental Practice"}))
        << "L19 6PR begins with L1; LS1 5DL only holds it further on";
}

TEST_F(CardViewTest, EraseOfTheCardThatCardFileEntryShowsIsRefusedBeforeAnythingIsAsked) {
    MakeCards();
    int16_t nursery = R("Birch Lane Nursery");
    Show(CardFileEntryWindow, nursery);
    Open(ViewCardFileWindow);
    Type("birch");
    Key(VK_TAB);
    ASSERT_EQ(CardViewSelected, nursery);
    // Emptied just before the command, so that the count of one below covers Erase alone.
    SeenAlerts().clear();
    EraseCommand();
    ASSERT_EQ(SeenAlerts().size(), 1u) << "one refusal, and no question about the history";
    EXPECT_TRUE(SawMessage(kCardViewMessages, 3));
    EXPECT_EQ(CardTypeOf(nursery), kCustomerCard);
    EXPECT_GE(FindWindowKind(CardFileEntryWindow), 0) << "no window was closed";
}

TEST_F(CardViewTest, EraseDeletesTheSelectedCardAndTheListLetsGoOfIt) {
    MakeCards();
    int16_t orchards = R("Bramley Orchards");
    Open(ViewCardFileWindow);
    Type("bram");
    Key(VK_TAB);
    ASSERT_EQ(CardViewSelected, orchards);
    EraseCommand();
    Pump();
    // A deleted card is recognised by a type below zero. The selection must go back to 0 and
    // button 1 become disabled, or the window would still offer an action on a card that is gone.
    EXPECT_LT(CardTypeOf(orchards), 0);
    EXPECT_EQ(CardViewSelected, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Window(ViewCardFileWindow), 1)));
    ExpectCardChainsValid();
}

TEST_F(CardViewTest, TheCardFileLooksRight) {
    MakeCards();
    // Set because this global outlives a test, and the picture must not depend on what ran before.
    CardViewType = 0;
    Open(ViewCardFileWindow);
    Type("b");
    Key(VK_TAB);
    // The edit field is taken away before the comparison, so that it does not become part of the
    // picture.
    HideEditField();
    ExpectPicture(ViewCardFileWindow, "view-card-file.png");
}

// --- dialling ---------------------------------------------------------------------

namespace fs = std::filesystem;

class DialTest : public TradingTest {
protected:
    // Stands a pseudo-terminal in for the modem: the test holds the master side and COM1 is mapped
    // to the device side. XDG_CONFIG_HOME is redirected before the port is written to the profile,
    // so that the entry goes to the test's own folder and not into the user's settings.
    void SetUp() override {
        TradingTest::SetUp();
        folder_ = fs::current_path() / "config";
        fs::create_directories(folder_);
        // An unset variable is remembered apart from an empty one, because TearDown has to unset
        // it again. The text is copied since setenv may invalidate the pointer that getenv
        // returned.
        const char* old = getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (hadConfig_) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        std::string device = ptsname(master_);
        // The test keeps the device side open itself. On Linux, reading the master fails once
        // nobody holds the device, which could happen when the dialler closes its port.
        device_ = open(device.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(device_, 0);
        ASSERT_TRUE(WriteProfileString("ports", "COM1", device.c_str()));
        ModemPort = {};
        // Bit 0x0008 in the long at offset 4 of the company record turns modem dialling on; a
        // later test clears it.
        company_ = MakeRecord(kSettingsTable, 1, [](uint8_t* r) { PutInt32LE(r + 4, 0x0008); });
        SetHeaderWord(kSettingsTable, kCompanyRecordWord, company_);
    }
    // Also runs when an assertion in SetUp has failed; descriptors that were never opened are then
    // still -1, and closing those merely returns an error.
    void TearDown() override {
        if (ModemPort.id > 0) CloseComm(ModemPort.id);
        ModemPort = {};
        close(device_);
        close(master_);
        if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        TradingTest::TearDown();
    }
    // Collects what has reached the modem side until nothing arrives for 100 ms, so each call
    // takes at least that long. The bytes are consumed, so a second call returns only what came
    // later.
    std::string Sent() {
        std::string got;
        char buffer[256];
        pollfd p = {master_, POLLIN, 0};
        while (poll(&p, 1, 100) > 0) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, size_t(n));
        }
        return got;
    }
    std::string Item(int16_t index) { return Message(kDiallerStrings, index); }
    int16_t CardWithPhones(const char* one, const char* two) {
        int16_t card = CreateCard(kCustomerCard, false, "Acorn Florists");
        // The second number lies directly behind the first, kPhoneRoom bytes further on.
        ChangeRecord(kCardsTable, card, [&](uint8_t* b) {
            PutText(b + CardAt::kPhone, one);
            PutText(b + CardAt::kPhone + CardAt::kPhoneRoom, two);
        });
        return card;
    }

    fs::path folder_;
    bool hadConfig_ = false;
    std::string oldConfig_;
    int master_ = -1, device_ = -1;
    int16_t company_ = 0;
};

// `sent` is what must be left of `phone` between the dial prefix and the carriage return.
struct DialCase {
    const char* phone;
    const char* sent;
    const char* why;
};
// In the third row the line break, the semicolon, A and H are dropped while T stays, as it is a
// dial character; hence 0571T. For the same reason "Tel:" shrinks to T, and the space after it is
// kept.
const DialCase kDials[] = {
    {"01632 960441", "01632 960441", "a number as typed"},
    {"(0161) 496-0732 #22", "(0161) 496-0732 #22", "brackets, hyphens and an extension are dial characters"},
    {"0113 496 0571\r\n;ATH", "0113 496 0571T", "an imported number cannot end the command or start another"},
    {"Tel: 0800 123", "T 0800 123", "letters that are not dial characters are dropped"},
};

TEST_F(DialTest, TheChosenNumberReachesTheModemAsDialCharactersOnly) {
    for (const DialCase& c : kDials) {
        SCOPED_TRACE(c.why);
        int16_t card = CardWithPhones(c.phone, "");
        // The result is thrown away: this only empties the line, so that the check below sees the
        // bytes of this call alone.
        Sent();
        // Both keys are queued beforehand, because DialCard returns only when its dialogs have
        // been answered.
        PushScreenKey(VK_RETURN);  // Dial
        PushScreenKey(VK_RETURN);  // Hang Up
        DialCard(card);
        // The whole exchange is compared, from the prefix in string 4 to the hang-up command in
        // string 5, so a stray character anywhere fails the test.
        EXPECT_EQ(Sent(), Item(4) + c.sent + "\r" + Item(5) + "\r");
        // The flag and the card are both reset, since each pass dials afresh from a new card of
        // the same name.
        AbortFlag = 0;
        DeleteCard(card);
    }
}

TEST_F(DialTest, TheSecondNumberCanBeChosenAndACardWithoutNumbersIsTold) {
    int16_t card = CardWithPhones("", "07700 900 312");
    // The first number is empty, and Return alone must dial the second, without it being picked
    // first.
    PushScreenKey(VK_RETURN);
    PushScreenKey(VK_RETURN);
    DialCard(card);
    EXPECT_EQ(Sent(), Item(4) + "07700 900 312\r" + Item(5) + "\r") << "the first number that is there is chosen";

    int16_t none = CreateCard(kSupplierCard, false, "Bramley Orchards");
    PushScreenKey(VK_RETURN);
    DialCard(none);
    EXPECT_EQ(Sent(), "") << "nothing is sent for a card without a number";
}

TEST_F(DialTest, NothingIsDialledWhileModemDiallingIsOff) {
    // Clears the flag that SetUp switched on. The number is one that the cases above dial
    // successfully, so only the setting can keep the line silent.
    ChangeRecord(kSettingsTable, company_, [](uint8_t* r) { PutInt32LE(r + 4, 0); });
    int16_t card = CardWithPhones("01632 960441", "");
    PushScreenKey(VK_RETURN);
    DialCard(card);
    EXPECT_EQ(Sent(), "");
}

}  // namespace
