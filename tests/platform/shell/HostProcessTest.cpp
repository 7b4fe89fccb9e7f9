/*
 * Runs short shell commands through RunForOutput with an empty environment, checking the captured
 * text, the exit status and the deadline.
 */
#include "platform/shell/HostProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

std::optional<std::string> NoEnvironment(const char*) { return std::nullopt; }

TEST(RunForOutput, ReturnsWhatTheProgramWrote) {
    EXPECT_EQ(device::RunForOutput({"/bin/sh", "-c", "printf 'a b'"}, NoEnvironment, 5000), "a b");
    // The text x is written, but exit status 3 turns the whole result into nullopt.
    EXPECT_EQ(device::RunForOutput({"/bin/sh", "-c", "printf x; exit 3"}, NoEnvironment, 5000), std::nullopt);
}

TEST(RunForOutput, AChildThatClosesItsOutputButGoesOnRunningIsStoppedAtTheDeadline) {
    const auto start = std::chrono::steady_clock::now();
    // Closing the output ends the reading at once, so only the 200 ms deadline can stop the sleep.
    EXPECT_EQ(device::RunForOutput({"/bin/sh", "-c", "exec >&-; exec sleep 30"}, NoEnvironment, 200), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
