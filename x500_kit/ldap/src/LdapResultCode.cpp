/*
 * Turns result numbers into checked codes and codes into names, all from one constant table. A
 * number that has no row there is refused by fromInt() and logged by name(). A new enum member
 * therefore needs a row here as well, or responses carrying it can't be converted.
 */
#include "LdapResultCode.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

// The numbers have gaps (9, 15, 22 to 31 and more), so membership is a question for the table and
// not a range check. The rows stand in ascending order, the order all() promises.
constexpr auto kTable = makeEnumerationTable<LdapResultCode::Value>({
    {LdapResultCode::Success, "Success"},
    {LdapResultCode::OperationsError, "OperationsError"},
    {LdapResultCode::ProtocolError, "ProtocolError"},
    {LdapResultCode::TimeLimitExceeded, "TimeLimitExceeded"},
    {LdapResultCode::SizeLimitExceeded, "SizeLimitExceeded"},
    {LdapResultCode::CompareFalse, "CompareFalse"},
    {LdapResultCode::CompareTrue, "CompareTrue"},
    {LdapResultCode::AuthMethodNotSupported, "AuthMethodNotSupported"},
    {LdapResultCode::StrongerAuthRequired, "StrongerAuthRequired"},
    {LdapResultCode::Referral, "Referral"},
    {LdapResultCode::AdminLimitExceeded, "AdminLimitExceeded"},
    {LdapResultCode::UnavailableCriticalExtension, "UnavailableCriticalExtension"},
    {LdapResultCode::ConfidentialityRequired, "ConfidentialityRequired"},
    {LdapResultCode::SaslBindInProgress, "SaslBindInProgress"},
    {LdapResultCode::NoSuchAttribute, "NoSuchAttribute"},
    {LdapResultCode::UndefinedAttributeType, "UndefinedAttributeType"},
    {LdapResultCode::InappropriateMatching, "InappropriateMatching"},
    {LdapResultCode::ConstraintViolation, "ConstraintViolation"},
    {LdapResultCode::AttributeOrValueExists, "AttributeOrValueExists"},
    {LdapResultCode::InvalidAttributeSyntax, "InvalidAttributeSyntax"},
    {LdapResultCode::NoSuchObject, "NoSuchObject"},
    {LdapResultCode::AliasProblem, "AliasProblem"},
    {LdapResultCode::InvalidDNSyntax, "InvalidDNSyntax"},
    {LdapResultCode::AliasDereferencingProblem, "AliasDereferencingProblem"},
    {LdapResultCode::InappropriateAuthentication, "InappropriateAuthentication"},
    {LdapResultCode::InvalidCredentials, "InvalidCredentials"},
    {LdapResultCode::InsufficientAccessRights, "InsufficientAccessRights"},
    {LdapResultCode::Busy, "Busy"},
    {LdapResultCode::Unavailable, "Unavailable"},
    {LdapResultCode::UnwillingToPerform, "UnwillingToPerform"},
    {LdapResultCode::LoopDetect, "LoopDetect"},
    {LdapResultCode::NamingViolation, "NamingViolation"},
    {LdapResultCode::ObjectClassViolation, "ObjectClassViolation"},
    {LdapResultCode::NotAllowedOnNonLeaf, "NotAllowedOnNonLeaf"},
    {LdapResultCode::NotAllowedOnRDN, "NotAllowedOnRDN"},
    {LdapResultCode::EntryAlreadyExists, "EntryAlreadyExists"},
    {LdapResultCode::ObjectClassModsProhibited, "ObjectClassModsProhibited"},
    {LdapResultCode::AffectsMultipleDSAs, "AffectsMultipleDSAs"},
    {LdapResultCode::Other, "Other"},
});

}  // namespace

// 49 gives InvalidCredentials and true; 9, which has no row, is logged and gives false.
bool LdapResultCode::fromInt(int value, LdapResultCode* out)
{
    if (!kTable.contains(value)) {
        qCritical() << "Unexpected value:" << value;
        return false;
    }
    *out = LdapResultCode(static_cast<Value>(value));
    // The cast above has to follow the check, because it keeps only the low eight bits: 305 would
    // turn into 49 and read as InvalidCredentials.
    return true;
}

// The list is built on the first call and lives until the program ends, so the reference may be
// kept.
const QList<LdapResultCode>& LdapResultCode::all()
{
    static const QList<LdapResultCode> values = kTable.toList<LdapResultCode>();
    return values;
}

// A value without a row can get in through a cast to Value, as the constructor doesn't check. It
// is logged, yet the caller still gets a text.
QString LdapResultCode::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}

QString LdapResultCode::displayName() const
{
    return name() + QStringLiteral(" (") + QString::number(static_cast<int>(m_value)) + QLatin1Char(')');
}
