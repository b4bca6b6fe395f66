#include "AttachmentState.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

constexpr auto kTable = makeEnumerationTable<AttachmentState::Value>({
    {AttachmentState::Initial, "Initial"},
    {AttachmentState::ChecksumCalculationOnClientSideInProgress, "ChecksumCalculationOnClientSideInProgress"},
    {AttachmentState::ChecksumCalculationOnClientSideFailed, "ChecksumCalculationOnClientSideFailed"},
    {AttachmentState::UploadFromClientToServerInProgress, "UploadFromClientToServerInProgress"},
    {AttachmentState::UploadFromClientToServerFailed, "UploadFromClientToServerFailed"},
    {AttachmentState::ChecksumVerificationOnServerSideInProgress, "ChecksumVerificationOnServerSideInProgress"},
    {AttachmentState::ChecksumVerificationOnServerSideMismatch, "ChecksumVerificationOnServerSideMismatch"},
    {AttachmentState::ChecksumVerificationOnServerSideFailed, "ChecksumVerificationOnServerSideFailed"},
    {AttachmentState::ReadyForDownloadFromServerToClient, "ReadyForDownloadFromServerToClient"},
});

}  // namespace

AttachmentState AttachmentState::fromInt(int value)
{
    if (kTable.contains(value))
        return static_cast<Value>(value);
    qCritical() << "Unexpected intValue:" << value;
    return Initial;
}

QString AttachmentState::name() const
{
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
