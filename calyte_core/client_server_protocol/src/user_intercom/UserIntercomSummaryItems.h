#pragma once

#include "MessageBody.h"
#include "UserIntercomSummary.h"

#include <QList>
#include <QStringList>

namespace client_server_protocol::message_body::wire {

// A summary as five items of its own: Int64 user id and the four room sets as Int64List, in the
// summary's order.
struct UserIntercomSummaryItems
{
    static constexpr int width = 5;

    static void write(ArgList* args, const UserIntercomSummary& summary)
    {
        args->appendInt64(summary.userId());
        Int64Set::write(args, summary.roomIdsToReceiveAudioFrom());
        Int64Set::write(args, summary.roomIdsToStreamAudioTo());
        Int64Set::write(args, summary.roomIdsToReceiveCameraFrom());
        Int64Set::write(args, summary.roomIdsToStreamCameraTo());
    }

    static bool read(ArgReader* reader, UserIntercomSummary* summary)
    {
        const qint64 userId = reader->nextInt64();
        FlatSet<qint64> roomIds[4];
        for (FlatSet<qint64>& ids : roomIds)
            Int64Set::read(reader, &ids);
        if (!reader->hasError())
            *summary = UserIntercomSummary(userId, roomIds[0], roomIds[1], roomIds[2], roomIds[3]);
        return true;
    }
};

// Summaries one after another to the end of the list, with no count; a group cut short makes
// the body bad.
struct UserIntercomSummaryItemsToEnd
{
    static constexpr int width = 1;

    static void write(ArgList* args, const QList<UserIntercomSummary>& summaries)
    {
        for (const UserIntercomSummary& summary : summaries)
            UserIntercomSummaryItems::write(args, summary);
    }

    static bool read(ArgReader* reader, QList<UserIntercomSummary>* summaries)
    {
        while (reader->hasNext()) {
            UserIntercomSummary summary;
            UserIntercomSummaryItems::read(reader, &summary);
            if (reader->hasError())
                return true;
            summaries->append(summary);
        }
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire
