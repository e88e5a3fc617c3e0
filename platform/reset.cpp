// reset.cpp -- the platform's globals, every one of them, and their reset
// for tests.
//
// The table below names each global of the platform's data segment once,
// grouped by the file that defines it; a new global is one row here. The
// table is made when the program is loaded, so each row holds its
// global's value before any code ran (reset.h).
//
// File-local state has no row: what lives only during one call or one
// print job (a pinned handle, a busy flag, the value a rounding hands
// back, the name of the guarded call being made, the port before a job)
// is set before it is read; the menu manager's pending texts empty as the
// posted changes are applied (ReleasePlatformState applies them); the
// dialog manager's last cursor is checked against the cursor shown.
#include "platform/reset.h"

#include <cstring>

#include "platform/alert.h"
#include "platform/colours.h"
#include "platform/deferred.h"
#include "platform/dialler.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/globals.h"
#include "platform/hooks.h"
#include "platform/items.h"
#include "platform/memory.h"
#include "platform/menus.h"
#include "platform/picture.h"
#include "platform/popup.h"
#include "platform/port.h"
#include "platform/print.h"
#include "platform/recordheap.h"
#include "platform/resource.h"
#include "platform/wincreate.h"
#include "platform/wintable.h"
#include "win16/comm/comm.h"
#include "win16/user/window.h"

GlobalStartState KeepStartBytes(void* global, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(global);
    return GlobalStartState{global, size, std::vector<uint8_t>(bytes, bytes + size)};
}

void RestoreStartStates(const GlobalStartState* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) std::memcpy(rows[i].global, rows[i].start.data(), rows[i].size);
}

namespace {

const GlobalStartState kPlatformGlobals[] = {
    // globals.cpp
    KeepStartState(AbortFlag),
    KeepStartState(QuitFlag),
    // alert.cpp
    KeepStartState(FatalErrorFlag),
    KeepStartState(ParamTextStrings),
    KeepStartState(gAlertDialogProcs),
    // colours.cpp
    KeepStartState(ColourTable),
    KeepStartState(ColourDisplay),
    // deferred.cpp
    KeepStartState(DeferredQueueAnchor),
    // dialler.cpp
    KeepStartState(ModemPort),
    // dialog.cpp
    KeepStartState(ModalCaptureCount),
    KeepStartState(SavedFocusStack),
    KeepStartState(CaptureWindow),
    KeepStartState(MdiClientWindow),
    KeepStartState(DialogItemHit),
    KeepStartState(ModalFilterProc),
    KeepStartState(DialogList),
    // draw.cpp
    KeepStartState(BackgroundBrush),
    KeepStartState(PaintBrush),
    KeepStartState(VerticalHatchBrush),
    KeepStartState(HorizontalHatchBrush),
    // filedialogs.cpp
    KeepStartState(ChosenFileIsNew),
    // files.cpp
    KeepStartState(LastFileError),
    KeepStartState(FileOperationCode),
    // fonts.cpp
    KeepStartState(StandardFonts),
    KeepStartState(EditControlFont),
    KeepStartState(ControlFont),
    KeepStartState(MeasuringPort),
    KeepStartState(FontFaceList),
    // gdiobjects.cpp
    KeepStartState(GdiObjectTable),
    KeepStartState(GdiObjectCount),
    // hooks.cpp
    KeepStartState(gPlatformHooks),
    // items.cpp
    KeepStartState(DisplayItemWatches),
    KeepStartState(RecordWatches),
    // lists.cpp
    KeepStartState(CurrentListIndex),
    // memory.cpp
    KeepStartState(PointerList),
    // menus.cpp
    KeepStartState(MenuChangeMessage),
    // picture.cpp
    KeepStartState(OpenPictureHandle),
    KeepStartState(PictureFileCounter),
    KeepStartState(PictureSavedPort),
    // popup.cpp
    KeepStartState(PopUpListTracked),
    // port.cpp
    KeepStartState(PortListHead),
    KeepStartState(CurrentPort),
    KeepStartState(CurrentDC),
    KeepStartState(PrinterDC),
    // print.cpp
    KeepStartState(PrinterState),
    KeepStartState(PrinterSetupActive),
    // recordheap.cpp
    KeepStartState(RecordHeap),
    KeepStartState(RecordHeapSegments),
    KeepStartState(RecordHeapCursor),
    KeepStartState(MemoryReserve),
    // resource.cpp
    KeepStartState(ResourceChain),
    KeepStartState(ResourceScaling),
    KeepStartState(ResourceScale),
    KeepStartState(CheckBoxMinHeight),
    // wincreate.cpp
    KeepStartState(OpeningKind),
    // wintable.cpp
    KeepStartState(WindowTable),
    KeepStartState(CurrentWindowIndex),
    KeepStartState(WindowCount),
    KeepStartState(OpenKinds),
    KeepStartState(ShuttingDownFlag),
    KeepStartState(ClosingUnsavedFlag),
};

// Dialogs still open when a test ends are closed as their own Close
// would close them; a record that does not go ends the loop.
void CloseEveryDialog() {
    while (DialogList != nullptr) {
        DialogRecord* oldest = DialogList;
        CloseDialogWindow(oldest->window);
        if (DialogList == oldest) break;
    }
}

void DisposeEveryPort() {
    while (PortListHead != nullptr) {
        PortRecord* first = PortListHead;
        DisposePort(first->key);
        if (PortListHead == first) break;
    }
    SetPort(0);
}

// A menu change still waiting in the queue holds its block (and a SetItem
// its pending text) until the frame applies it; it is applied now, before
// the stand-in's queue is emptied. A message number of 0 (its registration
// failed) would filter nothing: then no change can have been posted.
void ApplyPostedMenuChanges() {
    if (MenuChangeMessage == 0) return;
    MSG message;
    while (PeekMessage(&message, 0, MenuChangeMessage, MenuChangeMessage, PM_REMOVE)) {
        ApplyMenuChange(message.wParam, message.lParam);
    }
}

void CloseModemPort() {
    if (ModemPort.id > 0) CloseComm(ModemPort.id);
}

// In the order that keeps every release valid: windows and dialogs while
// their ports exist, the menu changes their closing posted, ports before
// the fonts and brushes they hold, the object table last.
void ReleasePlatformState() {
    DisposeDeferredQueues();
    CloseEveryProgramWindow();
    CloseEveryDialog();
    ApplyPostedMenuChanges();
    DisposeWatchTables();
    DisposeEveryPort();
    DisposeStandardFonts();
    DeleteDrawingBrushes();
    CloseAllResFiles();
    DisposeRecordHeap();
    DisposeAndClear(&MemoryReserve);
    DisposePointerList();
    DisposeAndClear(&GdiObjectTable);
    CloseModemPort();
}

}  // namespace

void DisposeDeferredQueues() {
    for (DeferredNode*& anchor : DeferredQueueAnchor) {
        while (anchor != nullptr) {
            DeferredNode* node = anchor;
            anchor = node->next;
            DisposHandle(reinterpret_cast<Handle>(node));
        }
    }
}

void CloseEveryProgramWindow() {
    uint8_t shuttingDown = ShuttingDownFlag;
    ShuttingDownFlag = 1;  // nothing may refuse now
    while (WindowCount > 0) {
        int16_t before = WindowCount;
        CloseProgramWindow(WindowTable[WindowCount - 1].window);
        if (WindowCount == before) break;  // not a window the table knows
    }
    ShuttingDownFlag = shuttingDown;
}

void ResetPlatformForTest() {
    ReleasePlatformState();
    RestoreStartStates(kPlatformGlobals);
    ResetUserForTest();
}
