/*
 * Pins down how host and port texts are parsed and printed, and how a 32-bit address becomes
 * dotted text. Parsing either yields both parts or falls back to the null HostPort, so a caller
 * recognises failure by isNull(), while isValid() asks more: a host that is not blank and a port
 * other than 0.
 */
#include "HostPort.h"
#include "IpV4Address.h"
#include "TestUtil.h"

#include <QList>
#include <gtest/gtest.h>

TEST(HostPortTest, ParsesAtTheLastColon)
{
    // Splitting at the last colon leaves "::1" whole as the host. Port 65535 is accepted and 70000
    // is not.
    const QList<QPair<QString, HostPort>> cases = {
        {"0.0.0.0:7000", HostPort("0.0.0.0", 7000)},
        {" srv : 80 ", HostPort("srv", 80)},
        {"::1:443", HostPort("::1", 443)},
        {"srv:65535", HostPort("srv", 65535)},
        {"srv:0", HostPort("srv", 0)},
        {"srv", HostPort()},
        {":80", HostPort()},
        {"  :80", HostPort()},
        {"srv:", HostPort()},
        {"srv:70000", HostPort()},
        {"srv:8x", HostPort()},
        {"srv:-1", HostPort()},
        {"", HostPort()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostPort::fromHostPortString(c.first), c.second) << c.first.toStdString();
}

TEST(HostPortTest, ValidityAndTexts)
{
    EXPECT_FALSE(HostPort::fromHostPortString("srv:0").isNull());
    EXPECT_FALSE(HostPort::fromHostPortString("srv:0").isValid());
    EXPECT_TRUE(HostPort("srv", 1).isValid());
    EXPECT_FALSE(HostPort("  ", 1).isValid());
    EXPECT_FALSE(HostPort().isValid());
    EXPECT_TRUE(HostPort().isNull());

    EXPECT_EQ(HostPort().toHostPortString(), ":0");
    // Parsing trims the parts, but the constructor keeps the spaces.
    EXPECT_EQ(HostPort(" h ", 8).toHostPortString(), " h :8");
    EXPECT_EQ(HostPort().toString(), "QString HostPort[Null]");
    EXPECT_EQ(HostPort("10.0.0.1", 80).toString(), "QString HostPort[m_host=10.0.0.1, m_port=80]");
}

TEST(IpV4AddressTest, DotSeparatedMostSignificantFirst)
{
    // 0xC0 is 192 and 0xA8 is 168, the top two bytes.
    EXPECT_EQ(IpV4Address::toDotSeparatedString(0xC0A80001u), "192.168.0.1");
    EXPECT_EQ(IpV4Address::toDotSeparatedString(0), "0.0.0.0");
    EXPECT_EQ(IpV4Address::toDotSeparatedString(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(IpV4Address::toDotSeparatedString(0x7F000102u), "127.0.1.2");
}
