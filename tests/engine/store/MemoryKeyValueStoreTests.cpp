/*
 * Checks a store that keeps live values apart from flushed ones: GetString sees a change at once,
 * while FlushedString sees it only after a Flush that succeeds.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/MemoryKeyValueStore.h"

namespace {

TEST(MemoryKeyValueStore, FlushedValuesLagUntilTheNextFlush) {
    MemoryKeyValueStore store;
    store.SetString("GameData", "first");
    EXPECT_EQ(store.GetString("GameData"), "first");
    EXPECT_EQ(store.FlushedString("GameData"), std::nullopt);
    EXPECT_TRUE(store.HasPendingChanges());

    ASSERT_TRUE(store.Flush());
    store.SetString("GameData", "second");
    store.SetString("GameplayData", "x");
    EXPECT_EQ(store.FlushedString("GameData"), "first");
    ASSERT_TRUE(store.Flush());
    // Deletions lag in the same way: the key is gone from the live side while the flushed side
    // still holds "x" until the third Flush.
    store.DeleteKey("GameplayData");
    EXPECT_FALSE(store.HasKey("GameplayData"));
    EXPECT_EQ(store.FlushedString("GameplayData"), "x");
    ASSERT_TRUE(store.Flush());

    EXPECT_EQ(store.FlushedString("GameData"), "second");
    EXPECT_EQ(store.FlushedString("GameplayData"), std::nullopt);
    EXPECT_EQ(store.FlushCount(), 3);
    EXPECT_FALSE(store.HasPendingChanges());
}

TEST(MemoryKeyValueStore, FailingFlushLogsOnceAndKeepsChangesPending) {
    MemoryKeyValueStore store;
    store.SetFailFlushes(true);
    store.SetString("GameData", "v");
    Log::Capture log;
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(store.FlushCount(), 0);
    EXPECT_EQ(store.FailedFlushCount(), 1);
    EXPECT_EQ(store.FlushedString("GameData"), std::nullopt);

    store.SetFailFlushes(false);
    // Nothing is set again before this retry, so "v" can arrive only because the failed flush kept
    // it pending.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.FlushedString("GameData"), "v");
}

}  // namespace
