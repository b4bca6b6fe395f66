/*
 * Tracks nested deliveries per thread, so that just the outermost one on the main thread opens,
 * keeps or undoes a storage operation. Inner deliveries turn their exception into false and leave
 * a mark that the outermost one reads afterwards.
 */
#include "StorageOperationBracket.h"

#include "DataLayerException.h"
#include "Storage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {

struct DeliveryNesting
{
    int depth = 0;
    // A nested delivery failed: the outermost operation is taken back as a whole.
    bool failed = false;
};

// Per thread, so a delivery running elsewhere neither counts as nested here nor marks this
// operation as failed.
thread_local DeliveryNesting t_nesting;

class DepthGuard
{
public:
    DepthGuard() { ++t_nesting.depth; }
    ~DepthGuard() { --t_nesting.depth; }
};

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

bool StorageOperationBracket::deliver(Storage* storage, const std::function<bool()>& delivery)
{
    // Must be computed before the guard below raises the depth, or no delivery would count as
    // outermost.
    const bool bracketed = storage && t_nesting.depth == 0 && isMainThread();
    const DepthGuard depthGuard;
    if (!bracketed) {
        try {
            return delivery();
        } catch (const DataLayerException& e) {
            qCritical() << e.toString();
            t_nesting.failed = true;
            return false;
        }
    }

    t_nesting.failed = false;
    storage->beginOperation();
    try {
        const bool result = delivery();
        // The nested exception was already swallowed, so this mark is the only sign that the
        // writes must go.
        if (t_nesting.failed) {
            t_nesting.failed = false;
            storage->undoOperation();
            return result;
        }
        storage->endOperation();
        return result;
    } catch (const DataLayerException& e) {
        qCritical() << e.toString();
        t_nesting.failed = false;
        storage->undoOperation();
        return false;
    } catch (...) {
        t_nesting.failed = false;
        storage->undoOperation();
        throw;
    }
}
