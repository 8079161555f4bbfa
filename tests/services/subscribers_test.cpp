// The subscribers of a local client's event: a handler may subscribe or unsubscribe any of them,
// itself included, while the event is raised.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/localclient/subscribers.h"

namespace {

using Handlers = localclient::Subscribers<std::function<void(char)>>;

TEST(SubscribersTest, ARaiseCallsTheHandlersHeldThenWhileTheyAreStillSubscribed) {
    Handlers handlers;
    std::string ran;
    Handlers::Token second = 0, third = 0, added = 0;
    const Handlers::Token first = handlers.Subscribe([&](char c) {
        ran += 'a';
        ran += c;
        handlers.Unsubscribe(second);
        added = handlers.Subscribe([&](char) { ran += 'n'; });
    });
    second = handlers.Subscribe([&](char) { ran += 'b'; });
    third = handlers.Subscribe([&](char c) {
        ran += 'c';
        ran += c;
        handlers.Unsubscribe(third);  // the handler running now stays whole through its call
        ran += c;
    });
    EXPECT_NE(first, second);

    handlers.Raise('1');
    EXPECT_EQ(ran, "a1c11") << "b was unsubscribed before its turn; the new one waits for the next raise";

    handlers.Unsubscribe(first);
    handlers.Raise('2');
    EXPECT_EQ(ran, "a1c11n");
    handlers.Unsubscribe(added);
    handlers.Raise('3');
    EXPECT_EQ(ran, "a1c11n");
}

}  // namespace
