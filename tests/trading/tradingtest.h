// tradingtest.h -- the fixture of the card and item tests: the window
// fixture with the card and item windows installed, helpers that read
// cards and check their chains with the engine's invariants, and the
// checker of the books over the open file.
#pragma once

#include <string>
#include <vector>

#include "tests/app/windowtest.h"
#include "tests/ledger/bookscheck.h"
#include "trading/cards.h"
#include "trading/items.h"
#include "trading/store.h"
#include "trading/trading.h"

namespace tradingtest {

using namespace windowtest;

class TradingTest : public WindowTest {
protected:
    void ResetLayers() override { ResetTradingForTest(); }
    void InstallModules() override { InstallTradingModules(); }

    // --- the data file --------------------------------------------------------------------

    static std::string CardText(int16_t card, int offset, int room) {
        Handle r = GetRecord(kCardsTable, card);
        std::string text(reinterpret_cast<const char*>(r + offset), strnlen(reinterpret_cast<const char*>(r + offset), size_t(room)));
        ReleaseRecord(kCardsTable, card);
        return text;
    }
    static int16_t CardWord(int16_t card, int offset) { return WordOf(kCardsTable, card, offset); }
    static double CardDouble(int16_t card, int offset) {
        Handle r = GetRecord(kCardsTable, card);
        double v = GetDoubleLE(r + offset);
        ReleaseRecord(kCardsTable, card);
        return v;
    }
    static void SetCardDouble(int16_t card, int offset, double v) {
        ChangeRecord(kCardsTable, card, [&](uint8_t* r) { PutDoubleLE(r + offset, v); });
    }
    static std::string Name(int16_t card) {
        char text[256];
        GetCardName(card, text);
        return text;
    }
    // The cards of chain index `chain` in chain order, by name.
    static std::vector<std::string> ChainNames(int16_t chain) {
        std::vector<std::string> names;
        int link = chain == 0 ? CardAt::kAllNext : CardAt::kTypeNext;
        for (int16_t c = GetHeaderWord(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain); c != 0 && names.size() < 1000;
             c = CardWord(c, link)) {
            names.push_back(Name(c));
        }
        return names;
    }
    // Every chain: links both ways, the header's ends, name order, and
    // each card in the chain of its type; then the engine's invariants.
    static void ExpectCardChainsValid() {
        for (int16_t chain = 0; chain < CardsHeader::kChains; ++chain) {
            SCOPED_TRACE("chain " + std::to_string(chain));
            int link = chain == 0 ? CardAt::kAllNext : CardAt::kTypeNext;
            int16_t previous = 0;
            std::string previousName;
            int16_t c = GetHeaderWord(kCardsTable, CardsHeader::kFirstOfChain + 2 * chain);
            for (int n = 0; c != 0 && n < 1000; ++n) {
                EXPECT_EQ(CardWord(c, link + 2), previous) << "back link of " << Name(c);
                if (chain != 0) {
                    EXPECT_EQ(CardWord(c, 0), 15 + chain - 1) << Name(c) << " in the chain of its type";
                }
                EXPECT_LE(lstrcmp(previousName.c_str(), Name(c).c_str()), 0) << "name order at " << Name(c);
                previousName = Name(c);
                previous = c;
                c = CardWord(c, link);
            }
            EXPECT_EQ(GetHeaderWord(kCardsTable, CardsHeader::kLastOfChain + 2 * chain), previous) << "last card";
        }
        const char* why = nullptr;
        EXPECT_TRUE(TablesAreValid(&why)) << (why ? why : "");
    }

    // The checker of the books over the file and the shadow; a test that
    // moves figures without a journal line (an opening amount typed in a
    // window) says so in the shadow first.
    void ExpectBooksSound() { bookscheck::ExpectBooksSound(&shadow); }

    BooksShadow shadow;
};

}  // namespace tradingtest
