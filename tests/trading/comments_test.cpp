// The invoice comments and delivery methods editors driven as a person
// would: where typed and renamed entries go in their chain, the long
// comments that go on in a text chain, the field's limits, Erase, and the
// refusals to delete an entry that a document names.
#include "data/chains.h"
#include "tests/trading/standinwindow.h"
#include "tests/trading/tradingtest.h"
#include "trading/comments.h"

namespace {

using namespace tradingtest;

// Each constant is the offset of the header word that holds the first entry of a list's chain. The
// word two bytes further on holds the last entry, so comments use 4 and 6 and delivery methods 8
// and 10.
constexpr int16_t kCommentHeader = 4, kDeliveryHeader = 8;

// The helpers read the chain straight from the list entries table, while the tests type and click
// in the windows. A mistake in what a window shows can therefore not hide one in what is stored.
class CommentsTest : public TradingTest {
protected:
    void TearDown() override {
        // A holder is a plain function registered for a window kind. All three kinds are cleared
        // here, whichever of them a test used, so that HoldEntry is not left to answer in a later
        // test.
        for (int16_t kind : {SalesItemEntryWindow, PurchaseItemEntryWindow, RecurringScheduleWindow}) {
            SetListEntryHolder(kind, nullptr);
        }
        TradingTest::TearDown();
    }

    // Any list other than CommentsList gets the delivery header, so the helpers may be called for
    // these two lists only.
    static int16_t Header(int16_t list) { return list == CommentsList ? kCommentHeader : kDeliveryHeader; }
    static std::string Text(int16_t entry) {
        char text[256];
        GetListEntryText(entry, text);
        return text;
    }
    // The chain from its first entry, checking every back link and the
    // header's last entry on the way.
    static std::vector<std::string> Chain(int16_t list) {
        std::vector<std::string> texts;
        int16_t previous = 0;
        // The limit of 100 texts ends the walk when a damaged chain runs in a circle; the test
        // then fails on its expectations instead of hanging.
        for (int16_t e = GetHeaderWord(kListEntriesTable, Header(list)); e != 0 && texts.size() < 100;
             e = WordOf(kListEntriesTable, e, ListEntryAt::kNext)) {
            // For the first entry previous is still 0, so its back link must be 0 too.
            EXPECT_EQ(WordOf(kListEntriesTable, e, ListEntryAt::kPrevious), previous) << "back link of " << Text(e);
            texts.push_back(Text(e));
            previous = e;
        }
        // An empty chain leaves previous at 0, and so requires the header's last entry to be 0 as
        // well.
        EXPECT_EQ(GetHeaderWord(kListEntriesTable, Header(list) + 2), previous) << "the last entry";
        return texts;
    }
    // The selection list, as look-ups and the editor see it.
    static std::vector<std::string> Listed(int16_t list) {
        Pump();
        EnsureListBuilt(list);
        std::vector<std::string> texts;
        for (int16_t e : Entries(list)) texts.push_back(Text(e));
        return texts;
    }
    // Looks up where the text sorts, adds it there and returns its record, found again by its
    // text. The exact flag is ignored, so callers give only texts that the list does not hold yet;
    // with a duplicate, the record returned would be the first of the two.
    static int16_t Add(int16_t list, const char* text) {
        bool exact = false;
        int16_t position = ListEntryPosition(list, text, &exact);
        if (list == CommentsList) AddComment(text, position);
        else AddDeliveryMethod(text, position);
        return EntryNamed(list, text);
    }
    // Compares the whole text and counts the case, so "post" does not find "Post". It returns 0
    // when no entry matches, which the tests use as the sign of a deleted entry.
    static int16_t EntryNamed(int16_t list, const std::string& text) {
        for (int16_t e = GetHeaderWord(kListEntriesTable, Header(list)); e != 0;
             e = WordOf(kListEntriesTable, e, ListEntryAt::kNext)) {
            if (Text(e) == text) return e;
        }
        return 0;
    }
    // Clicks the row that shows the entry.
    static void ClickEntry(int16_t kind, int16_t entry) {
        // Rows are searched by the record they show, from item 1001 up to the first number that
        // has no item. An entry without a row is reported as a failure, and nothing is clicked.
        for (int16_t id = 1001; ItemOf(kind, id) != nullptr; ++id) {
            if (ItemOf(kind, id)->recno == entry) {
                ClickItem(kind, id);
                return;
            }
        }
        ADD_FAILURE() << "no row shows entry " << entry;
    }
    // Reads the edit control and not the record, so it also shows text that has been typed but not
    // yet applied.
    static std::string FieldText(int16_t kind) {
        char text[256];
        GetWindowText(Entry(kind)->editControl, text, sizeof text);
        return text;
    }
    // A label that does not exist gives false just as a hidden one does. The tests therefore
    // expect each label to be visible in one state and hidden in the other.
    static bool LabelVisible(int16_t kind, int16_t id) {
        WindowEntry* e = Entry(kind);
        for (int16_t i = 0; i < e->labelCount; ++i) {
            if (Labels(e)[i].id == id) return (Labels(e)[i].flags & kLabelVisible) != 0;
        }
        return false;
    }
};

// Typing a text with nothing selected adds it where its text sorts; the
// test for a duplicate counts the case.
struct AddCase {
    const char* typed;
    // The whole chain expected after typing into a list that held Carrier and Post.
    std::vector<std::string> chain;
    // Whether message 5 of 'STR#' 20094 must appear; where it is false, that message must not
    // appear.
    bool refused;
    const char* why;
};
// The row "post" ends with three entries, the lower-case text ahead of "Post". The row with blanks
// ends with the two it began with, because the blanks do not count when texts are compared.
const AddCase kAdds[] = {
    {"Express", {"Carrier", "Express", "Post"}, false, "between the two it sorts between"},
    {"Air", {"Air", "Carrier", "Post"}, false, "before the first"},
    {"Van", {"Carrier", "Post", "Van"}, false, "after the last"},
    {"post", {"Carrier", "post", "Post"}, false, "a text that differs only in case is a new entry"},
    {"Post", {"Carrier", "Post"}, true, "the same text is refused"},
    {"  Post  ", {"Carrier", "Post"}, true, "also with blanks around it"},
};

TEST_F(CommentsTest, ATypedDeliveryMethodGoesWhereItsTextSortsInTheChainAndTheList) {
    for (const AddCase& c : kAdds) {
        SCOPED_TRACE(c.why);
        // The alerts seen are kept from row to row. Without this, the refusal of "Post" would
        // still be found when a later row looks for it.
        SeenAlerts().clear();
        // Post goes in first, so adding Carrier must already place an entry in front of the
        // chain's first one.
        Add(DeliveryMethodsList, "Post");
        Add(DeliveryMethodsList, "Carrier");
        Open(DeliveryMethodsWindow);
        ASSERT_EQ(EditedField(DeliveryMethodsWindow), 1);
        TypeField(c.typed);
        EXPECT_EQ(Chain(DeliveryMethodsList), c.chain);
        // The chain and the built list are kept apart, so both are checked for the same order.
        EXPECT_EQ(Listed(DeliveryMethodsList), c.chain);
        EXPECT_EQ(SawMessage(20094, 5), c.refused);
        EXPECT_EQ(EditedField(DeliveryMethodsWindow), 1);
        EXPECT_EQ(FieldText(DeliveryMethodsWindow), "") << "a new entry starts, or the old (empty) text is back";
        CloseProgramWindow(Window(DeliveryMethodsWindow));
        // Chain returns its own copy of the texts, so entries can be deleted while the loop runs
        // over it. The window is closed beforehand, which leaves no field or selection on an entry
        // that goes.
        for (const std::string& text : Chain(DeliveryMethodsList)) DeleteDeliveryMethod(EntryNamed(DeliveryMethodsList, text));
        // Every row counts on an empty chain to start from; one leftover entry would make all the
        // rows after it fail for the wrong reason.
        ASSERT_TRUE(Chain(DeliveryMethodsList).empty());
    }
}

// A selected entry's new text moves it only when it no longer sorts
// between its neighbours.
struct RenameCase {
    const char* typed;
    std::vector<std::string> chain;
    const char* why;
};
// Each row renames Post in the chain Carrier, Post, Van. "Postal" and "Courier" both still sort
// after Carrier and before Van, so the entry keeps its place; "Air" and "Zeppelin" pass a
// neighbour and move to an end.
const RenameCase kRenames[] = {
    {"Air", {"Air", "Carrier", "Van"}, "to the front"},
    {"Postal", {"Carrier", "Postal", "Van"}, "where it was"},
    {"Zeppelin", {"Carrier", "Van", "Zeppelin"}, "to the end"},
    {"Courier", {"Carrier", "Courier", "Van"}, "still between the same two"},
};

TEST_F(CommentsTest, RenamingASelectedEntryKeepsTheChainInTextOrder) {
    for (const RenameCase& c : kRenames) {
        SCOPED_TRACE(c.why);
        Add(DeliveryMethodsList, "Carrier");
        // The record number is kept, because a rename must change this record and not delete it
        // and add another.
        int16_t post = Add(DeliveryMethodsList, "Post");
        Add(DeliveryMethodsList, "Van");
        Open(DeliveryMethodsWindow);
        ClickEntry(DeliveryMethodsWindow, post);
        ASSERT_EQ(SelectedDeliveryMethod, post);
        EXPECT_EQ(FieldText(DeliveryMethodsWindow), "Post");
        // Label 6 shows while an entry is selected and label 4 while none is; the checks after the
        // rename expect them to have changed places.
        EXPECT_TRUE(LabelVisible(DeliveryMethodsWindow, 6));
        EXPECT_FALSE(LabelVisible(DeliveryMethodsWindow, 4));
        TypeField(c.typed);
        EXPECT_EQ(Chain(DeliveryMethodsList), c.chain);
        EXPECT_EQ(Listed(DeliveryMethodsList), c.chain);
        EXPECT_EQ(Text(post), c.typed) << "the same record, renamed";
        EXPECT_EQ(SelectedDeliveryMethod, 0) << "an accepted exit ends the selection";
        EXPECT_TRUE(LabelVisible(DeliveryMethodsWindow, 4));
        EXPECT_FALSE(LabelVisible(DeliveryMethodsWindow, 6));
        CloseProgramWindow(Window(DeliveryMethodsWindow));
        for (const std::string& text : Chain(DeliveryMethodsList)) DeleteDeliveryMethod(EntryNamed(DeliveryMethodsList, text));
    }
}

TEST_F(CommentsTest, LeavingASelectedEntryUnchangedOnlyEndsTheSelection) {
    int16_t carrier = Add(DeliveryMethodsList, "Carrier");
    Open(DeliveryMethodsWindow);
    ClickEntry(DeliveryMethodsWindow, carrier);
    ASSERT_EQ(SelectedDeliveryMethod, carrier);
    // The field holds the text that the entry itself already has. Leaving it must not be taken for
    // a new entry, so one Carrier remains.
    Key(VK_TAB);
    EXPECT_EQ(SelectedDeliveryMethod, 0);
    EXPECT_EQ(Chain(DeliveryMethodsList), std::vector<std::string>{"Carrier"});
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "");
}

TEST_F(CommentsTest, ALongCommentGoesOnInATextChainAndAShorterOneLeavesNone) {
    std::string text;
    // The sentence is 52 characters with its blank, so four of them make 208. Cutting to 199 and
    // adding a full stop gives exactly 200; a plain cut at 200 would have ended in a blank.
    for (int i = 0; text.size() < 200; ++i) text += "Payment within 30 days of the invoice date, please. ";
    text.resize(199);
    text += ".";
    Open(InvoiceCommentsWindow);
    TypeField(text.c_str());
    int16_t entry = EntryNamed(CommentsList, text);
    ASSERT_NE(entry, 0);
    Handle r = GetRecord(kListEntriesTable, entry);
    // The string is read up to its closing zero, so this also checks that a zero follows the 59
    // characters in the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + ListEntryAt::kText)), text.substr(0, 59));
    // The number of the first piece is copied out while the record is held, because r is not to be
    // used after ReleaseRecord.
    int16_t rest = GetInt16LE(r + ListEntryAt::kContinuation);
    ReleaseRecord(kListEntriesTable, entry);
    ASSERT_NE(rest, 0);
    char more[256];
    ReadChainText2(rest, more);
    EXPECT_EQ(std::string(more), text.substr(59)) << "the other 141 characters";
    EXPECT_EQ(Text(entry), text);

    // ClickEntry needs a row that already shows the new entry, so waiting messages are handled
    // first.
    Pump();
    ClickEntry(InvoiceCommentsWindow, entry);
    EXPECT_EQ(FieldText(InvoiceCommentsWindow), text) << "the whole text is edited";
    TypeField("Thank you for your custom; see you soon.");
    EXPECT_EQ(Text(entry), "Thank you for your custom; see you soon.");
    // The new text has 40 characters and fits in the 59 of the record, so no continuation may
    // remain.
    EXPECT_EQ(WordOf(kListEntriesTable, entry, ListEntryAt::kContinuation), 0);
    // Nothing else in this test puts text in that table, so a count of 0 proves that every piece
    // of the long comment was freed.
    EXPECT_EQ(Tables[kTextTable].usedCount, 0) << "the old pieces are deleted";
    const char* why = nullptr;
    EXPECT_TRUE(TablesAreValid(&why)) << (why ? why : "");
}

TEST_F(CommentsTest, ADeliveryMethodIsAtMostTwentyCharactersTypedOrHandedOn) {
    Open(DeliveryMethodsWindow);
    TypeField("Overnight courier, signed for");
    // The cut falls after the twentieth character, blanks and comma included: "Overnight courier,
    // " is 19 and the "s" makes 20.
    EXPECT_EQ(Chain(DeliveryMethodsList), std::vector<std::string>{"Overnight courier, s"});

    // A look-up hands on what was typed in an entry window.
    CopyString("Two-man delivery with installation", SelectFilterText);
    // Record 0 stands for no entry, so the window takes the handed-on text as the start of a new
    // one.
    Show(DeliveryMethodsWindow, 0);
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "Two-man delivery wit");
    EXPECT_EQ(SelectFilterText[0], 0) << "the text is used once";
    EXPECT_NE(Entry(DeliveryMethodsWindow)->windowFlags & kWindowShownByQueue, 0);
    // The text handed on is treated like typed text: leaving the field is enough to add it.
    Key(VK_TAB);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(Chain(DeliveryMethodsList), (std::vector<std::string>{"Overnight courier, s", "Two-man delivery wit"}));
}

TEST_F(CommentsTest, AnotherWindowShowingAnEntryFirstAppliesWhatWasTypedThenSelectsIt) {
    int16_t carrier = Add(DeliveryMethodsList, "Carrier");
    Show(DeliveryMethodsWindow, carrier);
    EXPECT_EQ(SelectedDeliveryMethod, carrier);
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "Carrier");
    EXPECT_TRUE(LabelVisible(DeliveryMethodsWindow, 6));

    // TypeField also leaves the field, so the rename is applied and the selection ends. Type stays
    // in the field, so "Van" is still waiting when the window is told to show the entry.
    TypeField("Carrier Express");
    Type("Van");
    Show(DeliveryMethodsWindow, carrier);
    // Were the entry selected first, "Van" would become its new text and the chain would hold one
    // entry instead of two.
    EXPECT_EQ(Chain(DeliveryMethodsList), (std::vector<std::string>{"Carrier Express", "Van"}))
        << "the typed name is kept before the window turns to the entry";
    EXPECT_EQ(SelectedDeliveryMethod, carrier);
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "Carrier Express");
}

TEST_F(CommentsTest, EraseDeletesTheSelectedEntryAndOtherwiseOnlyDropsWhatWasTyped) {
    int16_t carrier = Add(DeliveryMethodsList, "Carrier");
    Open(DeliveryMethodsWindow);
    // With nothing selected the typed text belongs to no record, so Erase may only empty the
    // field; Carrier has to stay.
    Type("Courier");
    EraseCommand();
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "");
    EXPECT_EQ(Chain(DeliveryMethodsList), std::vector<std::string>{"Carrier"});

    ClickEntry(DeliveryMethodsWindow, carrier);
    EraseCommand();
    EXPECT_TRUE(Chain(DeliveryMethodsList).empty());
    EXPECT_EQ(SelectedDeliveryMethod, 0);
    EXPECT_EQ(EditedField(DeliveryMethodsWindow), 1);
    EXPECT_EQ(FieldText(DeliveryMethodsWindow), "");
}

// OK applies what was typed before the window closes; a text the field
// refuses keeps the window open on it.
struct OkCase {
    const char* typed;
    bool closes;
    std::vector<std::string> chain;
    const char* why;
};
// Both rows start from Carrier alone. The refused row also expects message 5, so a window that
// stayed open for another reason would not pass.
const OkCase kOkPresses[] = {
    {"Courier", true, {"Carrier", "Courier"}, "a new method is added, then the window closes"},
    {"Carrier", false, {"Carrier"}, "a duplicate is refused and the window stays"},
};

TEST_F(CommentsTest, OkAppliesWhatWasTypedBeforeTheWindowCloses) {
    for (const OkCase& c : kOkPresses) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        Add(DeliveryMethodsList, "Carrier");
        Open(DeliveryMethodsWindow);
        // Type leaves the text in the field, so the click on OK is what has to apply it.
        Type(c.typed);
        ClickButton(DeliveryMethodsWindow, 1);
        EXPECT_EQ(Window(DeliveryMethodsWindow) == 0, c.closes);
        EXPECT_EQ(Chain(DeliveryMethodsList), c.chain);
        EXPECT_EQ(SawMessage(20094, 5), !c.closes);
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        for (const std::string& text : Chain(DeliveryMethodsList)) DeleteDeliveryMethod(EntryNamed(DeliveryMethodsList, text));
    }
}

// The entry may not go while anything names it: recorded documents and
// templates (its use count), and an unrecorded document or template in
// an open window. A holder that names another entry, or whose window is
// closed, does not stop it.
struct HolderCase {
    int16_t useCount;
    int16_t holderKind;  // 0 none
    bool namesIt;
    bool windowOpen;
    int16_t message;     // of 'STR#' 20094; 0 none
    const char* why;
};
// The use count gives message 1 and an entry in an open window message 2. The last two rows each
// miss one condition: the sale is open but names Van, and the purchase names Carrier but has no
// window.
const HolderCase kDeletions[] = {
    {0, 0, false, false, 0, "nothing names it"},
    {2, 0, false, false, 1, "recorded documents name it"},
    {0, SalesItemEntryWindow, true, true, 2, "the sale being entered names it"},
    {0, PurchaseItemEntryWindow, true, true, 2, "the purchase being entered names it"},
    {0, RecurringScheduleWindow, true, true, 2, "the template being memorised names it"},
    {0, SalesItemEntryWindow, false, true, 0, "the sale names another method"},
    {0, PurchaseItemEntryWindow, true, false, 0, "the purchase window is closed"},
};

// The holder is registered as a plain function and can carry no data, so the test passes it the
// entry through this variable.
int16_t gHeldEntry = 0;
// The first member stays 0 and only the second names an entry, the delivery method under test or
// the other one.
bool HoldEntry(HeldListEntries* held) {
    *held = HeldListEntries{0, gHeldEntry};
    return true;
}

TEST_F(CommentsTest, AnEntryThatADocumentNamesIsNotDeleted) {
    for (const HolderCase& c : kDeletions) {
        SCOPED_TRACE(c.why);
        SeenAlerts().clear();
        int16_t carrier = Add(DeliveryMethodsList, "Carrier");
        int16_t other = Add(DeliveryMethodsList, "Van");
        // The count is written straight into the record, which stands in for documents without
        // posting any.
        SetWord(kListEntriesTable, carrier, ListEntryAt::kUseCount, c.useCount);
        if (c.holderKind != 0) {
            gHeldEntry = c.namesIt ? carrier : other;
            SetListEntryHolder(c.holderKind, HoldEntry);
            // The holder is registered in either case, so the row without an open window shows
            // that the window counts and not the registration.
            if (c.windowOpen) standin::OpenStandInWindow(c.holderKind);
        }
        Open(DeliveryMethodsWindow);
        ClickEntry(DeliveryMethodsWindow, carrier);
        TypeField("");  // an empty text deletes the selected entry
        bool deleted = c.message == 0;
        EXPECT_EQ(EntryNamed(DeliveryMethodsList, "Carrier") != 0, !deleted);
        if (!deleted) {
            EXPECT_TRUE(SawMessage(20094, c.message));
            EXPECT_EQ(FieldText(DeliveryMethodsWindow), "Carrier") << "the old text comes back";
            EXPECT_EQ(SelectedDeliveryMethod, carrier);
        }
        while (WindowCount > 0) CloseProgramWindow(WindowTable[WindowCount - 1].window);
        SetListEntryHolder(c.holderKind, nullptr);
        for (const std::string& text : Chain(DeliveryMethodsList)) {
            int16_t e = EntryNamed(DeliveryMethodsList, text);
            // The test set this count itself and no document will give it back, so it is cleared
            // before the entry is deleted.
            SetWord(kListEntriesTable, e, ListEntryAt::kUseCount, 0);
            DeleteDeliveryMethod(e);
        }
    }
}

TEST_F(CommentsTest, ChangingTheTextOfAUsedEntryAsksFirst) {
    int16_t entry = Add(CommentsList, "Thank you for your order.");
    SetWord(kListEntriesTable, entry, ListEntryAt::kUseCount, 3);
    Open(InvoiceCommentsWindow);
    ClickEntry(InvoiceCommentsWindow, entry);
    // Answers are prepared before the typing, since the question comes up while the field is being
    // left.
    Answers().assign({2});  // Cancel
    TypeField("Thank you for your business.");
    EXPECT_TRUE(SawMessage(20093, 6));
    EXPECT_EQ(Text(entry), "Thank you for your order.");
    EXPECT_EQ(FieldText(InvoiceCommentsWindow), "Thank you for your order.");
    // Cancel keeps the entry selected with its old text, so the next TypeField changes the same
    // entry and needs no new click.
    EXPECT_EQ(SelectedComment, entry);
    Answers().assign({1});
    TypeField("Thank you for your business.");
    EXPECT_EQ(Text(entry), "Thank you for your business.");
    EXPECT_EQ(WordOf(kListEntriesTable, entry, ListEntryAt::kUseCount), 3) << "documents still name it";
}

TEST_F(CommentsTest, PicturesOfBothEditorsWithEntries) {
    // The third text is 83 characters long, so the picture also covers a comment whose last 24 lie
    // in a text chain.
    for (const char* text : {"Thank you for your order.", "Goods remain our property until paid for in full.",
                             "Payment within 30 days of the invoice date, please. Cheques payable to the company.",
                             "E. & O. E.", "Please quote the invoice number with your remittance."}) {
        Add(CommentsList, text);
    }
    for (const char* text : {"Royal Mail 1st Class", "Courier", "Collected", "Own van", "Pallet, next day"}) {
        Add(DeliveryMethodsList, text);
    }
    Open(InvoiceCommentsWindow);
    ClickEntry(InvoiceCommentsWindow, EntryNamed(CommentsList, "Goods remain our property until paid for in full."));
    ExpectPicture(InvoiceCommentsWindow, "invoice-comments.png");
    CloseProgramWindow(Window(InvoiceCommentsWindow));
    Open(DeliveryMethodsWindow);
    // This picture has a new text typed and no entry selected, the other one a selected comment,
    // so between them both states of an editor are drawn.
    Type("Parcel locker");
    ExpectPicture(DeliveryMethodsWindow, "delivery-methods.png");
}

}  // namespace
