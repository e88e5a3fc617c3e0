// faults.h -- fault injection for the whole stand-in.
//
// A test asks that calls of a named stand-in function fail:
//
//   FailNextCalls("GlobalAlloc", 1);        // the next call fails
//   FailNextCalls("_lwrite", 1, 3);         // calls 4 of _lwrite fails
//
// Every stand-in function that can fail on Windows asks ShouldFailCall with
// its own name on entry and, when told to, fails the way Windows does (0,
// NULL, HFILE_ERROR, FALSE) without doing anything else. Names are the
// Windows names exactly as written in the call ("GlobalAlloc", "OpenFile",
// "CreatePen", "OpenComm").
#pragma once

// After `skip` more calls of `function` that succeed, the next `count`
// calls fail. A new request for the same name replaces the old one.
void FailNextCalls(const char* function, int count, int skip = 0);

// Asked by the stand-in on entry to `function`; true when this call fails.
// Also counts the call for CountCalls.
bool ShouldFailCall(const char* function);

// Calls of `function` asked about since its plan was made: a plan of
// FailNextCalls(function, 0) only counts. Functions without a plan are not
// counted, so that the fast path stays a single test.
int CountCalls(const char* function);

// The errno that the failing call reports (for calls that keep one, such
// as the file calls): EIO unless the plan named another.
void FailNextCallsWithErrno(const char* function, int count, int skip, int errnoValue);
int InjectedErrno(const char* function);

// Like FailNextCallsWithErrno, but a failing call of a function that moves
// bytes (_lwrite) first does part of its work: a short write, which stops
// half-way and keeps the errno as its reason, as a disk filling up does.
void ShortenNextCalls(const char* function, int count, int skip, int errnoValue);
// True when the plan of `function` asks for short calls.
bool InjectedShortCall(const char* function);

// An observer sees every call that asks ShouldFailCall, planned or not,
// with the count of such calls so far (1 for the first). A crash test sets
// one in a forked child and ends the child after call k, which stops the
// world exactly there. nullptr removes it.
typedef void (*CallObserver)(const char* function, long callNumber);
void SetCallObserver(CallObserver observer);

// Drops every pending request and every count (not the observer).
void ClearInjectedFaults();
