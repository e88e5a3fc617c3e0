// Finding a typed name in a list: the binary search over a list in name
// order, the run of names that begin with the text, case and accents of
// Windows-1252, numbers padded as sale numbers are kept, and lists that
// are not in name order.
#include "tests/app/listfixture.h"

#include "app/namesearch.h"

namespace {

using namespace listfixture;

// Each test first makes its records and chains them, then searches through Find. The fixture sorts
// nothing itself, so the order in which a test passes names or documents is the order it links
// them in.
class NameSearchTest : public ListFileTest {
protected:
    // Customers in name order, as the card module links them.
    void MakeCustomers(const std::vector<const char*>& names) {
        // Names must be passed in collation order already, because a binary search over a chain in
        // another order could miss a match. The record numbers are collected first, since
        // LinkCards takes the whole chain at once.
        std::vector<int16_t> cards;
        for (const char* n : names) cards.push_back(MakeCard(0, n));
        LinkCards(cards);
    }
    struct Found {
        int16_t index, count, exact;
    };
    // The index goes both ways: from is where the scan starts, with -1 for an ordinary search, and
    // the same variable comes back as the place found. Count and exact start at -7, which no case
    // expects, so a result that was never written fails the comparison.
    static Found Find(const char* text, int16_t kind = CustomersList, int16_t from = -1) {
        Found f{from, -7, -7};
        FindInList(false, text, kind, &f.index, &f.count, &f.exact);
        return f;
    }
};

TEST_F(NameSearchTest, TheSearchFindsTheFirstOfTheNamesThatBeginWithTheText) {
    MakeCustomers({"AA", "ABC", "ABD", "B"});
    BuildList(CustomersList);
    // AB sorts after AA and before ABC, so the answer is index 1, the first name that begins with
    // it. Find then counts the run from there: ABC and ABD make 2, and neither equals AB, so exact
    // is 0.
    EXPECT_EQ(SearchListByName(CustomersList, false, "AB"), 1);
    Found ab = Find("AB");
    EXPECT_EQ(ab.index, 1);
    EXPECT_EQ(ab.count, 2);
    EXPECT_EQ(ab.exact, 0);
    Found abc = Find("ABC");
    EXPECT_EQ(abc.index, 1);
    EXPECT_EQ(abc.count, 1);
    EXPECT_EQ(abc.exact, 1);
}

// Tricky names, all customers of one file (in the collation's order).
const char* const kTrickyNames[] = {
    "Abbot Ltd",    "Abbot Ltd, Bath", "abbott & sons", "Abel \xC6thelred", "Ab\xE9l Motors", "Cafe Nero",
    "Caf\xE9 Rouge", "Co op",          "Co-op",         "Coop Stores",      "\xD8stergaard",  "Smith",
    "smithers",     "Stra\xDF" "e Ltd", "Zebra",
};

// One search over kTrickyNames. A null first means that the text sorts after all the names, so the
// index must equal the list's count, here 15.
struct SearchCase {
    const char* text;
    int16_t count;
    int16_t exact;
    const char* first;  // the first match, or where the text would stand
    const char* why;
};
const SearchCase kSearches[] = {
    {"abbot", 3, 0, "Abbot Ltd", "case does not matter; the two Abbots and abbott"},
    {"ABBOT LTD", 2, 1, "Abbot Ltd", "an exact match among a longer one"},
    {"abbott", 1, 0, "abbott & sons", "one match"},
    {"abel", 2, 0, "Abel \xC6thelred", "the accent of Abél does not matter"},
    {"ab\xC9l", 2, 0, "Abel \xC6thelred", "nor an accent typed"},
    {"abel ae", 1, 0, "Abel \xC6thelred", "Æ begins with AE"},
    {"cafe", 2, 0, "Cafe Nero", "Café Rouge begins with cafe"},
    {"caf\xE9 r", 1, 0, "Caf\xE9 Rouge", "the space counts"},
    {"co op", 1, 1, "Co op", "a space is not a hyphen"},
    {"co", 3, 0, "Co op", "the three Co names"},
    {"ost", 1, 0, "\xD8stergaard", "Ø begins with O"},
    {"strasse", 1, 0, "Stra\xDF" "e Ltd", "ß is SS"},
    {"smith", 2, 1, "Smith", "the first and the last of a run"},
    {"zebra", 1, 1, "Zebra", "the last name"},
    {"aa", 0, 0, "Abbot Ltd", "before every name"},
    {"zz", 0, 0, nullptr, "after every name: the end of the list"},
    {"", 0, 0, "Abbot Ltd", "an empty text matches nothing"},
};

TEST_F(NameSearchTest, TrickyNamesAreFoundByTheFirstPassOfTheCollation) {
    MakeCustomers(std::vector<const char*>(std::begin(kTrickyNames), std::end(kTrickyNames)));
    BuildList(CustomersList);
    // This stops the test when the list is short, since the loop below reads it by index up to the
    // number of names.
    ASSERT_EQ(ListRecordCount(CustomersList), int16_t(std::size(kTrickyNames)));
    for (size_t i = 0; i < std::size(kTrickyNames); ++i) {
        EXPECT_EQ(ListRecord(CustomersList, int16_t(i)), R(kTrickyNames[i])) << "the chain is in name order";
    }
    for (const SearchCase& c : kSearches) {
        SCOPED_TRACE(c.why);
        Found f = Find(c.text);
        EXPECT_EQ(f.count, c.count);
        EXPECT_EQ(f.exact, c.exact);
        if (c.first != nullptr) {
            // The place is checked even when nothing matches: "aa" has a count of 0 but still
            // gives index 0, where Abbot Ltd stands.
            EXPECT_EQ(ListRecord(CustomersList, f.index), R(c.first));
        } else {
            EXPECT_EQ(f.index, ListRecordCount(CustomersList));
        }
    }
}

TEST_F(NameSearchTest, AScanGoesOnFromAGivenIndex) {
    MakeCustomers({"Brown", "Brown & Co", "Browne", "Bruce"});
    Found first = Find("brown");
    EXPECT_EQ(first.count, 3);
    // Indexes 0 to 2 match brown. Starting at 2 skips the first two, so the count covers what is
    // left of the run, not the whole of it.
    Found on = Find("brown", CustomersList, 2);
    EXPECT_EQ(on.index, 2);
    EXPECT_EQ(on.count, 1) << "Browne only, from index 2";
    Found past = Find("brown", CustomersList, 9);
    EXPECT_EQ(past.index, 4) << "at or beyond the end: the list's count";
    EXPECT_EQ(past.count, 0);
}

TEST_F(NameSearchTest, SaleNumbersArePaddedBeforeTheyAreCompared) {
    int16_t a = MakeDocument(0, "00000042", 0, 1, 0);
    int16_t b = MakeDocument(0, "00000420", 0, 1, 0);
    int16_t c = MakeDocument(0, "INV-7", 0, 1, 0);
    LinkDocuments(0, 4, {a, b, c});
    // The typed 42 has to become 00000042 before it is compared. Unpadded it would begin none of
    // the three numbers, and padded it no longer resembles 00000420.
    Found typed = Find("42", SalesList);
    EXPECT_EQ(typed.count, 1);
    EXPECT_EQ(typed.exact, 1);
    EXPECT_EQ(ListRecord(SalesList, typed.index), a);
    // Text with letters is compared as typed, without zeros in front, and case is still ignored,
    // so inv finds INV-7.
    Found prefix = Find("inv", SalesList);
    EXPECT_EQ(prefix.count, 1);
    EXPECT_EQ(ListRecord(SalesList, prefix.index), c);
}

// The posting accounts are in tree order, not name order: a search there
// scans the list, so it finds a name wherever it stands.
TEST_F(NameSearchTest, AListOutOfNameOrderIsScannedFromTheStart) {
    MakeChart({
        {"Balance Sheet", 0, 0, kHeader},
        {"Assets", 1, 0, kHeader},
        {"Zurich Bank", 2, 0, kPostable | kBank},
        {"Barclays", 2, 0, kPostable | kBank},
        {"Zurich Deposit", 2, 0, kPostable | kBank},
    });
    // Barclays stands between the two Zurich accounts. A count of 2 shows that the scan goes on
    // past a name that does not match, where a run in name order would end.
    Found z = Find("zurich", PostingAccountsList);
    EXPECT_EQ(z.count, 2);
    EXPECT_EQ(ListRecord(PostingAccountsList, z.index), R("Zurich Bank"));
    Found b = Find("barc", PostingAccountsList);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(ListRecord(PostingAccountsList, b.index), R("Barclays"));
    Found none = Find("lloyds", PostingAccountsList);
    EXPECT_EQ(none.count, 0);
}

TEST_F(NameSearchTest, ACaseSensitiveSearchComparesTheBytes) {
    MakeCustomers({"ACME", "Acme Ltd", "acme"});
    int16_t index = -1, count = 0, exact = 0;
    // With the first argument true, only Acme Ltd begins with the bytes of Acme. Ignoring case,
    // all three names would match.
    FindInList(true, "Acme", CustomersList, &index, &count, &exact);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ListRecord(CustomersList, index), R("Acme Ltd"));
}

TEST_F(NameSearchTest, TheSearchBuildsTheListAndLeavesItsMarkAlone) {
    MakeCustomers({"Smith"});
    ASSERT_FALSE(ListIsBuilt(CustomersList));
    // No BuildList comes before this call, so the search itself has to build the list. ListInUse
    // must still be 0 afterwards: a search does not keep hold of the list.
    Find("smith");
    EXPECT_TRUE(ListIsBuilt(CustomersList));
    EXPECT_EQ(ListInUse[CustomersList], 0);
}

}  // namespace
