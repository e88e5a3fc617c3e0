// recapped.h -- what the recap buffer holds, read without the ledger's
// recap header (whose AddRecapLines would clash with the trading layer's
// hook of that name in a test that records sales).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

struct RecappedLine {
    int16_t account;
    double debit, credit;
    bool operator==(const RecappedLine&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const RecappedLine& l) {
    return out << "{account " << l.account << ", debit " << l.debit << ", credit " << l.credit << "}";
}

// The posting lines of the recap buffer, in order (headers and
// separators left out); empty while no recap is open.
std::vector<RecappedLine> RecappedPostingLines();
