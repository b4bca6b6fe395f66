/*
 * Describes a user's part in intercoms as four sets of room ids, one for each pairing of direction
 * and medium. A room may stand in several sets at once, since nothing here ties them together.
 */
#pragma once

#include "FlatSet.h"

#include <QString>
#include <QtGlobal>

// For one user: the rooms whose intercom audio and camera video he receives and the rooms to
// which he streams them.
class UserIntercomSummary
{
public:
    // The null value.
    UserIntercomSummary() = default;
    // The four sets share one type, so swapped arguments compile; receiving comes before
    // streaming, and audio before camera.
    UserIntercomSummary(qint64 userId, const FlatSet<long long>& roomIdsToReceiveAudioFrom,
                        const FlatSet<long long>& roomIdsToStreamAudioTo,
                        const FlatSet<long long>& roomIdsToReceiveCameraFrom,
                        const FlatSet<long long>& roomIdsToStreamCameraTo);

    bool isNull() const { return m_isNull; }
    // Gives 0 for the null value, so check isNull() first.
    qint64 userId() const { return m_userId; }
    // This and the next three return references into the object; copy the set if it must outlive
    // the summary.
    const FlatSet<long long>& roomIdsToReceiveAudioFrom() const { return m_roomIdsToReceiveAudioFrom; }
    const FlatSet<long long>& roomIdsToStreamAudioTo() const { return m_roomIdsToStreamAudioTo; }
    const FlatSet<long long>& roomIdsToReceiveCameraFrom() const { return m_roomIdsToReceiveCameraFrom; }
    const FlatSet<long long>& roomIdsToStreamCameraTo() const { return m_roomIdsToStreamCameraTo; }

    bool operator==(const UserIntercomSummary& other) const;
    bool operator!=(const UserIntercomSummary& other) const { return !(*this == other); }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    FlatSet<long long> m_roomIdsToReceiveAudioFrom;
    FlatSet<long long> m_roomIdsToStreamAudioTo;
    FlatSet<long long> m_roomIdsToReceiveCameraFrom;
    FlatSet<long long> m_roomIdsToStreamCameraTo;
};
