/*
 * Checks that the exception keeps its place and message, non-ASCII text included, when caught
 * through its standard base class.
 */
#include "DataLayerException.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

TEST(DataLayerExceptionTest, CarriesPlaceAndMessage)
{
    const QString message = QString::fromUtf8("Cannot create folder: /tmp/d\xc3\xa9j\xc3\xa0/\xe6\x97\xa5");
    try {
        throw DataLayerException("Storage::Storage(const QString &):42", message);
    } catch (const std::runtime_error& e) {
        // The handler sees only the base class, so the cast recovers access to place() and
        // toString().
        const auto* dle = dynamic_cast<const DataLayerException*>(&e);
        ASSERT_NE(dle, nullptr);
        EXPECT_EQ(QString::fromUtf8(e.what()), message);
        EXPECT_EQ(dle->place(), "Storage::Storage(const QString &):42");
        EXPECT_EQ(dle->toString(),
                  "DataLayerException at Storage::Storage(const QString &):42 - " + message);
    }
    // An empty place leaves two blanks in a row.
    EXPECT_EQ(DataLayerException(QString(), QString()).toString(), "DataLayerException at  - ");
}
