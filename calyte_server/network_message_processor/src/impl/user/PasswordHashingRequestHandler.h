#pragma once

#include "RequestHandler.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace network_message_processor_impl {

// The base of a handler whose answer needs a password hashed or checked. That slow work (tens of
// milliseconds each) runs on the global thread pool while the main thread goes on serving; the
// handler then goes on in proceed() on the main thread, where it reads its records again, so that
// an account changed or deleted meanwhile gets the answer it would get now.
class PasswordHashingRequestHandler : public RequestHandler
{
public:
    void startAndDeleteLater() override;

protected:
    // Either answers with finalize() or starts one of the two steps below and returns. Runs again,
    // from the start, after each step.
    virtual void proceed() = 0;

    // Hashes the passwords on the pool; proceed() then finds them in hashes(), in that order.
    void hashThenProceed(const QStringList& passwords);
    const QStringList& hashes() const { return m_hashes; }
    bool hasHashes() const { return m_hasHashes; }

    // Checks the password against the stored hash on the pool; proceed() then finds the answer in
    // isPasswordValidFor(storedHash).
    void checkThenProceed(const QString& password, const QString& storedHash);
    // Whether a check against exactly this stored hash has run.
    bool hasCheckedHash(const QString& storedHash) const { return m_hasCheck && m_checkedHash == storedHash; }
    bool isCheckedPasswordValid() const { return m_isCheckedPasswordValid; }

private:
    void resume();

    static constexpr qsizetype MinHashesPerTask = 8;

    // The server may end while a step runs on the pool.
    QPointer<CalyteServer> m_liveServer;
    QStringList m_hashes;
    bool m_hasHashes = false;
    qsizetype m_pendingHashTasks = 0;
    QString m_checkedHash;
    bool m_hasCheck = false;
    bool m_isCheckedPasswordValid = false;
};

}  // namespace network_message_processor_impl
