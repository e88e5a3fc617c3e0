// deferred.cpp -- the queue anchors and PostDeferred.
#include "platform/deferred.h"

#include <cassert>
#include <new>

#include "platform/hooks.h"

DeferredNode* DeferredQueueAnchor[kDeferredQueueCount] = {};

DeferredNode* PostDeferred(DeferredQueue queue, int32_t value) {
    assert(queue >= 0 && queue < kDeferredQueueCount);
    if (queue == QueueListChanged && gPlatformHooks.MarkWindowsForDataType != nullptr) {
        gPlatformHooks.MarkWindowsForDataType((int16_t)(uint16_t)(value & 0xFFFF));
    }
    DeferredNode** link = &DeferredQueueAnchor[queue];
    for (; *link != nullptr; link = &(*link)->next) {
        if ((*link)->value == value) {
            return *link;
        }
    }
    Handle block = NewHandle((int32_t)sizeof(DeferredNode));
    *link = new (block) DeferredNode{nullptr, value};
    return *link;
}
