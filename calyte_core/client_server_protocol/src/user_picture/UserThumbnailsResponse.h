#pragma once

#include "MessageBody.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

namespace message_body::wire {

// A map as items of the body itself: Int32 count, then count pairs of Int64 key and ByteArray
// value in key order. A count of 0 or less is the empty map; a later pair replaces an earlier one
// of the same key.
struct CountedInt64ToByteArrayPairs
{
    static constexpr int width = 1;
    static void write(ArgList* args, const QMap<qint64, QByteArray>& map)
    {
        args->appendInt32(qint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            args->appendInt64(it.key());
            args->appendByteArray(it.value());
        }
    }
    static bool read(ArgReader* reader, QMap<qint64, QByteArray>* map)
    {
        const qint32 count = reader->nextInt32();
        // A missing pair stops the loop at once, whatever the count says.
        for (qint32 i = 0; i < count && !reader->hasError(); ++i) {
            const qint64 key = reader->nextInt64();
            const QByteArray value = reader->nextByteArray();
            if (!reader->hasError())
                map->insert(key, value);
        }
        return true;
    }
};

}  // namespace message_body::wire

// One JPEG thumbnail of 64 x 64 pixels for every requested user id, empty where the user has no
// picture that decodes. No error item.
class UserThumbnailsResponse : public ResponseOf<UserThumbnailsResponse, ErrorItem::Absent>
{
public:
    UserThumbnailsResponse() = default;
    UserThumbnailsResponse(int requestId, const QMap<qint64, QByteArray>& userThumbnails)
        : ResponseOf(requestId, ResponseError())
        , m_userThumbnails(userThumbnails)
    {
    }

    // By user id.
    const QMap<qint64, QByteArray>& userThumbnails() const { return m_userThumbnails; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(CountedInt64ToByteArrayPairs, m_userThumbnails).shownBySize(".count()"));
    }

private:
    QMap<qint64, QByteArray> m_userThumbnails;
};

}  // namespace client_server_protocol
