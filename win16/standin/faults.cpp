// faults.cpp -- the table behind FailNextCalls.
#include "win16/standin/faults.h"

#include <cerrno>
#include <map>
#include <string>

namespace {

struct FaultPlan {
    int skip = 0;    // successful calls still to let through
    int count = 0;   // failing calls after them
    long calls = 0;  // calls seen
    int errnoValue = EIO;
    bool shortCall = false;  // the failing call does part of its work first
};

CallObserver gObserver = nullptr;
long gObservedCalls = 0;

std::map<std::string, FaultPlan>& Plans() {
    static std::map<std::string, FaultPlan> plans;
    return plans;
}

}  // namespace

void FailNextCalls(const char* function, int count, int skip) {
    FailNextCallsWithErrno(function, count, skip, EIO);
}

void FailNextCallsWithErrno(const char* function, int count, int skip, int errnoValue) {
    FaultPlan& p = Plans()[function];
    p.calls = 0;
    p.skip = skip < 0 ? 0 : skip;
    p.count = count < 0 ? 0 : count;
    p.errnoValue = errnoValue;
    p.shortCall = false;
}

void ShortenNextCalls(const char* function, int count, int skip, int errnoValue) {
    FailNextCallsWithErrno(function, count, skip, errnoValue);
    Plans()[function].shortCall = true;
}

bool InjectedShortCall(const char* function) {
    auto it = Plans().find(function);
    return it != Plans().end() && it->second.shortCall;
}

int InjectedErrno(const char* function) {
    auto it = Plans().find(function);
    return it == Plans().end() ? EIO : it->second.errnoValue;
}

void SetCallObserver(CallObserver observer) {
    gObserver = observer;
    gObservedCalls = 0;
}

bool ShouldFailCall(const char* function) {
    if (gObserver != nullptr) {
        gObserver(function, ++gObservedCalls);
    }
    auto& plans = Plans();
    if (plans.empty()) {
        return false;
    }
    auto it = plans.find(function);
    if (it == plans.end()) {
        return false;
    }
    FaultPlan& p = it->second;
    ++p.calls;
    if (p.skip > 0) {
        --p.skip;
        return false;
    }
    if (p.count > 0) {
        --p.count;
        return true;
    }
    return false;
}

int CountCalls(const char* function) {
    auto it = Plans().find(function);
    return it == Plans().end() ? 0 : it->second.calls;
}

void ClearInjectedFaults() { Plans().clear(); }
