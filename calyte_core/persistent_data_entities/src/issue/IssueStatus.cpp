#include "IssueStatus.h"

#include <QDebug>

namespace {

struct Entry
{
    IssueStatus::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {IssueStatus::Backlog, "Backlog"},
    {IssueStatus::ToDo, "ToDo"},
    {IssueStatus::InProgress, "InProgress"},
    {IssueStatus::ToVerify, "ToVerify"},
    {IssueStatus::Done, "Done"},
    {IssueStatus::Declined, "Declined"},
};

}  // namespace

IssueStatus IssueStatus::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected value:" << value;
    return Backlog;
}

const FlatSet<IssueStatus>& IssueStatus::all()
{
    static const FlatSet<IssueStatus> values = [] {
        FlatSet<IssueStatus> set;
        for (const Entry& entry : kEntries)
            set.insert(entry.value);
        return set;
    }();
    return values;
}

QString IssueStatus::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    const QString number = QString::number(static_cast<int>(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}
