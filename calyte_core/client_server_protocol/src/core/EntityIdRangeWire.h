#pragma once

#include "EntityIdRange.h"
#include "MessageBody.h"

namespace client_server_protocol::message_body::wire {

// An id range as two Int64 items, first id then last id. The null flag does not travel: a null
// range goes out as 0 and 0, and what is read is always a range that is not null.
struct EntityIdRangeBounds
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
        *range = EntityIdRange(from, to);
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire
