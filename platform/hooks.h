// hooks.h -- the calls that the platform layer makes up into the layers
// above it (the data file engine and the application framework).
//
// The platform is built and tested before those layers exist, so it never
// calls them by name: it calls through this table, which the upper layers
// fill at start-up and tests fill with fakes. An empty entry answers as if
// the layer above had nothing to offer (nothing freed, no data file open).
// Entries are added here as the platform needs them; each says what an
// empty entry means.
#pragma once

#include <cstdint>

struct PlatformHooks {
    // Frees caches (selection lists, idle table directories, clean cached
    // records, at last the memory reserve) until about `bytesWanted` bytes
    // are free. True when anything was freed. Empty: nothing freed.
    // It must leave alone a Handle for which HandleIsPinned is true (a
    // resize or copy is reading it).
    bool (*PurgeMemory)(uint32_t bytesWanted);

    // Walks the loaded tables 1 to 22, and each one's directory entries in
    // order, calling `visit` with the address of the cache reference of
    // every entry that is clean, has a cached copy and is not checked out,
    // until `visit` answers true; answers whether it did. `visit` frees the
    // copy and clears the reference. Empty: no table is loaded, so no
    // record can be evicted.
    bool (*ForEachEvictableRecord)(bool (*visit)(uint32_t* cacheRef, void* context),
                                   void* context);

    // Closes the open data file's handle without saving anything (the
    // result goes to LastFileError; the handle is cleared when the close
    // succeeds). Called on the way out of a fatal error. Empty: no data
    // file is open.
    void (*CloseDataFileHandle)();

    // Flags every open window that shows selection list `list` (-1: every
    // list) for refresh; called when a list change is posted. Empty: no
    // window is open, so there is nothing to flag.
    void (*MarkWindowsForDataType)(int16_t list);

    // The fiscal period (1-13) of `date` with its year index (1 = the
    // current financial year, 0 the one before, 2 the next) in *yearIndex
    // and the period also in *period; a date flagged as period 13 is in
    // period 13. Empty: no data file is open, so the financial year is the
    // calendar year, the period is the month and the year index is the
    // calendar year itself (which orders the same way).
    int16_t (*DateToPeriod)(uint32_t date, bool isPeriod13, int16_t* yearIndex,
                            int16_t* period);

    // The user's date order (0-5) and date separator, as the international
    // settings hold them. Empty: the UK's day, month, year (1) and "/".
    int16_t (*GetDateOrder)();
    const char* (*GetDateSeparator)();

    // Whether the open data file's preferences keep window positions (bit 2
    // of the first preference byte). Empty: no data file is open, so no
    // position is used or kept.
    bool (*KeepWindowPositions)();
    // The saved client rectangle of `kind` {left, top, right, bottom}, in
    // MDI-client coordinates and unscaled, into rect[4]; false when there
    // is none. Empty: none is saved.
    bool (*GetWindowPlacement)(int16_t kind, int16_t* rect);
    // Replaces the saved rectangle of `kind` and announces the change to
    // the data file (field 316); called only when it differs. Empty:
    // nothing is stored.
    void (*SetWindowPlacement)(int16_t kind, const int16_t* rect);

    // The open data file's font-name list (a StringList: int16 count, then
    // the names, each NUL-terminated), read from the file on first use; font
    // ids index it. The fonts layer searches it and appends to it in memory
    // only; the data layer owns it and writes it with the next save.
    // Answers null when no data file is open. Empty: no data file is open.
    uint8_t** (*GetFontNameList)();
    // The face name (copied into faceName, at most 31 characters and its
    // NUL) and point size that the settings file names for standard font
    // `kind` (0 data, 1 label, 2 system). Empty: the settings file's
    // defaults, "Helv" 8, "Helv" 8 and "System" 12.
    void (*GetSettingsFont)(int16_t kind, char* faceName, int16_t* points);

    // The frame window, owner of the file dialogs and the window to which
    // menu changes are posted (its procedure applies them). Empty: no
    // owner, and no menu change can be posted, so each is dropped.
    uint16_t (*FrameWindow)();

    // The progress window that shows the page being printed (its Cancel
    // sets AbortFlag), 0 while none is open. Empty: no progress window,
    // so the page counter is drawn nowhere.
    uint16_t (*ProgressWindow)();

    // The number of records in selection list `list` (1 to 51), building
    // nothing: a list that is not built has none. Empty: no selection
    // lists exist, so every list has 0 rows.
    int16_t (*SelectionListCount)(int16_t list);

    // Scrolls list entry `listIndex` of the current window by `code` (0 a
    // row up, 1 a row down, 2 a page up, 3 a page down) the way its scroll
    // bar `scrollBar` would: the framework's list scrolling, from the bar's
    // position and range as they are now. Empty: nothing scrolls.
    void (*ScrollList)(uint16_t scrollBar, int16_t listIndex, int16_t code);
};

extern PlatformHooks gPlatformHooks;
