/*
 * Decodes hexadecimal text two digits at a time. The logging variant delegates to the quiet one
 * and adds only the error line.
 */
#include "ByteArrayUtil.h"

#include <QDebug>

namespace {

// Gives 0 to 15 for a digit in either case, and -1 for any other character.
int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ByteArrayUtil::fromHex(const QByteArray& hexEncoded, QByteArray* out)
{
    if (fromHexQuietly(hexEncoded, out))
        return true;
    qCritical() << "Wrong hexEncoded arg:" << hexEncoded.size();
    return false;
}

bool ByteArrayUtil::fromHexQuietly(const QByteArray& hexEncoded, QByteArray* out)
{
    if (hexEncoded.size() % 2 != 0)
        return false;
    // Collected locally, so that a bad digit late in the text cannot leave *out half written.
    QByteArray bytes;
    bytes.reserve(hexEncoded.size() / 2);
    // Digit by digit rather than QByteArray::toUShort, which would accept blanks and signs.
    for (qsizetype i = 0; i < hexEncoded.size(); i += 2) {
        const int high = hexDigitValue(hexEncoded.at(i));
        const int low = hexDigitValue(hexEncoded.at(i + 1));
        if (high < 0 || low < 0)
            return false;
        // For "2a" this is 2 * 16 + 10 = 42.
        bytes.append(static_cast<char>(high * 16 + low));
    }
    *out = bytes;
    return true;
}
