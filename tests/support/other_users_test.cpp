// The program's part of a test runs in a process of its own under the program's user. However that
// part ends, its process ends there and fails the test: it never goes back to run the rest of the
// suite as the program's user.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/other_users.h"

TEST(OtherUsers, APartThatThrowsFailsTheTestAndEndsItsProcess) {
    REQUIRE_OTHER_USERS();
    EXPECT_NONFATAL_FAILURE(other_users::as_program_user([] { throw std::runtime_error("no such file"); }),
                            "the program's part threw");
    EXPECT_NONFATAL_FAILURE(other_users::as_program_user([] { throw 3; }), "the program's part threw");
}
