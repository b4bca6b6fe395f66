/*
 * Turns integers into issue statuses and statuses into names, checking both against one table
 * built from ISSUE_STATUS_VALUES.
 */
#include "IssueStatus.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

using Value = IssueStatus::Value;
constexpr auto kTable = makeEnumerationTable<Value>({ISSUE_STATUS_VALUES(ENUMERATION_ENTRY)});

}  // namespace

IssueStatus IssueStatus::fromInt(int value)
{
    // The gap in the numbering is rejected too: 6 is not listed, so fromInt(6) gives Backlog, just
    // as 0 does.
    if (kTable.contains(value))
        return static_cast<Value>(value);
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Backlog;
}

const FlatSet<IssueStatus>& IssueStatus::all()
{
    static const FlatSet<IssueStatus> values = kTable.toFlatSet<IssueStatus>();
    return values;
}

QString IssueStatus::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << QString::number(static_cast<int>(m_value));
    return kTable.nameOrNumber(m_value);
}
