/*
 * Keeps server properties in SERVER_PROPERTY, looked up by their type. The constructor creates the
 * table; a write binds the type's number and the encoded data, and a read turns both back into a
 * ServerProperty.
 */
#include "ServerPropertyDaoImpl.h"

#include "DaoImplNeeds.h"
#include "DatabaseSchema.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace {

const char kInsertProperty[] = "INSERT OR REPLACE INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)";
const char kFindProperty[] = "SELECT * FROM SERVER_PROPERTY WHERE TYPE = ?";

}  // namespace

ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoImplNeeds* needs)
    : m_needs(needs)
{
    m_needs->execSqlQuery(DatabaseSchema::kCreateServerPropertyTable);
}

void ServerPropertyDaoImpl::insertOrReplaceServerProperty(ServerProperty const& property)
{
    SQLiteStatementWrapper insert(m_needs->preparedStatement(kInsertProperty));
    insert.bind(qint32(property.type().value()));
    insert.bind(property.data());
    insert.exec();
}

ServerProperty ServerPropertyDaoImpl::findServerPropertyByServerPropertyType(ServerPropertyType const& type)
{
    SQLiteStatementWrapper find(m_needs->preparedStatement(kFindProperty));
    find.bind(qint32(type.value()));
    // A type that was not stored yields a default-constructed property, not an error.
    if (!find.nextRow())
        return ServerProperty();
    // The type column has to be read before the data, because the row is consumed from left to
    // right.
    const ServerPropertyType storedType = ServerPropertyType::fromInt(find.nextInt32());
    return ServerProperty::fromTypeAndData(storedType, find.nextByteArray());
}

}  // namespace storage_impl
