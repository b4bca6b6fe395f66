#include "PasswordHashingRequestHandler.h"

#include "CalyteServer.h"
#include "DirectoryServerPasswordHashTask.h"
#include "LoginPasswordCheckTask.h"

namespace network_message_processor_impl {

void PasswordHashingRequestHandler::startAndDeleteLater()
{
    m_liveServer = server();
    proceed();
}

void PasswordHashingRequestHandler::hashThenProceed(const QStringList& passwords)
{
    DirectoryServerPasswordHashTask* task = DirectoryServerPasswordHashTask::forPasswords(passwords);
    connect(task, &DirectoryServerPasswordHashTask::finished, this, [this](const QStringList& hashes) {
        m_hashes = hashes;
        m_hasHashes = true;
        resume();
    });
    task->start();
}

void PasswordHashingRequestHandler::checkThenProceed(const QString& password, const QString& storedHash)
{
    auto* task = new LoginPasswordCheckTask(password, storedHash);
    connect(task, &LoginPasswordCheckTask::finished, this, [this, storedHash](bool isPasswordValid) {
        m_checkedHash = storedHash;
        m_hasCheck = true;
        m_isCheckedPasswordValid = isPasswordValid;
        resume();
    });
    task->start();
}

void PasswordHashingRequestHandler::resume()
{
    if (m_liveServer.isNull()) {
        deleteLater();
        return;
    }
    proceed();
}

}  // namespace network_message_processor_impl
