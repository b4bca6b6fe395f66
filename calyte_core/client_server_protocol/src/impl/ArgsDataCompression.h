#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace client_server_protocol_impl {

// The compressed form of an envelope body: the uncompressed length (4 bytes, big-endian) and one
// zlib stream. Reading it is bounded, since it runs on every connection before login and on
// every datagram.
class ArgsDataCompression
{
public:
    // The largest body that an envelope may inflate to: the largest frame payload.
    static constexpr qint64 MaxUncompressedSize = 8388608;

    enum class UncompressResult { Ok, Damaged, TooLarge };

    // zlib's default level.
    static QByteArray compress(const QByteArray& data);

    // Ok: *out holds the body (four zero bytes are the empty body). Damaged: a form that cannot
    // be read, logged as a warning; *out is left as it was. TooLarge: the stated or the actual
    // size exceeds maxSize, logged at critical level; *out is left as it was, and a stated size
    // beyond the bound is refused before anything is allocated.
    static UncompressResult uncompress(const QByteArray& compressed, QByteArray* out,
                                       qint64 maxSize = MaxUncompressedSize);
};

}  // namespace client_server_protocol_impl
