// Tests of posting deferred actions.
#include <gtest/gtest.h>

#include <vector>

#include "platform/deferred.h"
#include "platform/hooks.h"

namespace {

std::vector<int16_t> gMarked;
void FakeMark(int16_t list) { gMarked.push_back(list); }

class Deferred : public ::testing::Test {
protected:
    void SetUp() override {
        gMarked.clear();
        gPlatformHooks.MarkWindowsForDataType = FakeMark;
    }
    void TearDown() override {
        gPlatformHooks.MarkWindowsForDataType = nullptr;
        for (DeferredNode*& anchor : DeferredQueueAnchor) {
            while (anchor != nullptr) {
                DeferredNode* node = anchor;
                anchor = node->next;
                DisposHandle((Handle)node);
            }
        }
    }
    std::vector<int32_t> Values(DeferredQueue queue) {
        std::vector<int32_t> values;
        for (DeferredNode* n = DeferredQueueAnchor[queue]; n != nullptr; n = n->next) {
            values.push_back(n->value);
        }
        return values;
    }
};

TEST_F(Deferred, QueuesAreFirstInFirstOutWithoutRepeats) {
    DeferredNode* first = PostDeferred(QueueOpen, 12);
    PostDeferred(QueueOpen, 7);
    EXPECT_EQ(PostDeferred(QueueOpen, 12), first) << "already waiting";
    PostDeferred(QueueOpen, -1);
    EXPECT_EQ(Values(QueueOpen), (std::vector<int32_t>{12, 7, -1}));

    PostDeferred(QueueClose, 12);
    EXPECT_EQ(Values(QueueClose), (std::vector<int32_t>{12})) << "a value waits once per queue";
    for (int q : {QueueListChanged, QueueDeferredCall, QueueShow, QueueNotify, QueueMenuCommand}) {
        EXPECT_EQ(DeferredQueueAnchor[q], nullptr);
    }
    EXPECT_TRUE(gMarked.empty()) << "only list changes mark windows";
}

TEST_F(Deferred, ListChangesMarkWindowsAtOnceEveryTime) {
    PostDeferred(QueueListChanged, 22);
    PostDeferred(QueueListChanged, 22);
    PostDeferred(QueueListChanged, -1);
    PostDeferred(QueueListChanged, 0x00050021);  // only the low 16 bits name the list
    EXPECT_EQ(gMarked, (std::vector<int16_t>{22, 22, -1, 0x21}));
    EXPECT_EQ(Values(QueueListChanged), (std::vector<int32_t>{22, -1, 0x00050021}));
}

TEST_F(Deferred, ValueTakenOffTheQueueCanBePostedAgain) {
    // While a queue runs, the framework takes the first node off before
    // running its action; an action that posts its own value again runs
    // once more in the same turn.
    PostDeferred(QueueShow, 3);
    PostDeferred(QueueShow, 4);
    DeferredNode* running = DeferredQueueAnchor[QueueShow];
    DeferredQueueAnchor[QueueShow] = running->next;
    PostDeferred(QueueShow, 3);
    EXPECT_EQ(Values(QueueShow), (std::vector<int32_t>{4, 3}));
    DisposHandle((Handle)running);
}

TEST(DeferredWithoutWindows, PostsWithoutAFramework) {
    ASSERT_EQ(gPlatformHooks.MarkWindowsForDataType, nullptr);
    DeferredNode* node = PostDeferred(QueueListChanged, 5);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->value, 5);
    DeferredQueueAnchor[QueueListChanged] = nullptr;
    DisposHandle((Handle)node);
}

}  // namespace
