/*
 * Types one entry into window 22 step by step and prints the edited field, the entry lines and the
 * alerts after each step; it asserts nothing, so its result is the printed trace.
 */
#include "tests/ledger/chequebooktest.h"
namespace chequebooktest {
namespace {
class DebugTest : public ChequebookTest { public: using ChequebookTest::EditedField; using ChequebookTest::Entry; };
#define Dump(w) DumpIt(this, w)
// The object passed in serves only to deduce T, through which the helpers that DebugTest makes
// public are called as statics. An edit mode of -1 means the window has no entry.
template <class T> void DumpIt(T*, const char* what) {
    CashWindow& w = CashWindows[0];
    printf("%s: edited %d editMode %d row %d col %d count %d alerts %zu\n", what, T::EditedField(22), T::Entry(22) ? T::Entry(22)->editMode : -1, w.currentRow, w.cellColumn, w.count, SeenAlerts().size());
    for (int i = 0; i < w.count; ++i) { PostingLine& p = EntryLines(w)[i]; printf("  line %d acc %d dr %.2f cr %.2f vat %d\n", i, p.account, p.debit, p.credit, p.vatCode); }
    for (auto& a : SeenAlerts()) printf("  alert %d %s\n", a.id, a.text.c_str());
}
TEST_F(DebugTest, Steps) {
    Open(22); Dump("open");
    { WindowEntry* e = Entry(22); for (int i = 0; i < e->displayItemCount; ++i) printf("item %d list %d\n", DisplayItems(e)[i].id, DisplayItems(e)[i].listId); }
    Key(VK_TAB); Dump("tab");
    TypeField("333.75"); Dump("amount");
    TypeField("Timber"); Dump("payee");
    Key(VK_TAB); Dump("addr");
    TypeField("Timber and fixings"); Dump("memo");
    TypeField("Rent"); Dump("acc");
    TypeField("100"); Dump("amt");
}
}}
