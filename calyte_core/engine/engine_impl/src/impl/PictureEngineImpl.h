#pragma once

#include "Engine.h"

#include <QDateTime>
#include <QDebug>

class Storage;

namespace engine_impl {

// The engine of one picture kind. Kind names its interface (Interface), its storage (Dao, dao()),
// the events of a write and of a delete (ChangedEvent, DeletedEvent) and how its owners are found
// (ownerExists(), msgOwnerNotFound()). A write for an owner that does not exist is refused with
// that critical line and announces nothing.
template <typename Kind>
class PictureEngineImpl : public Kind::Interface
{
public:
    using typename Kind::Interface::Picture;
    using typename Kind::Interface::Properties;

    PictureEngineImpl(Storage* storage, Engine* engine)
        : Kind::Interface(engine)
        , m_engine(engine)
        , m_storage(storage)
    {
    }

    void createOrUpdate(qint64 ownerId, const QByteArray& imageData, const Properties& properties) override
    {
        beforeWrite(ownerId);
        if (!ownerExists(ownerId))
            return;
        const Picture stored = dao()->findByOwnerId(ownerId);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        write(Picture(ownerId, imageData, properties, stored.isNull() ? now : stored.createdUtcMillis(), now));
    }

    void createOrUpdate(const Picture& picture) override
    {
        const qint64 ownerId = Kind::Dao::ownerIdOf(picture);
        beforeWrite(ownerId);
        if (!ownerExists(ownerId))
            return;
        write(picture);
    }

    void deleteByOwnerId(qint64 ownerId) override
    {
        // Announced also when nothing was stored: every deleted owner tells its picture is gone.
        beforeWrite(ownerId);
        dao()->deleteByOwnerId(ownerId);
        emit this->engineEvent(typename Kind::DeletedEvent(ownerId));
    }

    Picture findByOwnerId(qint64 ownerId) const override { return dao()->findByOwnerId(ownerId); }
    QByteArray checksumByOwnerIds(const FlatSet<qint64>& ownerIds) const override
    {
        return dao()->checksumByOwnerIds(ownerIds);
    }
    qint64 lastModifiedUtcMillisByOwnerId(qint64 ownerId) const override
    {
        return dao()->lastModifiedUtcMillisByOwnerId(ownerId);
    }
    qint64 count() const override { return dao()->count(); }

protected:
    // Runs first in every write and delete, also in one that is then refused.
    virtual void beforeWrite(qint64 ownerId) { Q_UNUSED(ownerId); }

    Engine* m_engine;

private:
    Storage* const m_storage;

    typename Kind::Dao* dao() const { return Kind::dao(m_storage); }

    void write(const Picture& picture)
    {
        dao()->insertOrReplace(picture);
        emit this->engineEvent(typename Kind::ChangedEvent(Kind::Dao::ownerIdOf(picture)));
    }

    bool ownerExists(qint64 ownerId) const
    {
        if (!Kind::ownerExists(m_storage, ownerId)) {
            qCritical() << Kind::msgOwnerNotFound(ownerId);
            return false;
        }
        return true;
    }
};

}  // namespace engine_impl
