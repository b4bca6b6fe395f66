#include "IssueType.h"

#include <QDebug>

namespace {

struct Entry
{
    IssueType::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {IssueType::Task, "Task"},
    {IssueType::Subtask, "Subtask"},
    {IssueType::Bug, "Bug"},
    {IssueType::Epic, "Epic"},
    {IssueType::Story, "Story"},
    {IssueType::FeatureRequest, "FeatureRequest"},
    {IssueType::MergeRequest, "MergeRequest"},
};

}  // namespace

IssueType IssueType::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected value:" << value;
    return Task;
}

const FlatSet<IssueType>& IssueType::all()
{
    static const FlatSet<IssueType> values = [] {
        FlatSet<IssueType> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString IssueType::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    const QString number = QString::number(static_cast<int>(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}
