#pragma once

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"
#include "FlatSet.h"
#include "MessageBody.h"

namespace client_server_protocol {

namespace message_body::wire {

// A set of ids in one ByteArray: 8 bytes an id, signed little-endian, back to back. A tail of
// fewer than 8 bytes is ignored; ids in any order and with repeats read as the set.
struct PackedInt64Set
{
    static constexpr int width = 1;
    static void write(ArgList* args, const FlatSet<qint64>& ids)
    {
        ByteArrayWriter writer;
        for (const qint64 id : ids)
            writer.writeInt64(id);
        args->appendByteArray(writer.data());
    }
    static bool read(ArgReader* reader, FlatSet<qint64>* ids)
    {
        const QByteArray bytes = reader->nextByteArray();
        ByteArrayReader bytesReader(&bytes);
        QList<qint64> read;
        read.reserve(bytes.size() / 8);
        while (bytesReader.bytesLeft() >= 8)
            read.append(bytesReader.readInt64());
        *ids = FlatSet<qint64>(read);
        return true;
    }
};

}  // namespace message_body::wire

// Asks for the attachment records of these ids; the Web API sends it with one id.
class AttachmentsRequest : public RequestOf<AttachmentsRequest>
{
public:
    AttachmentsRequest() = default;
    AttachmentsRequest(int requestId, const FlatSet<qint64>& attachmentIds)
        : RequestOf(requestId)
        , m_attachmentIds(attachmentIds)
    {
    }

    const FlatSet<qint64>& attachmentIds() const { return m_attachmentIds; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(PackedInt64Set, m_attachmentIds).shownBySize()); }

private:
    FlatSet<qint64> m_attachmentIds;
};

}  // namespace client_server_protocol
