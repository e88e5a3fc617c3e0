// Card File Entry driven as a person would: typing a new card's name and
// its fields, a name that other cards begin with, the name choice, Erase,
// and the picture of a filled-in card.
#include "data/chains.h"
#include "tests/trading/tradingtest.h"

namespace {

using namespace tradingtest;

// Leaving a field, by Tab or by a click on another one, is what stores its text, so the tests
// type, leave and then read the card's record.
class CardEntryTest : public TradingTest {
protected:
    HWND OpenEntry() {
        HWND window = Open(CardFileEntryWindow);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_NE(window, 0);
        return window;
    }
    static std::string Chain18(int16_t card, int offset) {
        char text[256];
        // The card's word holds the number of the first record of the text, not the text itself;
        // the whole text has to fit the 256 bytes here.
        ReadChainText18(CardWord(card, offset), text);
        return text;
    }
};

TEST_F(CardEntryTest, TypingANewNameMakesTheCardAndEachFieldIsStoredOnLeaving) {
    OpenEntry();
    EXPECT_EQ(EditedField(CardFileEntryWindow), 2) << "a new card starts in the company name";
    Type("Ashdown Farm Shop");
    // Leaving the name field makes the card, so the other fields have a record to go to from here
    // on.
    Key(VK_TAB);
    ASSERT_NE(CurrentCard, 0);
    int16_t card = CurrentCard;
    EXPECT_EQ(CardTypeOf(card), kCustomerCard);
    EXPECT_EQ(EditedField(CardFileEntryWindow), 5) << "the address comes next";
    Type("Ashdown Lane\rForest Row\rEast Sussex");
    ClickItem(CardFileEntryWindow, 6);
    // Each typed return is stored as a carriage return and line feed.
    EXPECT_EQ(Chain18(card, CardAt::kAddress), "Ashdown Lane\r\nForest Row\r\nEast Sussex");
    Type("RH18 5JY");
    Key(VK_TAB);
    EXPECT_EQ(CardText(card, CardAt::kAddressCode, 12), "RH18 5JY");
    ClickItem(CardFileEntryWindow, 9);
    Type("01342 822 190");
    Key(VK_TAB);
    EXPECT_EQ(CardText(card, CardAt::kPhone, 22), "01342 822 190");
    ClickItem(CardFileEntryWindow, 12);
    Type("WLA");
    Key(VK_TAB);
    Handle r = GetRecord(kCardsTable, card);
    uint32_t set = uint32_t(GetInt32LE(r + CardAt::kIdentifiers));
    ReleaseRecord(kCardsTable, card);
    // Each letter sets the bit of its place in the alphabet, counted from A = 0, so L is 11 and W
    // is 22, and typing WLA or ALW gives the same set.
    EXPECT_EQ(set, (1u << 0) | (1u << 11) | (1u << 22)) << "A, L and W";
    ExpectCardChainsValid();
    EXPECT_EQ(ChainNames(1), (std::vector<std::string>{"Ashdown Farm Shop"}));
}

TEST_F(CardEntryTest, ANameThatCardsBeginWithOpensSelectFromListInsteadOfMakingACard) {
    int16_t garage = CreateCard(kCustomerCard, false, "Abbey Road Garage");
    OpenEntry();
    // The lower-case abbey still finds Abbey Road Garage, so the search for the beginning ignores
    // case; the one used record at the end shows that no second card was made.
    Type("abbey");
    Key(VK_TAB);
    EXPECT_EQ(CurrentCard, 0) << "no card is made";
    EXPECT_GE(FindWindowKind(SelectFromListWindow), 0);
    EXPECT_EQ(SelectedRecord, garage);
    ClickButton(SelectFromListWindow, 1);
    EXPECT_EQ(CurrentCard, garage) << "the card chosen is shown";
    EXPECT_EQ(Tables[kCardsTable].usedCount, 1);
}

TEST_F(CardEntryTest, AnEmptyNameIsLeftQuietlyByArrowsAndOpensTheListByTab) {
    OpenEntry();
    Key(VK_DOWN);
    // FindWindowKind gives a negative number when no such window is open.
    EXPECT_LT(FindWindowKind(SelectFromListWindow), 0);
    Key(VK_TAB);
    EXPECT_GE(FindWindowKind(SelectFromListWindow), 0);
    EXPECT_EQ(CurrentCard, 0);
}

TEST_F(CardEntryTest, AnExistingCardKeepsItsNameWhenTheFieldIsEmptied) {
    int16_t card = CreateCard(kSupplierCard, false, "Brown's Hardware");
    Show(CardFileEntryWindow, card);
    ASSERT_EQ(CurrentCard, card);
    TypeField("");
    EXPECT_TRUE(SawMessage(kCardMessages, 9));
    EXPECT_EQ(CardText(card, CardAt::kName, 32), "Brown's Hardware");
    TypeField("Browns Hardware Ltd");
    EXPECT_EQ(CardText(card, CardAt::kName, 32), "Browns Hardware Ltd");
    ExpectCardChainsValid();
}

TEST_F(CardEntryTest, TheIndividualChoiceMovesTheNameBeforeAndAfterTheCardExists) {
    OpenEntry();
    // No card exists yet, so the choice is kept in EntryIndividualName until the name is typed and
    // the card made from it.
    ClickButton(CardFileEntryWindow, 5);
    EXPECT_EQ(EntryIndividualName, 1);
    EXPECT_EQ(EditedField(CardFileEntryWindow), 3) << "the last name is typed for an individual";
    Type("Okonkwo");
    Key(VK_TAB);
    ASSERT_NE(CurrentCard, 0);
    EXPECT_TRUE(CardIsIndividual(CurrentCard));
    EXPECT_EQ(EditedField(CardFileEntryWindow), 4) << "then the first name";
    Type("Adaeze");
    Key(VK_TAB);
    EXPECT_EQ(Name(CurrentCard), "Okonkwo, Adaeze");
    ClickButton(CardFileEntryWindow, 4);
    EXPECT_FALSE(CardIsIndividual(CurrentCard));
    // Back to a company name, the last name becomes the name and the first name, Adaeze, is not
    // carried into it.
    EXPECT_EQ(CardText(CurrentCard, CardAt::kName, 32), "Okonkwo");
    ExpectCardChainsValid();
}

TEST_F(CardEntryTest, EraseDeletesACardThatNothingNamesAndRefusesOneWithTransactions) {
    int16_t busy = CreateCard(kSupplierCard, false, "Aston Motors");
    // Any number but 0 would do here; a first journal line in this word says that the card has
    // transactions.
    SetWord(kCardsTable, busy, CardAt::kFirstJournalLine, 7);
    Show(CardFileEntryWindow, busy);
    EraseCommand();
    EXPECT_TRUE(SawMessage(kCardMessages, 13));
    EXPECT_EQ(CurrentCard, busy) << "the card stays shown";
    EXPECT_EQ(CardTypeOf(busy), kSupplierCard);

    int16_t idle = CreateCard(kSupplierCard, false, "Albion Print Works");
    Show(CardFileEntryWindow, idle);
    EraseCommand();
    EXPECT_LT(CardTypeOf(idle), 0);
    EXPECT_EQ(CurrentCard, 0) << "a new card of the same type follows";
    EXPECT_EQ(EntryCardType, kSupplierCard);
    ExpectCardChainsValid();
}

TEST_F(CardEntryTest, ASupplierHasNoHistoryButtonAndAnEmployeeNoTermsOrBalance) {
    int16_t supplier = CreateCard(kSupplierCard, false, "Bramley Orchards");
    HWND window = Show(CardFileEntryWindow, supplier);
    // The handle taken here is used for the employee too, as the second Show puts that card into
    // the window already open.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 6)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 3)));
    EXPECT_TRUE(ItemActive(CardFileEntryWindow, 16));
    int16_t employee = CreateCard(kEmployeeCard, true, "Patel");
    Show(CardFileEntryWindow, employee);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, 6)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, 3)));
    EXPECT_FALSE(ItemActive(CardFileEntryWindow, 16));
}

TEST_F(CardEntryTest, AFilledInCardLooksRight) {
    int16_t card = CreateCard(kCustomerCard, false, "Blackwell & Hart Solicitors");
    // The texts are written to their own tables first, since the card's record takes the numbers
    // of their first records.
    int16_t address = WriteChainText18(kCardsTable, card, 0, "Chancery House\r\n53 High Holborn\r\nLondon");
    int16_t second = WriteChainText18(kCardsTable, card, 0, "Post Room\r\n2 Furnival Street\r\nLondon");
    int16_t notes = WriteChainText2(kCardsTable, card, 0, "Invoices to the accounts department, quoting the matter number.");
    ChangeRecord(kCardsTable, card, [&](uint8_t* r) {
        PutWord(r + CardAt::kAddress, address);
        PutWord(r + CardAt::kSecondAddress, second);
        PutWord(r + CardAt::kNotes, notes);
        PutText(r + CardAt::kAddressCode, "WC1V 6RL");
        PutText(r + CardAt::kSecondAddressCode, "EC4A 1JS");
        PutText(r + CardAt::kPhone, "020 7946 0321");
        // The phone numbers are fields of 22 bytes in a row, at 0, 22 and 44 from kPhone.
        PutText(r + CardAt::kPhone + 22, "020 7946 0322");
        PutText(r + CardAt::kPhone + 44, "07700 900 145");
        PutText(r + CardAt::kShortText, "Mrs J. Hart");
        PutText(r + CardAt::kLongText, "Matter ref. BH/2291");
        // Bits 11 and 15 are the letters L and P.
        PutInt32LE(r + CardAt::kIdentifiers, (1 << 11) | (1 << 15));
        PutDoubleLE(r + CardAt::kBalance, 9650.35);
    });
    Show(CardFileEntryWindow, card);
    // The edit field is put away so that the picture shows the card alone.
    HideEditField();
    ExpectPicture(CardFileEntryWindow, "card-file-entry.png");
}

}  // namespace
