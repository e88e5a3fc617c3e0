// verify.cpp -- the file verifier, over the bytes of a whole file.
//
// It trusts nothing: every count is checked before it bounds a loop, every
// link is checked before a walk follows it, and every chain walk stops
// after as many steps as its table has records.
#include "data/verify.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/chains.h"
#include "data/datafile.h"
#include "data/records.h"
#include "data/tables.h"

namespace {

// Checks a complete data file held in memory, in stages that stop at the first broken rule.
// CheckHeaderAndMap tests the header's counts and turns the block map into a list of blocks for
// each logical file; CheckTables then reads directories, record heads and text chains through
// those lists. That order is required, because ByteOf can find a byte of a logical file only once
// its list is filled. The stages share one Image, and a failed check notes its text through
// Problem and passes false back to the caller. VerifyDataFileAt loads a file and hands over its
// bytes.
struct Image {
    const uint8_t* bytes;
    int32_t blocks;
    std::vector<int16_t> lists[kLogicalFileCount];
    int16_t counts[kLogicalFileCount];
    VerifyReport* report;
};

// The result is always false, so a check can record its finding and fail in one return statement.
// Only the first text is kept; later calls just raise the count.
bool Problem(Image& im, const char* text) {
    if (im.report->problems++ == 0) snprintf(im.report->first, sizeof im.report->first, "%s", text);
    return false;
}

// Byte p of logical file f (f >= 1), which the caller keeps below its size.
const uint8_t* ByteOf(const Image& im, int f, int32_t p) {
    // The quotient picks the block from the file's list and the remainder the place within it,
    // past the 4 bytes of owner and index that open a block. Position kPayloadSize + 10 is byte 14
    // of the file's second block.
    return im.bytes + (int32_t)im.lists[f][p / kPayloadSize] * kBlockSize + 4 + p % kPayloadSize;
}

void ReadStream(const Image& im, int f, int32_t at, int32_t n, uint8_t* out) {
    // Goes byte by byte because a record may run over the end of a block, and the next block of
    // the same file can lie anywhere in the image.
    for (int32_t i = 0; i < n; ++i) out[i] = *ByteOf(im, f, at + i);
}

bool CheckHeaderAndMap(Image& im) {
    const uint8_t* h = im.bytes;
    if (memcmp(h + kHeaderSignature, DataFileSignature, 8) != 0) return Problem(im, "no data file signature");
    if (GetInt16LE(h + kHeaderVersionMajor) != 1 || GetInt16LE(h + kHeaderVersionMinor) != 0)
        return Problem(im, "version is not 1.0");
    if (GetInt16LE(h + kHeaderEdition) != 2) return Problem(im, "edition is not 2");
    if (GetInt16LE(h + kHeaderSaveState) != 0) return Problem(im, "SaveState is not 0");
    int32_t total = 0;
    for (int f = 0; f < kLogicalFileCount; ++f) {
        im.counts[f] = GetInt16LE(h + kHeaderRecordCounts + 2 * f);
        if (im.counts[f] < 0) return Problem(im, "a record count is negative");
        if (f >= 1 && f <= kTableCount && im.counts[f] < 1) return Problem(im, "a table has no header record");
        // The extra 1 is the header record in slot 0, so the largest count accepted is 32,761.
        if (f >= 1 && f <= kTableCount && im.counts[f] > kMaxRecordsPerTable + 1)
            return Problem(im, "a table has more records than the format allows");
        int32_t per = f == 0 ? kBlockSize : kPayloadSize;
        // The count of file 0, the map itself, is already in blocks; the other counts are in
        // records and are converted with the record size.
        int32_t n = f == 0 ? im.counts[0] : BlocksFor(im.counts[f] * RecordSize[f], per);
        im.lists[f].assign(n, 0);
        total += n;
    }
    // The 1 is the header block, which the map does not list. From here on, a block number below
    // im.blocks lies within the bytes given.
    if (1 + total != im.blocks) return Problem(im, "the length does not match the record counts");
    if (total > im.counts[0] * kMapEntriesPerBlock) return Problem(im, "the map blocks cannot hold the map");
    if (im.counts[0] != MapBlocksFor(total - im.counts[0])) return Problem(im, "the block map has more blocks than it needs");
    if (im.counts[kReservedFile] != 0) return Problem(im, "the reserved file is not empty");
    std::vector<int16_t> entries(total);
    int16_t first = GetInt16LE(h + kHeaderFirstMapBlock);
    for (int32_t k = 0; k < im.counts[0]; ++k) {
        // The map lists its own blocks first, so entry k is the place of map block k. The header
        // gives block 0, and each later one is found through entries that earlier map blocks have
        // already filled in.
        int32_t b = k == 0 ? first : entries[k];
        if (b < 1 || b >= im.blocks) return Problem(im, "a map block lies outside the file");
        const uint8_t* block = im.bytes + b * kBlockSize;
        if (GetInt16LE(block) != 0 || GetInt16LE(block + 2) != k) return Problem(im, "a map block has a wrong header");
        // The last map block may be only partly used; whatever follows the last entry is ignored.
        for (int32_t i = 0; i < kMapEntriesPerBlock && k * kMapEntriesPerBlock + i < total; ++i)
            entries[k * kMapEntriesPerBlock + i] = GetInt16LE(block + 4 + 2 * i);
    }
    if (total == 0 || entries[0] != first) return Problem(im, "the map does not start with its own block");
    std::vector<uint8_t> seen(im.blocks, 0);
    int32_t at = 0;
    for (int f = 0; f < kLogicalFileCount; ++f) {
        for (size_t k = 0; k < im.lists[f].size(); ++k, ++at) {
            int16_t b = entries[at];
            // There are exactly im.blocks - 1 entries, so if none repeats or leaves the range,
            // every block after the header has one owner. With 5 blocks the 4 entries must be 1 to
            // 4 in some order.
            if (b < 1 || b >= im.blocks || seen[b]) return Problem(im, "a map entry is out of range or repeated");
            seen[b] = 1;
            // Stored only after the range test, since ByteOf uses list values without testing them
            // again.
            im.lists[f][k] = b;
            const uint8_t* block = im.bytes + b * kBlockSize;
            if (GetInt16LE(block) != f || GetInt16LE(block + 2) != (int16_t)k)
                return Problem(im, "a block header names the wrong owner or index");
        }
    }
    return true;
}

// The directory of table t: record number and slot of each entry.
bool ReadDirectory(Image& im, int t, std::vector<int16_t>* numbers, std::vector<int16_t>* slots) {
    // The header record has no directory entry. The count is at least 1 by now, so n is never
    // negative.
    int32_t n = im.counts[t] - 1;
    int dir = t + 23;
    // 255 entries fit in one directory record, so 255 records need one and 256 need two.
    if ((int32_t)im.counts[dir] * 255 < n) return Problem(im, "a directory file is too short");
    std::vector<uint8_t> seen(n + 1, 0);
    int16_t before = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t e[4];
        // Entry 300 is entry 45 of the second directory record, so it is read at kPayloadSize +
        // 180.
        ReadStream(im, dir, (i / 255) * kPayloadSize + (i % 255) * 4, 4, e);
        int16_t number = GetInt16LE(e), slot = GetInt16LE(e + 2);
        // Starting from 0, this one comparison refuses zero, negative numbers, duplicates and
        // falling order.
        if (number <= before || number > kMaxRecordsPerTable) return Problem(im, "a directory is out of order");
        if (slot < 1 || slot > n || seen[slot]) return Problem(im, "a directory names a slot twice or out of range");
        seen[slot] = 1;
        before = number;
        numbers->push_back(number);
        slots->push_back(slot);
    }
    return true;
}

// A link word of a text piece names 0 (no piece) or a piece of the table.
bool IsPieceOrNone(const std::vector<int32_t>& slotOf, int16_t link) {
    // The range is tested before the link is used as an index. Slot 0 is the header record, so a 0
    // in slotOf can stand for a number that is not in the directory.
    return link == 0 || (link >= 1 && link <= kMaxRecordsPerTable && slotOf[link] != 0);
}

// Every link is checked before any walk follows it, so a walk only ever
// steps from piece to piece of the table; a walk stops after as many steps
// as the table has pieces.
bool CheckTextChains(Image& im, int t, const std::vector<int16_t>& numbers, const std::vector<int16_t>& slots) {
    const TextTableForm* form = TextTableFormOf(t);
    std::vector<int32_t> slotOf(kMaxRecordsPerTable + 1, 0);
    for (size_t i = 0; i < numbers.size(); ++i) slotOf[numbers[i]] = slots[i];
    // Takes only record numbers from the directory: for another number slotOf gives 0, and the
    // read would land in the header record.
    auto word = [&](int16_t recno, int offset) {
        uint8_t b[2];
        ReadStream(im, t, slotOf[recno] * RecordSize[t] + offset, 2, b);
        return GetInt16LE(b);
    };
    for (int16_t recno : numbers) {
        uint8_t piece[60];
        ReadStream(im, t, slotOf[recno] * RecordSize[t] + kTextPiece, form->pieceBytes, piece);
        if (memchr(piece, 0, form->pieceBytes) == nullptr) return Problem(im, "a text piece has no NUL");
        int16_t next = word(recno, kTextNextLink), prev = word(recno, kTextNextLink + 2);
        // The link is tested before the piece behind it is read. If piece 4 names 9 as its next,
        // the previous link of 9 must be 4.
        if (!IsPieceOrNone(slotOf, next) || (next != 0 && word(next, kTextNextLink + 2) != recno))
            return Problem(im, "a text chain's next link does not come back");
        if (!IsPieceOrNone(slotOf, prev) || (prev != 0 && word(prev, kTextNextLink) != recno))
            return Problem(im, "a text chain's previous link does not come back");
    }
    // Each piece now has at most one piece before it, so the chains are
    // paths from a first piece or cycles without one; a cycle runs a walk
    // past the table's size or is never reached from a first piece.
    std::vector<uint8_t> reached(kMaxRecordsPerTable + 1, 0);
    size_t reachedCount = 0;
    for (int16_t recno : numbers) {
        // Walks start only at pieces with nothing before them, so each path is followed once from
        // its beginning.
        if (word(recno, kTextNextLink + 2) != 0) continue;
        for (int16_t r = recno; r != 0; r = word(r, kTextNextLink)) {
            if (reached[r] || ++reachedCount > numbers.size()) return Problem(im, "a text chain runs in a cycle");
            reached[r] = 1;
        }
    }
    // Catches cycles that no walk entered. With three pieces, where 1 stands alone and 2 and 3
    // name each other both ways, only piece 1 is reached, and 1 differs from 3.
    if (reachedCount != numbers.size()) return Problem(im, "a text chain runs in a cycle");
    return true;
}

bool CheckTables(Image& im) {
    for (int t = 1; t <= kTableCount; ++t) {
        std::vector<int16_t> numbers, slots;
        if (!ReadDirectory(im, t, &numbers, &slots)) return false;
        for (size_t i = 0; i < numbers.size(); ++i) {
            uint8_t head[4];
            // Slots were checked against the table's record count, so this read stays within the
            // table's file.
            ReadStream(im, t, slots[i] * RecordSize[t], 4, head);
            int16_t kind = GetInt16LE(head), own = GetInt16LE(head + 2);
            if (kind < 0 || kind > kMaxRecordKind) return Problem(im, "a record has a kind outside 0..30");
            if (own != numbers[i]) return Problem(im, "a record's own number differs from its directory's");
        }
        // The chains are checked last because they find their pieces through the directory just
        // checked.
        if (TextTableFormOf(t) != nullptr && !CheckTextChains(im, t, numbers, slots)) return false;
    }
    return true;
}

}  // namespace

bool VerifyDataImage(const uint8_t* bytes, int32_t size, VerifyReport* report) {
    // Cleared first, so a report used for an earlier file can be passed again.
    report->problems = 0;
    report->first[0] = 0;
    Image im{};
    im.bytes = bytes;
    im.report = report;
    // The size is settled before any byte is read; an empty image is refused here as well.
    if (size <= 0 || size % kBlockSize != 0 || size / kBlockSize > kMaxBlocks) {
        Problem(im, "the length is not a whole number of blocks within the format");
        return false;
    }
    im.blocks = size / kBlockSize;
    return CheckHeaderAndMap(im) && CheckTables(im);
}

bool VerifyDataFileAt(const char* linuxPath, VerifyReport* report) {
    std::vector<uint8_t> bytes;
    FILE* f = fopen(linuxPath, "rb");
    if (f == nullptr) {
        // Filled in directly, since there is no Image yet for Problem to work on.
        report->problems = 1;
        snprintf(report->first, sizeof report->first, "cannot read the file");
        return false;
    }
    uint8_t chunk[65536];
    size_t n;
    // Reading stops once the bytes exceed the largest size allowed. What has been collected is
    // then too long or not a whole number of blocks, so VerifyDataImage refuses it without the
    // rest being loaded.
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < (size_t)kMaxBlocks * kBlockSize + 1) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    fclose(f);
    return VerifyDataImage(bytes.data(), (int32_t)bytes.size(), report);
}
