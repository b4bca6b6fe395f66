#pragma once

#include <QMultiHash>
#include <QObject>
#include <QtGlobal>

class Engine;
class EngineEvent;

namespace attachment_file_storage_impl {

class AttachmentChecksumCalculator;

// The checksum checks in flight of one storage, by attachment. One listener of the engine's
// events stops the checks whose attachment went, so an event costs no check a wake-up.
class ChecksumCheckRegistry : public QObject
{
    Q_OBJECT

public:
    ChecksumCheckRegistry(Engine* engine, QObject* parent);

    void add(AttachmentChecksumCalculator* check);
    void remove(AttachmentChecksumCalculator* check);

private:
    void onEngineEvent(const EngineEvent& event);

    QMultiHash<qint64, AttachmentChecksumCalculator*> m_checksByAttachmentId;
};

}  // namespace attachment_file_storage_impl
