#pragma once

#include "LogRateLimiter.h"

namespace client_server_protocol {

// Whether a line about bytes that do not decode may be written now. Peers send such bytes at
// will, so each line is bounded (LogRateLimiter): one limiter for a text however many message
// classes write it.
class DecodingLog
{
public:
    // "Wrong args:" with the list, or "Wrong args; it=" with the reader.
    static bool allowsWrongArgs() { return allows<0>("Message bodies with wrong args"); }
    // A sequential reader's first error text in place of "Wrong args:".
    static bool allowsReaderError() { return allows<1>("Unreadable message bodies"); }
    // "Cannot create" <class> "from QByteArray".
    static bool allowsRefusedBody() { return allows<2>("Refused message bodies"); }
    // "Cannot create args".
    static bool allowsUnparsableBody() { return allows<3>("Message bodies that are no list"); }
    // "Unexpected typeValue=".
    static bool allowsUnknownType() { return allows<4>("Unknown message types"); }
    // "Cannot read quint16 from serializedNetworkMessage".
    static bool allowsMissingType() { return allows<5>("Messages without a type"); }
    // "NetworkMessageWithCompressedArgsDataMark is unexpected".
    static bool allowsMisplacedCompressionMark() { return allows<6>("Misplaced compression marks"); }
    // "Unhandled case:" of the decoder: a type of the table without a class.
    static bool allowsTypeWithoutClass() { return allows<7>("Message types without a class"); }

private:
    // One limiter per index, shared by every translation unit.
    template <int Index>
    static bool allows(const char* kind)
    {
        static LogRateLimiter limiter(QString::fromLatin1(kind));
        return limiter.allow();
    }
};

}  // namespace client_server_protocol
