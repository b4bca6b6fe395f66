#pragma once

#include "MessageBody.h"

#include <QMap>

namespace client_server_protocol::message_body::wire {

// An id-to-id map as one Int64List of key, value, key, value, ... in key order. A list of odd
// length makes the body bad; of repeated keys the later value stays.
struct FlatIdPairs
{
    static constexpr int width = 1;
    static void write(ArgList* args, const QMap<qint64, qint64>& map)
    {
        QList<qint64> list;
        list.reserve(map.size() * 2);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            list << it.key() << it.value();
        args->appendInt64List(list);
    }
    static bool read(ArgReader* reader, QMap<qint64, qint64>* map)
    {
        const QList<qint64> list = reader->nextInt64List();
        if (list.size() % 2 != 0)
            return false;
        QMap<qint64, qint64> pairs;
        for (qsizetype i = 0; i < list.size(); i += 2)
            pairs.insert(list.at(i), list.at(i + 1));
        *map = std::move(pairs);
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// For several rooms at once, the messages from a given id on.
class TextMessageBundleRequest : public RequestOf<TextMessageBundleRequest>
{
public:
    TextMessageBundleRequest() = default;
    TextMessageBundleRequest(int requestId, const QMap<qint64, qint64>& roomIdToMinTextMessageIdMap)
        : RequestOf(requestId)
        , m_roomIdToMinTextMessageIdMap(roomIdToMinTextMessageIdMap)
    {
    }

    // Room id to the smallest message id wanted.
    const QMap<qint64, qint64>& roomIdToMinTextMessageIdMap() const { return m_roomIdToMinTextMessageIdMap; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(FlatIdPairs, m_roomIdToMinTextMessageIdMap).notPrinted()); }

    // The map as [room=id, ...].
    QString toString() const override;

private:
    QMap<qint64, qint64> m_roomIdToMinTextMessageIdMap;
};

}  // namespace client_server_protocol
