/*
 * Checks that lowerValue() and the directly included hiddenValue() agree.
 */
#include "Hidden.h"
#include "Lower.h"

#include <gtest/gtest.h>

TEST(Lower, ItsTestsSeeItsImplFolder)
{
    EXPECT_EQ(lowerValue(), hiddenValue());
}
