#pragma once

#include <QString>
#include <QtGlobal>

// The text of a transfer task, in the form the records' toString() gives: "QString <Class>[...]".
QString transferTaskText(const char* className, bool isNull, qint64 attachmentId, const QString& filePathName,
                         const QString& stateName);

// One transfer of an attachment's file between the server and a local file at m_filePathName,
// kept one per attachment id. Kind names the task's state class and its own class name:
//   struct Kind { using State = ...; static constexpr const char* kClassName = "..."; };
template <typename Kind>
class TransferTask
{
public:
    using State = typename Kind::State;

    static const char* className() { return Kind::kClassName; }

    TransferTask() = default;
    TransferTask(qint64 attachmentId, const QString& filePathName, const State& state)
        : m_isNull(false)
        , m_attachmentId(attachmentId)
        , m_filePathName(filePathName)
        , m_state(state)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString& filePathName() const { return m_filePathName; }
    State state() const { return m_state; }

    QString toString() const
    {
        return transferTaskText(className(), m_isNull, m_attachmentId, m_filePathName, m_state.name());
    }

    bool operator==(const TransferTask& other) const
    {
        return m_isNull == other.m_isNull && m_attachmentId == other.m_attachmentId
            && m_filePathName == other.m_filePathName && m_state == other.m_state;
    }
    bool operator!=(const TransferTask& other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    State m_state = State::Active;
};
