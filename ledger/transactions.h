// transactions.h -- reading a posted transaction back into the form that
// posting takes, deleting it with every amount backed out, removing it
// without (a purge), giving its lines a new reference, and posting every
// line again when the financial year changes.
//
// Editing a recorded transaction is: ReadTransaction, the user changes the
// copy, DeleteTransaction of the stored one, PostTransaction of the copy.
// Posting and then deleting leaves every record, total and chain as it
// was (new record numbers aside).
#pragma once

#include <cstdint>

#include "platform/memory.h"

// A new TransactionHeader (*header, a Handle) and Handle of PostingLines
// (*lines) describing the transaction of `line`, which the caller owns
// with the header's texts and VAT breakdown. The breakdown's codes with
// lines have one more use each; whoever discards it gives them back
// (CountVatCodeUses with subtract). Both null for a line that is not there.
void ReadTransaction(int16_t line, Handle* header, Handle* lines);

// Deletes every record of the transaction of `line` and unlinks it from
// every chain, backing every amount out of the totals first.
void DeleteTransaction(int16_t line);
// As DeleteTransaction; with kKeepAmounts (a purge) the totals keep what
// the transaction added. Nothing for line 0.
void RemoveTransaction(uint8_t reverse, int16_t line);

// Gives every line of the transaction of `line` the new reference (at most
// 8 characters) and moves the lines to their new places in every dated
// chain. All lines take the reference before any is linked again, so that
// no line is searched for beside siblings still at the old place.
void SetTransactionReference(int16_t line, const char* reference);

// After the financial year has changed: every line of the global chain is
// taken out of its dated chains with its amounts, its period and year
// index are worked out again, and it is posted again, in the order of the
// global chain, so that the books equal books posted fresh in the new year.
void RepostLinesForNewYear();
