/*
 * Builds, compares and prints the room sets of one user. Two directions times two media make four
 * sets of the same type, and the methods below handle them in one fixed order: audio in, audio
 * out, camera in, camera out.
 */
#include "UserIntercomSummary.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

// Clears the null flag whatever the arguments, so a user with four empty sets is still a real
// summary.
UserIntercomSummary::UserIntercomSummary(qint64 userId,
                                         const FlatSet<long long>& roomIdsToReceiveAudioFrom,
                                         const FlatSet<long long>& roomIdsToStreamAudioTo,
                                         const FlatSet<long long>& roomIdsToReceiveCameraFrom,
                                         const FlatSet<long long>& roomIdsToStreamCameraTo)
    : m_isNull(false)
    , m_userId(userId)
    , m_roomIdsToReceiveAudioFrom(roomIdsToReceiveAudioFrom)
    , m_roomIdsToStreamAudioTo(roomIdsToStreamAudioTo)
    , m_roomIdsToReceiveCameraFrom(roomIdsToReceiveCameraFrom)
    , m_roomIdsToStreamCameraTo(roomIdsToStreamCameraTo)
{
}

// The null flag counts too: a default object differs from one built with user id 0 and empty sets,
// although their other fields match.
bool UserIntercomSummary::operator==(const UserIntercomSummary& other) const
{
    return m_isNull == other.m_isNull && m_userId == other.m_userId
           && m_roomIdsToReceiveAudioFrom == other.m_roomIdsToReceiveAudioFrom
           && m_roomIdsToStreamAudioTo == other.m_roomIdsToStreamAudioTo
           && m_roomIdsToReceiveCameraFrom == other.m_roomIdsToReceiveCameraFrom
           && m_roomIdsToStreamCameraTo == other.m_roomIdsToStreamCameraTo;
}

QString UserIntercomSummary::toString() const
{
    ToStringHelper helper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO));
    helper.append(QStringLiteral("m_isNull"), m_isNull);
    helper.append(QStringLiteral("m_userId"), QString::number(m_userId));
    // The label ends in ".list()", but the set itself is handed to the helper.
    helper.append(QStringLiteral("m_roomIdsToReceiveAudioFrom.list()"), m_roomIdsToReceiveAudioFrom);
    helper.append(QStringLiteral("m_roomIdsToStreamAudioTo.list()"), m_roomIdsToStreamAudioTo);
    helper.append(QStringLiteral("m_roomIdsToReceiveCameraFrom.list()"), m_roomIdsToReceiveCameraFrom);
    helper.append(QStringLiteral("m_roomIdsToStreamCameraTo.list()"), m_roomIdsToStreamCameraTo);
    return helper.toString();
}
