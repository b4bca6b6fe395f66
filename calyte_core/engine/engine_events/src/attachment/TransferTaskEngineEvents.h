#pragma once

#include "Attachment.h"
#include "EngineEvent.h"

#include <QList>
#include <QPair>
#include <QString>

// The text of a transfer-task event in the form the events' toString() gives:
// "virtual QString <event class>[<label>=<value>, ...]".
QString transferTaskEventText(const EngineEventType& type, const QList<QPair<QString, QString>>& items);

// The events of one kind of transfer task. Kind names the task record (Task) and the three event
// types (kCreated, kUpdated, kDeleted); the event type's name is the event's class name.
template <typename Kind>
struct TransferTaskEvents
{
    using Task = typename Kind::Task;

    // The label of a task field, from the task's class name: m_attachmentUploadTask, or with a
    // prefix m_oldAttachmentUploadTask.
    static QString fieldLabel(QLatin1String prefix = QLatin1String())
    {
        QString name = QString::fromLatin1(Task::className());
        if (prefix.isEmpty())
            name[0] = name[0].toLower();
        return QStringLiteral("m_") + prefix + name;
    }

    // A task was created for an attachment.
    class Created : public EngineEvent
    {
    public:
        Created(const Task& task, const Attachment& attachment)
            : EngineEvent(Kind::kCreated)
            , m_task(task)
            , m_attachment(attachment)
        {
        }

        const Task& task() const { return m_task; }
        const Attachment& attachment() const { return m_attachment; }

        QString toString() const override
        {
            return transferTaskEventText(type(), {{fieldLabel(), m_task.toString()},
                                                  {QStringLiteral("m_attachment"), m_attachment.toString()}});
        }

    private:
        Task m_task;
        Attachment m_attachment;
    };

    // A task changed: the task now and before.
    class Updated : public EngineEvent
    {
    public:
        Updated(const Task& task, const Task& oldTask)
            : EngineEvent(Kind::kUpdated)
            , m_task(task)
            , m_oldTask(oldTask)
        {
        }

        const Task& task() const { return m_task; }
        const Task& oldTask() const { return m_oldTask; }

        QString toString() const override
        {
            return transferTaskEventText(type(), {{fieldLabel(), m_task.toString()},
                                                  {fieldLabel(QLatin1String("old")), m_oldTask.toString()}});
        }

    private:
        Task m_task;
        Task m_oldTask;
    };

    // A task was deleted.
    class Deleted : public EngineEvent
    {
    public:
        explicit Deleted(const Task& deletedTask)
            : EngineEvent(Kind::kDeleted)
            , m_deletedTask(deletedTask)
        {
        }

        const Task& deletedTask() const { return m_deletedTask; }

        QString toString() const override
        {
            return transferTaskEventText(type(), {{fieldLabel(QLatin1String("deleted")), m_deletedTask.toString()}});
        }

    private:
        Task m_deletedTask;
    };
};
