/*
 * Runs a handler's proceed() at once and again after each step on the pool. Results are stored in
 * members before resume(), so the next pass finds them there.
 */
#include "PasswordHashingRequestHandler.h"

#include "CalyteServer.h"
#include "DirectoryServerPasswordHashTask.h"
#include "LoginPasswordCheckTask.h"

#include <QThreadPool>
#include <utility>

namespace network_message_processor_impl {

void PasswordHashingRequestHandler::startAndDeleteLater()
{
    m_liveServer = server();
    proceed();
}

void PasswordHashingRequestHandler::hashThenProceed(const QStringList& passwords)
{
    // Many hashes (an import) are split over at most half the pool, so that logins and other
    // checks still find a thread.
    const int maxTasks = qMax(1, QThreadPool::globalInstance()->maxThreadCount() / 2);
    // With 8 pool threads there are at most 4 tasks: 100 passwords make four chunks of 25, while
    // 10 make chunks of 8 and 2, because of the minimum.
    const qsizetype chunkSize = qMax<qsizetype>(MinHashesPerTask, (passwords.size() + maxTasks - 1) / maxTasks);
    // Sized in advance, so that chunks finishing in any order write to their own places.
    m_hashes = QStringList(passwords.size(), QString());
    m_pendingHashTasks = 0;
    QList<std::pair<qsizetype, QStringList>> chunks;
    // An empty list still makes one empty chunk, whose finish brings the handler back to
    // proceed().
    for (qsizetype first = 0; first < passwords.size() || chunks.isEmpty(); first += chunkSize)
        chunks.append({first, passwords.mid(first, chunkSize)});
    m_pendingHashTasks = chunks.size();
    for (const auto& [first, chunk] : chunks) {
        DirectoryServerPasswordHashTask* task = DirectoryServerPasswordHashTask::forPasswords(chunk);
        connect(task, &DirectoryServerPasswordHashTask::finished, this, [this, first = first](const QStringList& hashes) {
            for (qsizetype i = 0; i < hashes.size(); ++i)
                m_hashes[first + i] = hashes.at(i);
            if (--m_pendingHashTasks > 0)
                return;
            m_hasHashes = true;
            resume();
        });
        task->start();
    }
}

void PasswordHashingRequestHandler::checkThenProceed(const QString& password, const QString& storedHash)
{
    auto* task = new LoginPasswordCheckTask(password, storedHash);
    connect(task, &LoginPasswordCheckTask::finished, this, [this, storedHash](bool isPasswordValid) {
        // Kept with the result, so that hasCheckedHash() turns false for an account whose hash was
        // changed during the check.
        m_checkedHash = storedHash;
        m_hasCheck = true;
        m_isCheckedPasswordValid = isPasswordValid;
        resume();
    });
    task->start();
}

void PasswordHashingRequestHandler::resume()
{
    // With the server gone proceed() must not run, so the handler deletes itself without an
    // answer.
    if (m_liveServer.isNull()) {
        deleteLater();
        return;
    }
    proceed();
}

}  // namespace network_message_processor_impl
