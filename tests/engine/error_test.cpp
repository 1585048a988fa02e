/*
 * Checks that eng_error records the first failure's code, line, function and file, and that a
 * later call with code 0 keeps that record. Also checks the fixed-width text form and the printed
 * form.
 */
#include "engine/error.h"

#include <gtest/gtest.h>

#include <string>

TEST(EngineError, RecordsTheFirstFailureWithACodeOfItsOwn)
{
    EXPECT_EQ(eng_error("isamv3", 302, 142, 970), -1);
    EXPECT_EQ(eng_error("isamv3", 305, 0, 0), -1); // passes the inner failure on
    EXPECT_EQ(eng_errno, 142);
    EXPECT_EQ(eng_errline, 970);
    EXPECT_EQ(eng_errfunc, 302);
    EXPECT_STREQ(eng_errfile, "isamv3");
    EXPECT_STREQ(eng_error_text(), "Error  142 (line  970, isamv3)");

    // A call with a nonzero code replaces the recorded failure.
    eng_error("flen3", 103, 22, 545);
    EXPECT_STREQ(eng_error_text(), "Error   22 (line  545, flen3)");
    testing::internal::CaptureStdout();
    eng_error_print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error 22: line 545 of flen3\n");
}
