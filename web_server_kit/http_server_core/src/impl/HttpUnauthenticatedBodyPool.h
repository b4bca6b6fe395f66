#pragma once

#include <QString>

class QHostAddress;
struct HttpServerBodyLimits;

namespace http_server_core_impl {

// The process-wide account of what the bodies of requests no application vouched for hold, by
// the bytes received, in all and per source address, so that strangers cannot hold the budget
// of known requesters, nor those of one address the room of every other. Any thread.
class HttpUnauthenticatedBodyPool
{
public:
    // The key of a peer: its address, an IPv4 address mapped into IPv6 as the IPv4 one.
    static QString sourceOf(const QHostAddress& peerAddress);

    // There is room for one byte more from the source.
    static bool hasRoom(const QString& source, const HttpServerBodyLimits& limits);
    // Adds the bytes to what the source holds when both stay within the bounds.
    static bool take(const QString& source, qint64 bytes, const HttpServerBodyLimits& limits);
    static void give(const QString& source, qint64 bytes);

    static qint64 heldBytes();
    static qint64 heldBytesOf(const QString& source);
};

}  // namespace http_server_core_impl
