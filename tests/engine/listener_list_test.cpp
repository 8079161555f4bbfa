// An event's listener list while its listeners change it: a call runs exactly the listeners it
// began with, and additions, removals and copies made during the call show from the next one.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/listener_list.h"

namespace {

using engine::ListenerList;

TEST(ListenerListTest, ChangesMadeByAListenerShowFromTheNextCall) {
    ListenerList list;
    std::string calls;
    list.Add([&] {
        calls += 'a';
        list.Add([&] { calls += 'c'; });
    });
    list.Add([&] { calls += 'b'; });
    list.Invoke();
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(list.size(), 3u);
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, "abc");  // the second "c" was added by this call
    EXPECT_EQ(list.size(), 4u);
}

TEST(ListenerListTest, ListenerRemovingAllStillSeesTheRestOfTheCallRun) {
    ListenerList list;
    std::string calls;
    list.Add([&] {
        calls += 'a';
        list.Clear();
        list.Add([&] { calls += 'n'; });  // added after the removal: kept
        EXPECT_EQ(list.size(), 1u);
    });
    list.Add([&] { calls += 'b'; });
    list.Invoke();
    EXPECT_EQ(calls, "ab");
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, "n");
}

TEST(ListenerListTest, NestedCallsAndCopiesDuringACall) {
    ListenerList list;
    ListenerList copy;
    int depth = 0;
    std::string calls;
    list.Add([&] {
        calls += 'a';
        list.Add([&] { calls += 'x'; });
        if (++depth == 1) list.Invoke();  // the nested call runs the same listeners
        copy = list;                      // holds what the next call runs
    });
    list.Invoke();
    EXPECT_EQ(calls, "aa");
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(copy.size(), 3u);
    calls.clear();
    depth = 5;
    copy.Invoke();
    EXPECT_EQ(calls, "axx");
}

TEST(ListenerListTest, HoldKeepsChangesWaitingAcrossLists) {
    ListenerList first, second;
    std::string calls;
    second.Add([&] { calls += 's'; });
    first.Add([&] { second.Clear(); });
    {
        const ListenerList::Hold hold(second);
        first.Invoke();
        second.Invoke();
    }
    EXPECT_EQ(calls, "s");
    EXPECT_EQ(second.size(), 0u);
}

}  // namespace
