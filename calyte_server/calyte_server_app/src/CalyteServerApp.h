#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>

class CalyteServer;
class Engine;
class QLockFile;
class Storage;

namespace storage_impl {
class StorageImpl;
}  // namespace storage_impl

// The process's application object. Its constructor is the whole start-up: command line,
// logging, the locked storage directory, the data stack, the account commands and the server.
// A start-up failure (also certificate files that cannot be used or an account command that
// cannot be carried out) schedules exit code 1 for the first pass of the event loop, so nothing
// after the failure is created and the server never listens. The destructor commits the open
// writes first (their answers go out), takes the server down, then the engine (which commits
// and closes the database), then releases the lock.
class CalyteServerApp : public QCoreApplication
{
    Q_OBJECT

public:
    static constexpr int DatabaseSchemaVersion = 9;

    CalyteServerApp(int& argc, char** argv);
    ~CalyteServerApp() override;

    // Each outermost delivery on the main thread is one storage operation; a DataLayerException
    // is logged, the operation taken back and the event dropped.
    bool notify(QObject* receiver, QEvent* event) override;

    // Makes sure the directory that contains the storage directory exists.
    static bool ensureStorageDir(const QString& storageDir);
    // Makes the directory of the request bodies' part files, empty, and gives it to the HTTP server.
    static bool preparePartFileDir(const QString& path);
    // Exits with the code on the first pass of the event loop.
    static void exitLater(int exitCode);

private:
    std::unique_ptr<QLockFile> m_databaseLockFile;
    Engine* m_engine = nullptr;
    CalyteServer* m_server = nullptr;
    // The engine's caching storage, owned by the engine.
    Storage* m_storage = nullptr;
    storage_impl::StorageImpl* m_storageImpl = nullptr;
};
