/*
 * Checks that log captures nest: an inner one keeps the messages at or above its level, and the
 * outer one sees none of them but collects again once the inner is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

TEST(LogCapture, KeepsTheLevelsAskedForAndHandsBackToTheOuterCapture) {
    Log::Capture everything;
    {
        Log::Capture warnings(LogLevel::Warning);
        Log::Info("saved");
        Log::Warning("field dropped");
        Log::Error("cannot write");
        EXPECT_EQ(warnings.Lines(), (std::vector<std::string>{"field dropped", "cannot write"}));
    }
    Log::Info("after");
    EXPECT_EQ(everything.Lines(), std::vector<std::string>{"after"});
}

}  // namespace
