#pragma once

#include <QByteArray>

class ByteArrayUtil
{
public:
    // Strict hex decoding: two hex digits a byte, nothing else. On failure logs the length of
    // the text (never the text: it may be a session id) and leaves *out untouched.
    static bool fromHex(const QByteArray& hexEncoded, QByteArray* out);
    // The same without the line, for text from outside whose caller logs under its own limit.
    static bool fromHexQuietly(const QByteArray& hexEncoded, QByteArray* out);
};
