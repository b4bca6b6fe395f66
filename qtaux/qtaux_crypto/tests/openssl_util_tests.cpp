#include "OpenSslUtil.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>

TEST(OpenSslUtil, ErrorTextNamesReasonAndCodeAndEmptiesQueue)
{
    ERR_clear_error();
    ERR_raise(ERR_LIB_PEM, PEM_R_BAD_BASE64_DECODE);
    ERR_raise(ERR_LIB_PEM, PEM_R_NO_START_LINE);
    // The most recent error is reported, its code as at least eight hexadecimal digits.
    EXPECT_EQ(OpenSslUtil::takeLastErrorText("Failed to process data."),
              QByteArray("Failed to process data.: no start line (0x0480006c)"));
    EXPECT_EQ(ERR_peek_error(), 0UL);
    EXPECT_EQ(OpenSslUtil::takeLastErrorText("Failed to generate IV"), QByteArray("Failed to generate IV: unknown (0x00000000)"));
}
