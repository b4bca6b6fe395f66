#pragma once

#include <QRunnable>
#include <QtGlobal>

// A thread-pool task its owner can cancel by id at any time. The owner keeps only
// smartRunnableId(), never a pointer: the pool deletes the task after running it.
class SmartRunnable : public QRunnable
{
public:
    SmartRunnable();
    ~SmartRunnable() override;
    SmartRunnable(const SmartRunnable&) = delete;
    SmartRunnable& operator=(const SmartRunnable&) = delete;

    // Runs runMonitored() under the crash guard, unless the task was cancelled before.
    void run() override;

    qint64 smartRunnableId() const { return m_smartRunnableId; }
    // Harmless for a task that has finished or was deleted.
    static void requestInterruption(qint64 id);
    bool isInterruptionRequested() const;

protected:
    // The work; long work checks isInterruptionRequested() and returns early.
    virtual void runMonitored() = 0;

private:
    const qint64 m_smartRunnableId;
};
