#include "LogCapture.h"
#include "TestUtil.h"
#include "Version.h"

#include <gtest/gtest.h>

TEST(VersionTest, ParsesDottedText)
{
    // Parts left out become 0, blanks around a part are ignored, and a part may be negative.
    const QList<QPair<QString, Version>> cases = {
        {"1.4.2.17", Version(1, 4, 2, 17)},
        {"1.2", Version(1, 2, 0, 0)},
        {" 3 . 4 ", Version(3, 4, 0, 0)},
        {"-1.0", Version(-1, 0, 0, 0)},
        {"7", Version(7, 0, 0, 0)},
        {"2147483647.0.0.0", Version(2147483647, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        test_support::LogCapture log;
        const Version v = Version::fromString(c.first);
        EXPECT_EQ(v, c.second) << c.first.toStdString();
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(log.count(), 0);
    }
    const Version v = Version::fromString("1.4.2.17");
    EXPECT_EQ(v.majorVersion(), 1);
    EXPECT_EQ(v.toMajorMinorPatchBuildString(), "1.4.2.17");
    EXPECT_EQ(v.toMajorMinorPatchString(), "1.4.2");
    EXPECT_EQ(Version(-1, 2, 3, -4).toMajorMinorPatchBuildString(), "-1.2.3.-4");
}

TEST(VersionTest, BadTextGivesNullVersionAndOneLogLine)
{
    // 2147483648 is one more than a 32-bit int holds, and "1.2.3." ends in an empty fourth part.
    for (const QString text : {"1..2", "1.2.x", "1.2.3.4.5", "", "2147483648", "1.2.3.", "a"}) {
        test_support::LogCapture log;
        const Version v = Version::fromString(text);
        EXPECT_TRUE(v.isNull()) << text.toStdString();
        EXPECT_EQ(v, Version());
        // A null version still prints as zeros, so the text alone does not reveal it.
        EXPECT_EQ(v.toMajorMinorPatchBuildString(), "0.0.0.0");
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Invalid version format: \"" + text + "\""});
    }
}

TEST(VersionTest, Equality)
{
    EXPECT_EQ(Version(1, 2, 3, 4), Version(1, 2, 3, 4));
    EXPECT_NE(Version(1, 2, 3, 4), Version(1, 2, 3, 5));
    EXPECT_NE(Version(0, 0, 0, 0), Version());  // a parsed 0.0.0.0 is not the null version
}
