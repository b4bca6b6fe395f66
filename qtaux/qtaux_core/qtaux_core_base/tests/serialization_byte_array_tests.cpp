/*
 * Checks the raw byte layer: a reader that takes little-endian integers from a byte array and a
 * writer that appends them. A read that needs more bytes than are left consumes nothing; the
 * pointer form returns false and keeps its target, the value form returns 0. No lengths are
 * stored, so reader and writer must agree on the order and size of fields.
 */
#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::hex;
using test_support::toHex;

TEST(SerializationByteArrayTest, ReaderReadsLittleEndianAndNeverPastTheEnd)
{
    const QByteArray bytes = hex("01 80");
    ByteArrayReader signedReader(&bytes);
    // The bytes 01 80 form 0x8001, which is 32769 unsigned and 32769 - 65536 = -32767 signed.
    EXPECT_EQ(signedReader.readInt16(), -32767);
    ByteArrayReader unsignedReader(&bytes);
    quint16 u = 0;
    EXPECT_TRUE(unsignedReader.readUInt16(&u));
    EXPECT_EQ(u, 32769);
    EXPECT_FALSE(unsignedReader.readUInt16(&u));
    EXPECT_EQ(u, 32769);

    const QByteArray three = hex("01 00 7F");
    ByteArrayReader reader(&three);
    EXPECT_EQ(reader.readInt16(), 1);
    // Only one byte is left, so the result is 0 and that byte remains for readRemaining.
    EXPECT_EQ(reader.readInt16(), 0);
    EXPECT_EQ(reader.bytesLeft(), 1);
    EXPECT_EQ(reader.readRemaining(), hex("7F"));
    EXPECT_EQ(reader.bytesLeft(), 0);
    EXPECT_TRUE(reader.readRemaining().isEmpty());

    const QByteArray seven = hex("01 02 03 04 05 06 07");
    ByteArrayReader shortReader(&seven);
    qint64 value = 42;
    EXPECT_FALSE(shortReader.readInt64(&value));
    EXPECT_EQ(value, 42);
    EXPECT_EQ(shortReader.readInt64(), 0);
    EXPECT_EQ(shortReader.bytesLeft(), 7);

    const QByteArray eight = hex("FE FF FF FF FF FF FF FF 08 07 06 05 04 03 02 01");
    ByteArrayReader longReader(&eight);
    EXPECT_EQ(longReader.readInt64(), -2);
    EXPECT_TRUE(longReader.readInt64(&value));
    EXPECT_EQ(value, 0x0102030405060708);
    EXPECT_EQ(longReader.bytesLeft(), 0);
}

TEST(SerializationByteArrayTest, WriterAppendsLittleEndianWithoutLengths)
{
    ByteArrayWriter writer;
    writer.writeUInt16(258);
    writer.writeInt64(-1);
    writer.writeInt8(-2);
    writer.writeInt16(-3);
    writer.writeByteArray("ab");
    writer.writeByteArray(QByteArray());
    EXPECT_EQ(toHex(writer.data()), toHex(hex("02 01 FF FF FF FF FF FF FF FF FE FD FF 61 62")));

    // The reader takes a pointer, so the bytes are kept in a local that outlives it.
    const QByteArray written = writer.data();
    ByteArrayReader reader(&written);
    quint16 u = 0;
    EXPECT_TRUE(reader.readUInt16(&u));
    EXPECT_EQ(u, 258);
    EXPECT_EQ(reader.readInt64(), -1);
}
