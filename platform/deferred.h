// deferred.h -- the posting side of the seven deferred-action queues.
//
// A module never opens, closes, shows, notifies or refreshes a window, nor
// runs a menu command, in the middle of handling a message: it posts the
// action here, and the main loop runs every queue, in queue order, each
// until empty, before it takes the next message. Running and disposing the
// nodes is the framework's part; this file owns the queues and posting.
//
// Each queue is first in, first out, and holds a value at most once: a
// value posted while the same value waits in the same queue is not added
// again, so each action runs at most once per turn however often it was
// asked for. The same value may wait in two different queues.
#pragma once

#include <cstdint>

#include "platform/memory.h"

enum DeferredQueue {
    QueueClose = 0,
    QueueListChanged = 1,  // value: a selection list number, -1 for all
    QueueDeferredCall = 2,
    QueueOpen = 3,
    QueueShow = 4,
    QueueNotify = 5,
    QueueMenuCommand = 6,
};
constexpr int kDeferredQueueCount = 7;

// A queue node lives in a Handle of its own from PostDeferred until the
// framework has run its action, unlinked it and disposed the Handle.
struct DeferredNode {
    DeferredNode* next;  // null for the last node
    int32_t value;
};

// The first node of each queue, in queue order; null when empty.
extern DeferredNode* DeferredQueueAnchor[kDeferredQueueCount];

// Appends value to the queue unless it already waits there. Posting to
// QueueListChanged first flags, at once, the open windows that show that
// list (also when the value was already queued). Returns the new node, or
// the node that already held the value. Posting while the queues are being
// run is allowed: a node added to the queue being run runs in the same
// turn.
DeferredNode* PostDeferred(DeferredQueue queue, int32_t value);
