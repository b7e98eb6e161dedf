#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read log lines through Log::Capture; the rest would only be noise in the output.
    Log::SetQuiet(true);
    return RUN_ALL_TESTS();
}
