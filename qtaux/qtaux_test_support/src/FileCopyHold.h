#pragma once

#include "FileCopierTask.h"
#include "TestUtil.h"

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

namespace test_support {

// Holds the first file copy that reaches its second block until released, so that a test acts
// while a copy is under way. For the tests of modules that link the copier.
class FileCopyHold
{
public:
    FileCopyHold()
    {
        FileCopierTask::setBlockHookForTests([this](qint64 bytesCopied) {
            if (bytesCopied == 0 || m_isTaken.exchange(true))
                return;
            m_reached.release();
            m_released.tryAcquire(1, 60000);
        });
    }
    ~FileCopyHold()
    {
        release();
        FileCopierTask::setBlockHookForTests({});
        QThreadPool::globalInstance()->waitForDone(60000);
    }
    FileCopyHold(const FileCopyHold&) = delete;
    FileCopyHold& operator=(const FileCopyHold&) = delete;

    bool waitReached() { return waitFor([this] { return m_reached.available() > 0; }, 30000); }
    void release() { m_released.release(); }

private:
    std::atomic<bool> m_isTaken{false};
    QSemaphore m_reached;
    QSemaphore m_released;
};

}  // namespace test_support
