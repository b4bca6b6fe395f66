/*
 * Converts accounts to be imported into bytes and back, singly and as lists. A record becomes an
 * ArgList whose fields are read back in the order they were appended. The list functions hand the
 * single-record functions to EntityFormUtil, which deals with the container around them.
 */
#include "UserToImport.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "EntityFormUtil.h"

using client_server_protocol_impl::EntityFormUtil;

// A record built here is non-null even if its strings and sets are empty, so it is written as
// seven fields.
UserToImport::UserToImport(const QString& userName, const QString& password, UserStatus userStatus, bool isAdmin,
                           const UserProperties& userProperties, const FlatSet<qint64>& roomIdsToJoin,
                           const FlatSet<qint64>& roomIdsToModerate)
    : m_isNull(false)
    , m_userName(userName)
    , m_password(password)
    , m_userStatus(userStatus)
    , m_isAdmin(isAdmin)
    , m_userProperties(userProperties)
    , m_roomIdsToJoin(roomIdsToJoin)
    , m_roomIdsToModerate(roomIdsToModerate)
{
}

QByteArray UserToImport::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    // Order and types must match the next...() calls in fromByteArray().
    args.appendString(m_userName);
    args.appendString(m_password);
    args.appendInt8(m_userStatus.value());
    args.appendBool(m_isAdmin);
    args.appendByteArray(m_userProperties.toByteArray());
    args.appendInt64List(m_roomIdsToJoin);
    args.appendInt64List(m_roomIdsToModerate);
    return args.data();
}

bool UserToImport::fromByteArray(const QByteArray& bytes, UserToImport* target)
{
    // Must come before the reader is used: empty bytes stand for the null record, not for a list
    // that lacks its fields.
    if (bytes.isEmpty()) {
        *target = UserToImport();
        return true;
    }
    ArgReader reader(bytes);
    const QString userName = reader.nextString();
    const QString password = reader.nextString();
    const qint8 status = reader.nextInt8();
    const bool isAdmin = reader.nextBool();
    const QByteArray properties = reader.nextByteArray();
    const QList<qint64> roomIdsToJoin = reader.nextInt64List();
    const QList<qint64> roomIdsToModerate = reader.nextInt64List();
    // One check after all the reads, before *target is assigned, so a failed read leaves the
    // caller's record as it was.
    if (reader.hasError())
        return false;
    *target = UserToImport(userName, password, UserStatus::fromInt(status), isAdmin,
                           UserProperties::fromByteArray(properties), FlatSet<qint64>(roomIdsToJoin),
                           FlatSet<qint64>(roomIdsToModerate));
    return true;
}

QByteArray UserToImport::toByteArray(const QList<UserToImport>& records)
{
    return EntityFormUtil::toContainerForm(records, [](const UserToImport& record) { return record.toByteArray(); });
}

bool UserToImport::fromByteArray(const QByteArray& bytes, QList<UserToImport>* target)
{
    // The type of the record pointer selects the single-record overload.
    const auto readRecord = [](const QByteArray& recordBytes, UserToImport* record) {
        return fromByteArray(recordBytes, record);
    };
    return EntityFormUtil::fromContainerForm(bytes, target, readRecord, EntityFormUtil::ReaderErrors::Quiet);
}
