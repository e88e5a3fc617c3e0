// reset.h -- putting a layer's globals back as a fresh process has them,
// so that every test starts where the program starts, whatever the test
// before it left behind.
//
// Each layer lists every global of its own once, one row per global, in
// the table of its reset file (platform/reset.cpp, app/reset.cpp). A row
// keeps a copy of the global's bytes taken when the program is loaded:
// after every global's constant initialisation and before main, so before
// any code has changed one. RestoreStartStates copies them all back. A
// new global of the layer is one more row there and nothing else.
//
//   const GlobalStartState kGlobals[] = {
//       KeepStartState(AbortFlag),
//       KeepStartState(WindowTable),
//   };
//   RestoreStartStates(kGlobals);
//
// Rows keep values only. What a global owns (memory, windows, ports, GDI
// objects, open files) its layer's reset releases first, through the
// layer's own functions, while the globals still name it.
//
// The layers' resets chain downwards: the framework's puts its own
// globals back and then calls the platform's, which ends with the
// stand-in's (ResetUserForTest). A test fixture calls the reset of the
// highest layer it uses, before and after each test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

struct GlobalStartState {
    void* global;
    size_t size;
    std::vector<uint8_t> start;  // the bytes when the program was loaded
};

// The row of one global: plain data only (numbers, handles, pointers,
// and arrays and structures of them), which a copy of its bytes restores.
GlobalStartState KeepStartBytes(void* global, size_t size);
template <typename T>
GlobalStartState KeepStartState(T& global) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain data is put back by its bytes");
    return KeepStartBytes(&global, sizeof global);
}

void RestoreStartStates(const GlobalStartState* rows, size_t count);
template <size_t N>
void RestoreStartStates(const GlobalStartState (&rows)[N]) {
    RestoreStartStates(rows, N);
}

// Frees every node still queued, without running it.
void DisposeDeferredQueues();
// Closes every program window, the last opened first, without calling a
// kind's handler: the window goes whatever its kind would say.
void CloseEveryProgramWindow();

// Releases what the platform's globals own (program windows, dialogs,
// ports, fonts, brushes, resource files, watch tables, the record heap,
// the memory reserve, pointer blocks, queued actions, the modem port),
// puts every global of the platform back to its start state, and resets
// the stand-in's USER. For test fixtures.
void ResetPlatformForTest();
