// jobs.cpp -- creating, renumbering, checking and deleting jobs.
//
// List 11 is kept in step with the number chain as jobs join and leave
// it, and its change is posted, so that the jobs list is refreshed on the
// next turn.
#include "trading/jobs.h"

#include <cstring>

#include "app/framework.h"
#include "app/handlers.h"
#include "app/listchoices.h"
#include "app/lists.h"
#include "app/pages.h"
#include "data/chains.h"
#include "data/datafile.h"
#include "data/fieldtypes.h"
#include "data/records.h"
#include "data/tables.h"
#include "ledger/balances.h"
#include "ledger/windows.h"
#include "platform/alert.h"
#include "platform/deferred.h"
#include "platform/globals.h"
#include "platform/numbers.h"
#include "platform/resource.h"
#include "platform/strutil.h"
#include "platform/wintable.h"
#include "trading/saleentry.h"
#include "trading/store.h"

int16_t CurrentJob = 0;
char JobNumberDraft[6] = "";
int16_t SelectedJob = -1;

namespace {

constexpr int16_t kJobSearchChoice = 4;  // SearchChoices[4]: Search by Job
constexpr int16_t kLineAllocationChange = 1854;  // the journal line's job allocation field

// The entry windows whose lines may name a job.
constexpr int16_t kEntryKinds[] = {19, 22, 23, 26, 27, 28, 29};

int16_t JobWord(int16_t job, int offset) { return StoredWord(kJobsTable, job, offset); }
double JobMoney(int16_t job, int16_t field) { return StoredDouble(kJobsTable, job, JobFieldAt(field)); }

void PostJobsChanged() { PostDeferred(QueueListChanged, JobsList); }

bool Refuse(int16_t item) {
    MessageAlertInd(kJobMessages, item);
    AbortFlag = 1;
    return false;
}

const NumberOrderChain kJobNumberChain = {kJobsTable,        JobsList,          JobAt::kNumberNext, JobCode::kNumberNext,
                                           JobsHeader::kFirst, JobsHeader::kLast, JobCode::kFirst,    JobCode::kLast};

void LinkJobByNumber(int16_t position, int16_t job) { LinkInNumberOrder(kJobNumberChain, position, job); }
void UnlinkJobByNumber(int16_t job) { UnlinkFromNumberOrder(kJobNumberChain, job); }

// Every allocation out of the job's figures and chain, deleted, and its
// journal line left without one. Bounded by the table's size, so a chain
// that loops in a damaged file cannot hold the program.
void DeleteJobAllocations(int16_t job) {
    for (int32_t steps = 0; steps <= kMaxRecordsPerTable; ++steps) {
        int16_t allocation = JobWord(job, JobAt::kFirstAllocation);
        if (allocation == 0 || !TableHoldsRecord(kJobAllocationsTable, allocation)) return;
        int16_t line = StoredWord(kJobAllocationsTable, allocation, AllocationAt::kLine);
        UnpostJobLine(allocation);
        DeleteRecord(kJobAllocationsTable, allocation);
        if (TableHoldsRecord(kJournalLinesTable, line)) {
            StoreWord(kJournalLinesTable, line, LineAt::kJobAllocation, 0, kLineAllocationChange);
        }
        if (JobWord(job, JobAt::kFirstAllocation) == allocation) return;  // the chain did not move on
    }
}

}  // namespace

void GetJobName(int16_t job, char* out) { StoredText(kJobsTable, job, JobAt::kName, JobAt::kNameRoom, out); }

double JobIncomeTotal(int16_t job) { return -JobMoney(job, JobAt::kIncomeBase + JobAt::kTotalOffset) + 0.0; }
double JobExpenseTotal(int16_t job) { return JobMoney(job, JobAt::kExpenseBase + JobAt::kTotalOffset); }
double JobProfit(int16_t job) {
    return -(JobMoney(job, JobAt::kIncomeBase + JobAt::kTotalOffset) + JobMoney(job, JobAt::kExpenseBase + JobAt::kTotalOffset)) + 0.0;
}

double JobOpeningAmount(int16_t job, JobBlock block) {
    if (block == kIncomeBlock) return -JobMoney(job, JobAt::kIncomeBase) + 0.0;
    return JobMoney(job, JobAt::kExpenseBase);
}

void SetJobOpeningAmount(int16_t job, JobBlock block, double shown) {
    int16_t field = block == kIncomeBlock ? JobAt::kIncomeBase : JobAt::kExpenseBase;
    double stored = *RoundReal(2, block == kIncomeBlock ? -shown : shown);
    double old = JobMoney(job, field);
    if (stored == old) return;
    PostToJobField(job, -old, field);
    PostToJobField(job, stored, field);
}

int16_t JobNumberPosition(const char* number, bool* exact) {
    *exact = false;
    int16_t count = EnsureListBuilt(JobsList);
    char other[256];
    for (int16_t i = 0; i < count; ++i) {
        GetJobNumber(ListRecord(JobsList, i), other);
        if (CompareStrings(other, number) < 0) continue;
        *exact = std::strcmp(other, number) == 0;
        return i;
    }
    return count;
}

int16_t CreateJob(int16_t position, const char* number) {
    int16_t job = 0;
    if (!RoomForRecords(kJobsTable, 1) || !NewRecord(kJobsTable, kKindJob, &job)) return 0;
    char name[256];
    GetIndString(name, kJobMessages, kJobNewNameItem);
    Handle r = GetRecord(kJobsTable, job);
    CopyStringMax(number, reinterpret_cast<char*>(r + JobAt::kNumber), JobAt::kNumberChars);
    CopyStringMax(name, reinterpret_cast<char*>(r + JobAt::kName), JobAt::kNameChars);
    RecordChanged(JobCode::kNumber, job);
    RecordChanged(JobCode::kName, job);
    ReleaseRecord(kJobsTable, job);
    LinkJobByNumber(position, job);
    return job;
}

void RenumberJob(int16_t job, const char* number, int16_t position) {
    EnsureListBuilt(JobsList);
    int16_t at = IndexInList(job, JobsList);
    StoreText(kJobsTable, job, JobAt::kNumber, JobAt::kNumberRoom, number, JobCode::kNumber);
    // The entry before the position or the one at it is the job itself:
    // the new number keeps its place.
    if (at >= 0 && (position == at || position == at + 1)) {
        PostJobsChanged();
        return;
    }
    UnlinkJobByNumber(job);
    LinkJobByNumber(int16_t(position > at ? position - 1 : position), job);
}

bool CanDeleteJob(int16_t job) {
    if (job <= 0 || !TableHoldsRecord(kJobsTable, job)) return false;
    // A line of an entry being made, in the chequebook or a sale or
    // purchase, may be allocated to the job.
    for (int16_t kind : kEntryKinds) {
        if (ChequebookEntryNamesJob(kind, job) || SaleEntryNamesJob(kind, job)) {
            RefuseWhileKindOpenInd(kJobMessages, kJobOnOpenEntryItem, kind);
        }
    }
    if (AbortFlag) return false;
    struct UseRow {
        int offset;
        int16_t message;
    };
    static const UseRow kUses[] = {
        {JobAt::kTemplateUses, kJobInRecurringJournalItem},
        {JobAt::kSaleUses, kJobInSalesItem},
        {JobAt::kRecurringSaleUses, kJobInRecurringSalesItem},
    };
    for (const UseRow& use : kUses) {
        if (JobWord(job, use.offset) > 0) return Refuse(use.message);
    }
    if (JobWord(job, JobAt::kFirstAllocation) != 0) {
        AskAlertInd(kJobMessages, kJobHasAllocationsItem, 0);
        if (AbortFlag) return false;
    }
    return true;
}

void DeleteJob(int16_t job) {
    if (!TableHoldsRecord(kJobsTable, job)) return;
    if (SearchChoices[kJobSearchChoice].record == job && FindWindowKind(SearchByJobWindow) >= 0) {
        PostDeferred(QueueClose, SearchByJobWindow);
    }
    DeleteJobAllocations(job);
    UnlinkJobByNumber(job);
    DeleteChainText2(JobWord(job, JobAt::kDescription));
    DeleteRecord(kJobsTable, job);
    if (SelectedJob == job) SelectedJob = -1;
    if (CurrentJob == job) CurrentJob = 0;
}
