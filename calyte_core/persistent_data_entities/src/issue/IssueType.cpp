#include "IssueType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<IssueType::Value>({
    {IssueType::Task, "Task"},
    {IssueType::Subtask, "Subtask"},
    {IssueType::Bug, "Bug"},
    {IssueType::Epic, "Epic"},
    {IssueType::Story, "Story"},
    {IssueType::FeatureRequest, "FeatureRequest"},
    {IssueType::MergeRequest, "MergeRequest"},
});

}  // namespace

IssueType IssueType::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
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
