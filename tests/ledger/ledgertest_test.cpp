// The ledger's window fixture starts on sound books, with the ledger's
// window kinds installed beside the framework's.
#include "tests/ledger/ledgertest.h"

namespace ledgertest {
namespace {

class LedgerFixtureTest : public LedgerWindowTest {};

TEST_F(LedgerFixtureTest, TheListFixturesFileIsSoundBooks) { ExpectBooksSound(); }

}  // namespace
}  // namespace ledgertest
