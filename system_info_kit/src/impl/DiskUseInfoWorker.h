#pragma once

#include "DiskUseInfo.h"
#include "SamplerPause.h"

#include <QThread>

namespace system_info_kit_impl {

class DiskUseInfoMonitorImpl;

// The sampler thread of one path, shared by all monitors of that path. A child of the
// application object; deletes itself once its last monitor is gone. Used from the thread
// that created it (the main thread).
class DiskUseInfoWorker : public QThread
{
    Q_OBJECT

public:
    static DiskUseInfoWorker* getOrCreateInstance(const QString& path);
    ~DiskUseInfoWorker() override;

    const QString& path() const { return m_path; }
    void addMonitor(DiskUseInfoMonitorImpl* monitor);
    // Starts the thread when somebody listens; otherwise stops it and retires the worker.
    void updateState();
    // True when the thread has ended.
    bool stop();

signals:
    void diskUseInfoChanged(DiskUseInfo info);

protected:
    void run() override;

private:
    explicit DiskUseInfoWorker(const QString& path, QObject* parent);
    // False when the thread was asked to stop in the middle of the sample.
    bool fetch(DiskUseInfo* out);

    const QString m_path;
    SamplerPause m_pause;
    // Set once the worker has stopped for good and awaits deletion, so that a new monitor of
    // the path gets a new worker instead of this one.
    bool m_retired = false;
};

}  // namespace system_info_kit_impl
