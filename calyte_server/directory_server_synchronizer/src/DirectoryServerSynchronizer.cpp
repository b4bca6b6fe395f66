#include "DirectoryServerSynchronizer.h"

DirectoryServerSynchronizer::DirectoryServerSynchronizer(Engine* engine, QObject* parent)
    : QObject(parent)
{
    Q_UNUSED(engine)
}
