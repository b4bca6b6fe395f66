#pragma once

// Wire forms of the synchronisation ladder that the text-message and attachment messages share.

#include "EntityIdRange.h"
#include "MessageBody.h"

#include <QtEndian>

namespace client_server_protocol::message_body::wire {

// An id range as two Int64 items, first id then last id, in any order.
struct IdRange
{
    static constexpr int width = 2;
    static void write(ArgList* args, const EntityIdRange& range)
    {
        args->appendInt64(range.from());
        args->appendInt64(range.to());
    }
    static bool read(ArgReader* reader, EntityIdRange* range)
    {
        const qint64 from = reader->nextInt64();
        const qint64 to = reader->nextInt64();
        if (!reader->hasError())
            *range = EntityIdRange(from, to);
        return true;
    }
};

// An id set as one ByteArray of raw 8-byte little-endian ids, ascending, without a count. A tail
// shorter than an id is ignored.
struct RawIdSet
{
    static constexpr int width = 1;
    static constexpr int idSize = 8;
    static void write(ArgList* args, const FlatSet<qint64>& ids)
    {
        QByteArray bytes(ids.size() * idSize, Qt::Uninitialized);
        char* data = bytes.data();
        for (const qint64 id : ids) {
            qToLittleEndian<qint64>(id, data);
            data += idSize;
        }
        args->appendByteArray(bytes);
    }
    static bool read(ArgReader* reader, FlatSet<qint64>* ids)
    {
        const QByteArray bytes = reader->nextByteArray();
        QList<qint64> list;
        list.reserve(bytes.size() / idSize);
        for (qsizetype offset = 0; offset + idSize <= bytes.size(); offset += idSize)
            list.append(qFromLittleEndian<qint64>(bytes.constData() + offset));
        *ids = FlatSet<qint64>(list);
        return true;
    }
};

// An entity set as one ByteArray, cut to the longest run of its first entities (by id) whose form
// fits in maxByteCount bytes; a cut is logged with the number of entities left out.
template <typename Serializer, typename Set, const char* pluralName, int maxByteCount>
struct EntitySetWithin
{
    static constexpr int width = 1;
    static void write(ArgList* args, const Set& entities)
    {
        int serializedCount = 0;
        args->appendByteArray(Serializer::toByteArray(entities, maxByteCount, &serializedCount));
        if (serializedCount < entities.size())
            qWarning() << entities.size() - serializedCount << pluralName
                       << "were not serialized due to buffer overflow.";
    }
    static bool read(ArgReader* reader, Set* entities)
    {
        return Serialized<Serializer>::read(reader, entities);
    }
};

}  // namespace client_server_protocol::message_body::wire
