#include "AttachmentState.h"

#include <QDebug>

namespace {

struct Entry
{
    AttachmentState::Value value;
    const char* name;
};

constexpr Entry kEntries[] = {
    {AttachmentState::Initial, "Initial"},
    {AttachmentState::ChecksumCalculationOnClientSideInProgress, "ChecksumCalculationOnClientSideInProgress"},
    {AttachmentState::ChecksumCalculationOnClientSideFailed, "ChecksumCalculationOnClientSideFailed"},
    {AttachmentState::UploadFromClientToServerInProgress, "UploadFromClientToServerInProgress"},
    {AttachmentState::UploadFromClientToServerFailed, "UploadFromClientToServerFailed"},
    {AttachmentState::ChecksumVerificationOnServerSideInProgress, "ChecksumVerificationOnServerSideInProgress"},
    {AttachmentState::ChecksumVerificationOnServerSideMismatch, "ChecksumVerificationOnServerSideMismatch"},
    {AttachmentState::ChecksumVerificationOnServerSideFailed, "ChecksumVerificationOnServerSideFailed"},
    {AttachmentState::ReadyForDownloadFromServerToClient, "ReadyForDownloadFromServerToClient"},
};

}  // namespace

AttachmentState AttachmentState::fromInt(int value)
{
    for (const Entry& entry : kEntries) {
        if (entry.value == value)
            return entry.value;
    }
    qCritical() << "Unexpected intValue:" << value;
    return Initial;
}

QString AttachmentState::name() const
{
    for (const Entry& entry : kEntries) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    const int number = m_value;
    qCritical() << "Unexpected m_value:" << number;
    return QString::number(number);
}
