/*
 * Checks issue type numbers and looks up their names through one table generated from
 * ISSUE_TYPE_VALUES.
 */
#include "IssueType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = IssueType::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ISSUE_TYPE_VALUES(ENUMERATION_ENTRY)});

}  // namespace

IssueType IssueType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    // Only the log line depends on this condition; the fallback does not, so fromInt(8) gives Task
    // whether or not it is logged.
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Task;
}

const FlatSet<IssueType>& IssueType::all()
{
    static const FlatSet<IssueType> values = kTable.toFlatSet<IssueType>();
    return values;
}

QString IssueType::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
