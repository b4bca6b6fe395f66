/*
 * Turns the raw status byte of a received picture response into one of the known statuses and
 * renders the response as text. fromArgs() lets the base read the whole body first and only then
 * runs the byte through castToStatus().
 */
#include "UserPictureResponse.h"

#include "EnumerationTable.h"

namespace client_server_protocol {

namespace {

using Value = UserPictureResponse::Status;
constexpr auto kStatuses = makeEnumerationTable<Value>({USER_PICTURE_RESPONSE_STATUSES(ENUMERATION_ENTRY)});

}  // namespace

UserPictureResponse::Status UserPictureResponse::castToStatus(qint8 value)
{
    // Compared as unsigned, so -1 counts as 255 and falls through like 3 does. The test relies on
    // the statuses running from 0 to CreatedOrUpdated without a gap.
    if (quint8(value) <= quint8(CreatedOrUpdated))
        return static_cast<Status>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected statusValue:" << int(value);
    return StatusNotModified;
}

QString UserPictureResponse::displayName(Status status)
{
    if (!kStatuses.contains(status))
        qCritical() << "Unexpected status:" << int(status);
    return kStatuses.nameOrNumber(status);
}

UserPictureResponse UserPictureResponse::fromArgs(const ArgList& args)
{
    UserPictureResponse response = ResponseOf::fromArgs(args);
    // A null response keeps its default status and skips the conversion.
    if (!response.isNull())
        response.m_status = castToStatus(qint8(response.m_status));
    return response;
}

QString UserPictureResponse::toString() const
{
    ToStringHelper helper(type().name(), Response::toString());
    // body() marks the status as not printed, so its name is added here, ahead of the other items.
    helper.append(QStringLiteral("displayName(m_status)"), displayName(m_status));
    bodyText(&helper);
    return helper.toString();
}

}  // namespace client_server_protocol
