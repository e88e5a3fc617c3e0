// save.cpp -- writing a data file without ever losing the old one.
//
// The old file is copied to a new image beside it; the tables are written
// into the image in the layout below; the image is flushed, opened again by
// its name and checked as the next open will check it, renamed over the
// old name and the folder flushed. The old file is never written, so a
// failure at any step (a full disk, an I/O error, Cancel, a kill, an image
// that fails its check) leaves it whole, and the in-memory state is put
// back as it was before the save, changes included.
//
//   Dirty -CopyOldFile-> Imaging -WriteTables..WriteBlockMap-> Written
//         -FlushFileToDisk-> Synced -CheckWrittenImage-> Checked
//         -ReplaceFile, FlushFolderOf-> Clean
//   On any failure: DiscardImage, RestoreSnapshot, and the state stays Dirty.
//
// Before anything is written the save sizes every file and gets all the
// memory it will need (below), and checks the changed tables: a damaged
// file is never saved. Inside the image the tables are then rewritten so
// that the file ends compact: every record in slots 1..n of its table, no
// free block, a new block map:
//   1. (the check above);
//   2. extend the image when it must grow;
//   3. tables that shrink first: give dirty records free slots, move the
//      records beyond the new end down, cut the file, write the directory;
//   4. every other changed table: new slots, size, records, directory;
//   5. move blocks beyond the new end into the holes below; give the map
//      its blocks; write the map and the header; cut the image to length.
// SaveState in the image is 1 while it grows, 2 while it is rewritten and
// 0 at the end, so an image that escaped half-written would be refused.
// The check of the image reads back the header, the map, every block the
// save wrote and every directory it wrote; a block it did not write is the
// kernel's copy of the old file, and must still belong where the lists
// now say.
//
// When to save is the framework's choice; what records hold is theirs.
#include "data/save.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/blockmap.h"
#include "data/datafile.h"
#include "data/messages.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/alert.h"
#include "platform/hooks.h"
#include "platform/recordheap.h"
#include "win16/kernel/file.h"
#include "win16/kernel/filesync.h"
#include "win16/kernel/memory.h"

namespace {

// --- the memory a save needs ------------------------------------------------
//
// A save asks for memory only before it begins to write: the snapshot to
// put back, the room to check the written image, a record buffer, and room
// for every block list to reach its new length. When memory is short it
// first frees clean cached records (the engine reads them again when they
// are next used); when even that is not enough the save is refused before
// anything has changed, with the changes kept. No shortage ends the
// program during a save.

constexpr uint32_t kRoomMargin = 1024;  // what the allocator adds to a block

struct Wanted {
    uint32_t bytes;
    bool freedAny;
};

bool FreeOneCleanRecord(uint32_t* cacheRef, void* context) {
    Wanted* wanted = static_cast<Wanted*>(context);
    FreeCachedRecord(cacheRef);
    wanted->freedAny = true;
    return GetFreeSpace(0) >= wanted->bytes;
}

// Frees clean cached records, in the engine's eviction order, until
// `bytes` are free; true when it freed any.
bool FreeCleanRecordsFor(uint32_t bytes) {
    if (gPlatformHooks.ForEachEvictableRecord == nullptr) return false;
    Wanted wanted{bytes + kRoomMargin, false};
    gPlatformHooks.ForEachEvictableRecord(FreeOneCleanRecord, &wanted);
    return wanted.freedAny;
}

// Runs `attempt` (an allocation of about `bytes` that answers whether it
// got them) again after freeing clean records, as long as there are any.
template <typename Attempt>
bool WithRoom(uint32_t bytes, Attempt attempt) {
    while (!attempt()) {
        if (!FreeCleanRecordsFor(bytes)) return false;
    }
    return true;
}

Handle GetRoom(int32_t bytes) {
    Handle room = nullptr;
    WithRoom((uint32_t)bytes, [&] { return (room = TryNewHandleHuge(bytes, kAllowHuge)) != nullptr; });
    return room;
}

bool FreeSpaceAtLeast(uint32_t bytes) {
    return WithRoom(bytes, [&] { return GetFreeSpace(0) >= bytes + kRoomMargin; });
}

// --- the in-memory state a failed save puts back ------------------------

struct Snapshot {
    LogicalFile files[kLogicalFileCount];  // block lists are copies
    Handle slots[23];  // per changed table: {slot, dirty} per entry
};

void DisposeSnapshot(Snapshot* s) {
    for (LogicalFile& lf : s->files) DisposeAndClear(&lf.blockList);
    for (Handle& h : s->slots) DisposeAndClear(&h);
}

// False, with nothing kept, when the memory cannot be had.
bool TakeSnapshot(Snapshot* s, const bool* changed) {
    *s = Snapshot{};
    for (int f = 0; f < kLogicalFileCount; ++f) {
        s->files[f] = LogicalFiles[f];
        s->files[f].blockList = nullptr;
        int32_t bytes = BlockCountOf(f) * 2;
        if (bytes == 0) continue;
        if ((s->files[f].blockList = GetRoom(bytes)) == nullptr) {
            DisposeSnapshot(s);
            return false;
        }
        BlockMove(LogicalFiles[f].blockList, s->files[f].blockList, bytes);
    }
    for (int t = 1; t <= kTableCount; ++t) {
        if (!changed[t] || Tables[t].directory == nullptr) continue;
        int32_t n = Tables[t].usedCount;
        if ((s->slots[t] = GetRoom(n * 4 + 4)) == nullptr) {
            DisposeSnapshot(s);
            return false;
        }
        const DirectoryEntry* dir = DirectoryOf(t);
        int16_t* out = (int16_t*)s->slots[t];
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = dir[i].slot;
            out[2 * i + 1] = dir[i].dirty;
        }
    }
    return true;
}

void RestoreSnapshot(Snapshot* s) {
    for (int f = 0; f < kLogicalFileCount; ++f) {
        DisposeAndClear(&LogicalFiles[f].blockList);
        LogicalFiles[f] = s->files[f];
        s->files[f].blockList = nullptr;
    }
    EmptyFreeBlockList();
    for (int t = 1; t <= kTableCount; ++t) {
        if (s->slots[t] == nullptr) continue;
        DirectoryEntry* dir = DirectoryOf(t);
        const int16_t* in = (const int16_t*)s->slots[t];
        for (int32_t i = 0; i < Tables[t].usedCount; ++i) {
            dir[i].slot = in[2 * i];
            dir[i].dirty = (uint8_t)in[2 * i + 1];
        }
        DisposeAndClear(&s->slots[t]);
    }
}

// --- bit sets ------------------------------------------------------------

// Over slot or block numbers, which the format keeps below 32,768.
struct BitSet {
    uint8_t bits[kMaxBlocks / 8 + 1];
    int32_t count;
};

void ClearBitSet(BitSet& set, int32_t count) {
    memset(set.bits, 0, sizeof set.bits);
    set.count = count < (int32_t)sizeof set.bits * 8 ? count : (int32_t)sizeof set.bits * 8;
}

bool BitOf(const BitSet& set, int32_t n) { return n >= 0 && n < set.count && (set.bits[n >> 3] & (1 << (n & 7))); }

void SetBitOf(BitSet& set, int32_t n) {
    if (n >= 0 && n < set.count) set.bits[n >> 3] |= (uint8_t)(1 << (n & 7));
}

// The first clear bit at or after *from, now set; -1 when there is none,
// which the sizes computed before make impossible.
int32_t TakeFreeSlot(int32_t* from, BitSet& set) {
    for (int32_t n = *from; n < set.count; ++n) {
        if (!BitOf(set, n)) {
            SetBitOf(set, n);
            *from = n;
            return n;
        }
    }
    return -1;
}

void BuildSlotBitmap(int table, BitSet& set) {
    int32_t used = Tables[table].usedCount;
    int32_t count = LogicalFiles[table].recordCount;
    ClearBitSet(set, count > used + 1 ? count : used + 1);
    SetBitOf(set, 0);
    const DirectoryEntry* dir = DirectoryOf(table);
    for (int32_t i = 0; i < used; ++i) SetBitOf(set, dir[i].slot);
}

// --- one save ------------------------------------------------------------

enum SaveFailure {
    kSaveFailedNone = 0,
    kSaveFailedCancelled,  // AbortFlag: Cancel in the file-error alert
    kSaveFailedDiskFull,
    kSaveFailedTooLarge,
    kSaveFailedInternal,   // a computed size did not hold; nothing written
    kSaveFailedCheck,      // the written image would not open again
    kSaveFailedFolderRefused,  // the folder does not allow the image there
    kSaveFailedNoMemory,   // refused before it began: nothing changed
};

struct SaveJob {
    bool changed[23];
    int32_t newBlocks[kLogicalFileCount];
    int32_t mapBlocks;   // M
    int32_t total;       // N
    int32_t current;     // K
    HFILE image;
    char imagePath[280];
    SaveFailure failure;
    Handle record;       // one record's copy, got before the save began
    Handle mapCheck;     // MapCheckRoomBytes(total), likewise
    Handle copiedOwners; // owner and index of every block of the old file
    Snapshot snapshot;
    BitSet written;      // blocks of the image written since the copy
};

bool Step(SaveJob& job, bool ok) {
    if (ok) return true;
    if (job.failure == kSaveFailedNone) {
        job.failure = LastFailureWasDiskFull ? kSaveFailedDiskFull : kSaveFailedCancelled;
    }
    return false;
}

// A file operation of the save: the retry loop, except that a full disk,
// or a failure that the operation has named in job.failure, ends the save
// at once with its own alert (a retry cannot help).
template <typename Operation>
bool SaveOperation(SaveJob& job, Operation operation) {
    if (AbortFlag) return Step(job, false);
    for (;;) {
        LastFailureWasDiskFull = 0;
        operation();
        if (LastFileError == 0) return true;
        if (LastFailureWasDiskFull) job.failure = kSaveFailedDiskFull;
        if (job.failure != kSaveFailedNone) return false;
        CheckFileError();
        if (AbortFlag) return Step(job, false);
    }
}

// Step 1: every changed table's directory and dirty records. A dirty
// entry without its cached copy is damage too: its change is not there to
// be saved.
void CheckChangedTables(SaveJob& job) {
    BitSet seen;
    for (int t = 1; t <= kTableCount && !DamagedFlag; ++t) {
        if (!job.changed[t] || Tables[t].directory == nullptr) continue;
        const DirectoryEntry* dir = DirectoryOf(t);
        int32_t used = Tables[t].usedCount;
        int32_t count = LogicalFiles[t].recordCount;
        ClearBitSet(seen, count + 1);
        int16_t before = 0;
        for (int32_t i = 0; i < used && !DamagedFlag; ++i) {
            int16_t slot = dir[i].slot;
            bool seenSlot = slot > 0 && BitOf(seen, slot);
            if (dir[i].recordNumber <= before || slot < 0 || slot > count || seenSlot ||
                (dir[i].dirty && dir[i].cacheRef == 0)) {
                MarkFileDamaged(kSaveDamageAlert);
                break;
            }
            SetBitOf(seen, slot);
            before = dir[i].recordNumber;
            if (!dir[i].dirty) continue;
            CacheRef ref = dir[i].cacheRef;
            GetCachedRecord(&job.record, &ref, RecordSize[t]);
            dir = DirectoryOf(t);
            CheckRecordHandle(job.record, dir[i].recordNumber, kSaveDamageAlert);
        }
    }
}

// Step 3: the new number of blocks of every logical file, the map's and
// the file's.
void SizeFiles(SaveJob& job) {
    int32_t d = 0;
    job.current = 1;
    for (int f = 0; f < kLogicalFileCount; ++f) job.current += BlockCountOf(f);
    job.newBlocks[0] = 0;
    for (int f = 1; f < kLogicalFileCount; ++f) {
        int u = f <= kTableCount ? f : f - 23;
        int32_t blocks;
        if (f == kReservedFile) {
            blocks = 0;
        } else if (job.changed[u]) {
            int32_t used = Tables[u].usedCount;
            int32_t bytes = f <= kTableCount ? (used + 1) * RecordSize[f] : used * 4;
            blocks = BlocksFor(bytes, kPayloadSize);
        } else {
            blocks = BlockCountOf(f);
        }
        job.newBlocks[f] = blocks;
        d += blocks;
    }
    job.mapBlocks = MapBlocksFor(d);
    job.total = 1 + job.mapBlocks + d;
}

bool SetSaveState(SaveJob& job, int16_t state) {
    return SaveOperation(job, [] { ReadBlock(0, BlockBuffer); }) &&
           (PutInt16LE(BlockBuffer + kHeaderSaveState, state), true) &&
           SaveOperation(job, [] { WriteBlock(0, BlockBuffer); });
}

// Step 4: the image grows by N - K free blocks at its end.
bool ExtendImage(SaveJob& job) {
    if (job.total <= job.current) return true;
    bool ok = SaveOperation(job, [&] {
        FileOperationCode = FileOpExtend;
        int32_t count = (job.total - job.current) * kBlockSize;
        FileResultFlag r = FSAllocate(job.image, &count);
        LastFailureWasDiskFull = r == FileDiskFull;
        LastFileError = r == FileSucceeded ? 0 : kStreamFileFailed;
    });
    if (!ok || !SetSaveState(job, 1)) return false;
    for (int32_t b = job.total - 1; b >= job.current; --b) GiveFreeBlock((int16_t)b);
    for (int32_t b = job.current; b < job.total; ++b) {
        if (!SaveOperation(job, [&] {
                FileOperationCode = FileOpWrite;
                LastFileError = WriteBlockHeader(b, -1, 0);
            })) {
            return false;
        }
    }
    return true;
}

bool ResizeLogical(SaveJob& job, int file, int32_t size) {
    return SaveOperation(job, [&] { SetLogicalEOF(file, size); });
}

// Puts the record in `copy` at `slot` of the table's record file.
bool WriteRecordAt(SaveJob& job, int table, int16_t slot, Handle copy) {
    return SaveOperation(job, [&] { ReadFileRecord(table, slot, BlockBuffer); }) &&
           SaveOperation(job, [&] { WriteFileRecord(table, copy); });
}

bool WriteTableRecords(SaveJob& job, int table, BitSet& slots) {
    int32_t from = 0;
    int32_t used = Tables[table].usedCount;
    int32_t size = RecordSize[table];
    Handle copy = job.record;
    bool ok = true;
    for (int32_t i = 0; ok && i < used; ++i) {
        DirectoryEntry* e = DirectoryOf(table) + i;
        if (e->dirty) {
            CacheRef ref = e->cacheRef;  // step 1 saw that every dirty one has it
            GetCachedRecord(&copy, &ref, size);
            e = DirectoryOf(table) + i;
            ok = WriteRecordAt(job, table, e->slot, copy);
            e->dirty = 0;
        } else if (e->slot > used) {
            int16_t old = e->slot;
            ok = SaveOperation(job, [&] { ReadFileRecord(table, old, copy); });
            int32_t slot = ok ? TakeFreeSlot(&from, slots) : 0;
            if (ok && slot < 0) {
                job.failure = kSaveFailedInternal;
                ok = false;
            }
            if (ok) {
                DirectoryOf(table)[i].slot = (int16_t)slot;
                ok = WriteRecordAt(job, table, (int16_t)slot, copy);
            }
        }
    }
    if (!ok) return false;
    // The header record goes back whole: the words kept in memory and the
    // bytes carried through.
    LogicalFiles[table].recordCount = (int16_t)(used + 1);
    if (!SaveOperation(job, [&] { ReadFileRecord(table, 0, BlockBuffer); })) return false;
    memcpy(BlockBuffer, TableHeaderRecord(table), size);
    return SaveOperation(job, [&] { WriteFileRecord(table, BlockBuffer); });
}

bool WriteTableDirectory(SaveJob& job, int table) {
    int file = table + 23;
    int32_t used = Tables[table].usedCount;
    if (!ResizeLogical(job, file, BlocksFor(used * 4, kPayloadSize) * kPayloadSize)) return false;
    const DirectoryEntry* dir = DirectoryOf(table);
    int32_t records = 0;
    for (int32_t at = 0; at < used; ++records) {
        // A record that the entries fill whole is only positioned at; the
        // last one is read first, so that its bytes behind them stay.
        bool whole = used - at >= 255;
        if (!SaveOperation(job, [&] {
                if (!whole) return ReadFileRecord(file, records, BlockBuffer);
                FileOperationCode = FileOpWrite;
                LastFileError = SetLogicalPos(file, 0, records * RecordSize[file]);
            })) {
            return false;
        }
        dir = DirectoryOf(table);
        for (int32_t i = 0; i < 255 && at < used; ++i, ++at) {
            PutInt16LE(BlockBuffer + 4 * i, dir[at].recordNumber);
            PutInt16LE(BlockBuffer + 4 * i + 2, dir[at].slot);
        }
        if (!SaveOperation(job, [&] { WriteFileRecord(file, BlockBuffer); })) return false;
    }
    LogicalFiles[file].recordCount = (int16_t)records;
    return true;
}

// Gives free slots to the dirty records that have none, or (when the table
// shrinks) whose slot lies beyond the new end.
bool AssignSlots(SaveJob& job, int table, BitSet& slots, bool shrinking) {
    int32_t from = 0;
    int32_t used = Tables[table].usedCount;
    DirectoryEntry* dir = DirectoryOf(table);
    for (int32_t i = 0; i < used; ++i) {
        if (!dir[i].dirty) continue;
        if (dir[i].slot != 0 && !(shrinking && dir[i].slot > used)) continue;
        int32_t slot = TakeFreeSlot(&from, slots);
        if (slot < 0) {
            job.failure = kSaveFailedInternal;
            return false;
        }
        dir[i].slot = (int16_t)slot;
    }
    return true;
}

bool SaveShrinkingTable(SaveJob& job, int t) {
    BitSet slots;
    BuildSlotBitmap(t, slots);
    return AssignSlots(job, t, slots, true) && WriteTableRecords(job, t, slots) &&
           ResizeLogical(job, t, (Tables[t].usedCount + 1) * RecordSize[t]) && WriteTableDirectory(job, t);
}

bool SaveGrowingTable(SaveJob& job, int t) {
    BitSet slots;
    BuildSlotBitmap(t, slots);
    return AssignSlots(job, t, slots, false) && ResizeLogical(job, t, (Tables[t].usedCount + 1) * RecordSize[t]) &&
           WriteTableRecords(job, t, slots) && WriteTableDirectory(job, t);
}

bool IsShrinking(int t) { return Tables[t].usedCount + 1 < LogicalFiles[t].recordCount; }

bool SaveTables(SaveJob& job) {
    for (int t = 1; t <= kTableCount; ++t) {
        if (job.changed[t] && IsShrinking(t) && !SaveShrinkingTable(job, t)) return false;
    }
    for (int t = 1; t <= kTableCount; ++t) {
        if (job.changed[t] && !IsShrinking(t) && !SaveGrowingTable(job, t)) return false;
    }
    return true;
}

// Steps 8 and 9: blocks at N or beyond move into the lowest free blocks;
// then the map takes its M blocks from the free ones left.
//
// A block may lie at N or beyond even when the file does not shrink: when
// the old map held more blocks than it needed, those blocks are free only
// from here on, and the tables took blocks from the end of the image
// instead. So every block of the image's whole length is looked at.
bool CompactBlocks(SaveJob& job) {
    int32_t length = 0;
    if (!SaveOperation(job, [&] {
            FileOperationCode = FileOpRead;
            LastFileError = FSGetEOF(job.image, &length) != 0 ? kStreamFileFailed : 0;
        })) {
        return false;
    }
    int32_t span = length / kBlockSize > job.total ? length / kBlockSize : job.total;
    BitSet used;
    ClearBitSet(used, span);
    SetBitOf(used, 0);
    for (int f = 1; f < kLogicalFileCount; ++f) {
        for (int32_t k = 0; k < BlockCountOf(f); ++k) SetBitOf(used, BlockListOf(f)[k]);
    }
    int32_t from = 0;
    bool ok = true;
    uint8_t bytes[kBlockSize];
    for (int f = 1; ok && span > job.total && f < kLogicalFileCount; ++f) {
        for (int32_t k = 0; ok && k < BlockCountOf(f); ++k) {
            int32_t b = BlockListOf(f)[k];
            if (b < job.total) continue;
            int32_t n = TakeFreeSlot(&from, used);
            if (n < 0 || n >= job.total) {
                job.failure = kSaveFailedInternal;
                ok = false;
                break;
            }
            ok = SaveOperation(job, [&] { ReadBlock(b, bytes); }) &&
                 SaveOperation(job, [&] { WriteBlock(n, bytes); });
            BlockListOf(f)[k] = (int16_t)n;
        }
    }
    LogicalFile& map = LogicalFiles[0];
    map.allocated = job.mapBlocks * kBlockSize;
    map.size = map.allocated;
    map.recordCount = (int16_t)job.mapBlocks;
    for (int32_t k = 0; ok && k < job.mapBlocks; ++k) {
        int32_t n = TakeFreeSlot(&from, used);
        if (n < 0 || n >= job.total) {
            job.failure = kSaveFailedInternal;
            ok = false;
            break;
        }
        BlockListOf(0)[k] = (int16_t)n;
        ok = SaveOperation(job, [&] {
            FileOperationCode = FileOpWrite;
            LastFileError = WriteBlockHeader(n, 0, (int16_t)k);
        });
    }
    return ok;
}

bool WriteImage(SaveJob& job) {
    if (!ExtendImage(job) || !SetSaveState(job, 2) || !SaveTables(job) || !CompactBlocks(job)) return false;
    if (!Step(job, WriteBlockMap())) return false;
    return ResizeLogical(job, 0, job.total * kBlockSize) && SetSaveState(job, 0);
}

// --- the image file --------------------------------------------------------

// A filesync call inside the save's retry loop.
template <typename Call>
bool SyncOperation(SaveJob& job, int16_t operation, Call call) {
    return SaveOperation(job, [&] {
        FileOperationCode = operation;
        bool ok = call();
        LastFailureWasDiskFull = !ok && (SyncErrno() == ENOSPC || SyncErrno() == EDQUOT);
        LastFileError = ok ? 0 : kStreamFileFailed;
    });
}

// Errors with which a folder refuses a new file: no retry mends them, so
// the user is told so at once.
bool FolderRefusesNewFile(int err) {
    return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG;
}

// The image is made by its full name (a path of any length the data file
// may have) and locked like the data file.
bool BeginImage(SaveJob& job) {
    TempImagePath(job.imagePath, sizeof job.imagePath);
    job.image = 0;
    bool ok = SaveOperation(job, [&] {
        FileOperationCode = FileOpCreate;
        LastFileError = kStreamFileFailed;
        HFILE made = _lcreat(job.imagePath, 0);
        if (made == HFILE_ERROR) {
            int err = LastFileErrno();
            LastFailureWasDiskFull = err == ENOSPC || err == EDQUOT;
            if (FolderRefusesNewFile(err)) job.failure = kSaveFailedFolderRefused;
            return;
        }
        if (LockFileForWriting(made) != kLockTaken) {
            _lclose(made);
            return;
        }
        job.image = made;
        LastFileError = 0;
    });
    if (!ok) return false;
    if (!SyncOperation(job, FileOpWrite, [&] { return CopyFileContents(DataFileRef, job.image) != 0; })) return false;
    SetStreamTarget(job.image);
    ClearBitSet(job.written, kMaxBlocks);
    TrackWrittenBlocks(job.written.bits, kMaxBlocks);
    return true;
}

// Whether the save rewrote table t's directory or moved a block of it;
// any other directory is the copy of one that the open checked.
bool DirectoryWasWritten(const SaveJob& job, int t) {
    if (job.changed[t]) return true;
    for (int32_t k = 0; k < BlockCountOf(t + 23); ++k) {
        if (BitOf(job.written, BlockListOf(t + 23)[k])) return true;
    }
    return false;
}

// Every directory the save wrote, as an open reads it: numbers rising
// within 1..32,760, slots 1..n each once; a table in memory has the same
// entries there.
bool CheckWrittenDirectories(SaveJob& job) {
    for (int t = 1; t <= kTableCount; ++t) {
        if (!DirectoryWasWritten(job, t)) continue;
        int file = t + 23;
        int32_t n = LogicalFiles[t].recordCount - 1;
        const TableState& table = Tables[t];
        bool inMemory = table.loaded && table.directory != nullptr;
        if (n > LogicalFiles[file].recordCount * 255 || (inMemory && table.usedCount != n)) return false;
        uint8_t taken[kMaxBlocks / 8] = {};
        int16_t before = 0;
        for (int32_t r = 0, at = 0; at < n; ++r) {
            if (!SaveOperation(job, [&] { ReadFileRecord(file, r, BlockBuffer); })) return false;
            for (int32_t i = 0; i < 255 && at < n; ++i, ++at) {
                int16_t number = GetInt16LE(BlockBuffer + 4 * i);
                int16_t slot = GetInt16LE(BlockBuffer + 4 * i + 2);
                if (number <= before || number > kMaxRecordsPerTable || slot < 1 || slot > n ||
                    (taken[slot >> 3] & (1 << (slot & 7)))) {
                    return false;
                }
                if (inMemory && (DirectoryOf(t)[at].recordNumber != number || DirectoryOf(t)[at].slot != slot)) {
                    return false;
                }
                taken[slot >> 3] |= (uint8_t)(1 << (slot & 7));
                before = number;
            }
        }
    }
    return true;
}

// The written image, opened again by its name and checked as the open of
// the next session will check it, against what memory says it holds. A
// fault anywhere in the save's bookkeeping shows here, before the image
// can take the data file's place.
bool CheckWrittenImage(SaveJob& job) {
    HFILE check = HFILE_ERROR;
    if (!SaveOperation(job, [&] {
            FileOperationCode = FileOpOpen;
            check = _lopen(job.imagePath, READ);
            LastFileError = check == HFILE_ERROR ? kStreamFileFailed : 0;
        })) {
        return false;
    }
    TrackWrittenBlocks(nullptr, 0);
    SetStreamTarget(check);
    MapCheckRoom room = CarveMapCheckRoom(job.mapCheck, job.total);
    room.written = job.written.bits;
    room.copiedOwners = (const int16_t*)job.copiedOwners;
    DamageReason reason = kDamageNone;
    bool ok = SaveOperation(job, [] { ReadBlock(0, BlockBuffer); });
    bool sound = ok && ClassifyHeader(BlockBuffer) == kOpenedDataFile &&
                 GetInt16LE(BlockBuffer + kHeaderVersionMajor) == kDataFileVersionMajor &&
                 GetInt16LE(BlockBuffer + kHeaderVersionMinor) == kDataFileVersionMinor &&
                 CheckWrittenMap(room, &reason);
    if (ok && reason == kDamageFileError) ok = Step(job, false);
    sound = sound && CheckWrittenDirectories(job);
    SetStreamTarget(job.image);
    _lclose(check);
    if (ok && !sound && job.failure == kSaveFailedNone) job.failure = kSaveFailedCheck;
    return ok && sound;
}

bool FinishImage(SaveJob& job) {
    bool ok = SyncOperation(job, FileOpWrite, [&] { return FlushFileToDisk(job.image) != 0; }) &&
              CheckWrittenImage(job);
    SetStreamTarget(0);
    return ok && SyncOperation(job, FileOpWrite, [&] { return ReplaceFile(job.imagePath, DataFilePath) != 0; });
}

// The data file is locked, so whatever lies at the image's name is this
// save's own or left by one that was killed: it goes either way.
void DiscardImage(SaveJob& job) {
    TrackWrittenBlocks(nullptr, 0);
    SetStreamTarget(0);
    if (job.image != 0) _lclose(job.image);
    job.image = 0;
    if (job.imagePath[0] != '\0') RemoveFile(job.imagePath);
}

// The image is the data file now: its descriptor (and its lock) replace the
// old one's. The old name already names the new file, so the folder flush
// only makes the rename itself durable; a failure there is retried but the
// save has happened.
void AdoptImage(SaveJob& job) {
    CloseReplacedFile(DataFileRef);
    DataFileRef = job.image;
    job.image = 0;
    for (int t = 1; t <= kTableCount; ++t) {
        if (!job.changed[t]) continue;
        FreeTableCopies(t);
        SetTableChanged(t, 0);
    }
    SetTableChanged(0, 0);
    SaveInProgress = 1;
    RetryFileOperation([] {
        FileOperationCode = FileOpWrite;
        LastFileError = FlushFolderOf(DataFilePath) ? 0 : kStreamFileFailed;
    });
    SaveInProgress = 0;
}

// The message of each failure, an item of the engine's list with the data
// file's path as ^0; a full disk has an alert of its own.
struct FailureMessage {
    SaveFailure failure;
    DataMessage message;
};
const FailureMessage kFailureMessages[] = {
    {kSaveFailedTooLarge, kMsgFileFull},
    {kSaveFailedFolderRefused, kMsgFolderRefusesNewFile},
    {kSaveFailedNoMemory, kMsgNoMemoryForSave},
};

void ShowSaveFailure(SaveFailure failure) {
    if (failure == kSaveFailedDiskFull) {
        CautionAlert(kDiskFullAlert);
        return;
    }
    DataMessage message = kMsgSaveCancelled;  // cancelled, or an image that failed its check
    for (const FailureMessage& row : kFailureMessages) {
        if (row.failure == failure) message = row.message;
    }
    MessageAlertParam(DataFilePath, "", "", "", kDataMessagesList, message);
}

// Changed tables that the purge dropped get their directories back, each
// with its memory made sure of first. A load that was cancelled has said
// so already; one without memory names the failure.
bool LoadChangedTables(SaveJob& job) {
    for (int t = 1; t <= kTableCount; ++t) {
        job.changed[t] = Tables[t].changed != 0;
        if (!job.changed[t]) continue;
        uint32_t directory = ((uint32_t)LogicalFiles[t].recordCount + 10) * sizeof(DirectoryEntry);
        if (!Tables[t].loaded && !FreeSpaceAtLeast(directory)) {
            job.failure = kSaveFailedNoMemory;
            return false;
        }
        if (!LoadTableForSave(t)) return false;
    }
    return true;
}

void ReleaseSaveRoom(SaveJob& job) {
    DisposeSnapshot(&job.snapshot);
    DisposeAndClear(&job.record);
    DisposeAndClear(&job.mapCheck);
    DisposeAndClear(&job.copiedOwners);
}

// Owner and index of every block as the file holds them now, which the
// copy of it keeps wherever the save does not write.
void NoteCopiedOwners(SaveJob& job, int32_t blocks) {
    int16_t* owners = (int16_t*)job.copiedOwners;
    for (int32_t b = 0; b < 2 * blocks; ++b) owners[b] = -2;  // no list names it
    for (int f = 0; f < kLogicalFileCount; ++f) {
        for (int32_t k = 0; k < BlockCountOf(f); ++k) {
            int16_t b = BlockListOf(f)[k];
            owners[2 * b] = (int16_t)f;
            owners[2 * b + 1] = (int16_t)k;
        }
    }
}

// Everything the save will ask for, before it changes anything: false,
// with nothing kept, when even freeing clean records leaves too little.
bool ReserveSaveRoom(SaveJob& job) {
    EmptyFreeBlockList();  // empty between saves
    int32_t span = (job.total > job.current ? job.total : job.current) + BlockCountOf(0);
    int32_t blocks = job.total > job.current ? job.total : job.current;
    bool ok = TakeSnapshot(&job.snapshot, job.changed) && (job.record = GetRoom(kBlockSize)) != nullptr &&
              (job.mapCheck = GetRoom(MapCheckRoomBytes(job.total))) != nullptr &&
              (job.copiedOwners = GetRoom(blocks * 4)) != nullptr &&
              WithRoom(span * 2, [&] { return ReserveFreeBlockRoom(span); });
    if (ok) NoteCopiedOwners(job, blocks);
    for (int f = 0; ok && f < kLogicalFileCount; ++f) {
        int32_t blocks = f == 0 ? job.mapBlocks : job.newBlocks[f];
        ok = WithRoom(blocks * 2, [&] { return ReserveBlockListRoom(f, blocks); });
    }
    if (!ok) ReleaseSaveRoom(job);
    return ok;
}


// Ends a save that did not happen: what it got is given back, the alert
// names why (none when the user cancelled a file error before the save
// began writing), and the changes stay.
bool RefuseSave(SaveJob& job) {
    ReleaseSaveRoom(job);
    if (job.failure != kSaveFailedNone) ShowSaveFailure(job.failure);
    AbortFlag = 1;
    return false;
}

bool RefuseDamagedFile(bool alreadyDamaged) {
    // A file found damaged now has just shown its alert; one marked damaged
    // before says so again, so that a refused save is never silent.
    if (alreadyDamaged) CautionAlert(kSaveDamageAlert);
    AbortFlag = 1;
    return false;
}

}  // namespace

void TempImagePath(char* dst, int size) { snprintf(dst, (size_t)size, "%s.saving", DataFilePath); }

namespace {

bool WriteSave() {
    if (AbortFlag || !DataFileIsOpen()) {
        AbortFlag = 1;
        return false;
    }
    SaveJob job{};
    if (!LoadChangedTables(job)) return RefuseSave(job);
    SizeFiles(job);
    if (job.total > kMaxBlocks) {
        job.failure = kSaveFailedTooLarge;
        return RefuseSave(job);
    }
    if (!ReserveSaveRoom(job)) {
        job.failure = kSaveFailedNoMemory;
        return RefuseSave(job);
    }
    bool alreadyDamaged = DamagedFlag != 0;
    CheckChangedTables(job);
    if (DamagedFlag) {
        ReleaseSaveRoom(job);
        return RefuseDamagedFile(alreadyDamaged);
    }
    SaveInProgress = 1;
    bool ok = BeginImage(job) && WriteImage(job) && FinishImage(job);
    SaveInProgress = 0;
    if (!ok) {
        DiscardImage(job);
        RestoreSnapshot(&job.snapshot);
        return RefuseSave(job);
    }
    ReleaseSaveRoom(job);
    AdoptImage(job);
    return true;
}

}  // namespace

// Saved or refused, the tables stay as their invariants say.
bool SaveDataFile() {
    bool saved = WriteSave();
#ifndef NDEBUG
    const char* why = "";
    if (!TablesAreValid(&why)) {
        std::fprintf(stderr, "a save left the tables invalid: %s\n", why);
        assert(!"a save keeps the tables valid");
    }
#endif
    return saved;
}

bool RevertDataFile() {
    for (int t = 0; t <= kTableCount; ++t) SetTableChanged(t, 0);
    DiscardAllTables();
    CloseDataFile();
    ClearTableHeaders();
    if (OpenDataFile() != kOpenedDataFile) {
        QuitFlag = 1;
        return false;
    }
    return true;
}
