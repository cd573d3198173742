/*
 * Checks WrongVersionMessage, which returns nothing for systems above 5.0 and otherwise a message
 * with the required version first, then the found major/minor.
 */
#include <gtest/gtest.h>

#include "shell/Startup.h"

namespace pelm::test {
namespace {

TEST(Startup, VersionsUpToFiveAreRefusedWithTheRequiredVersionFirst) {
    const struct {
        int major, minor;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {5, 0, "5.0 5/0 - Wrong Operating System version"},
        {4, 9, "5.0 4/9 - Wrong Operating System version"},
        {5, 1, nullptr},
        {6, 0, nullptr},
        {10, 0, nullptr},
    };
    // A null expected message means the optional must be empty.
    for (const auto& c : cases) {
        const auto message = WrongVersionMessage(c.major, c.minor);
        if (c.message == nullptr) {
            EXPECT_FALSE(message) << c.major << "." << c.minor;
        } else {
            EXPECT_EQ(message.value_or(""), c.message) << c.major << "." << c.minor;
        }
    }
}

}  // namespace
}  // namespace pelm::test
