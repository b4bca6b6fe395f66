#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A still camera image of m_userId, passed on unchanged to the users sharing a room with him.
class CameraSnapshotBroadcast : public NetworkMessageOf<CameraSnapshotBroadcast>
{
public:
    CameraSnapshotBroadcast() = default;
    CameraSnapshotBroadcast(qint64 userId, const QByteArray& cameraSnapshotImageData)
        : NetworkMessageOf(NotNull())
        , m_userId(userId)
        , m_cameraSnapshotImageData(cameraSnapshotImageData)
    {
    }

    qint64 userId() const { return m_userId; }
    const QByteArray& cameraSnapshotImageData() const { return m_cameraSnapshotImageData; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_cameraSnapshotImageData).shownBySize());
    }

private:
    qint64 m_userId = 0;
    QByteArray m_cameraSnapshotImageData;
};

}  // namespace client_server_protocol
