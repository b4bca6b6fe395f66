#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"

#include <QByteArray>

namespace client_server_protocol {

// Attachments inside message bodies; the checksum travels as its raw bytes. A null attachment
// is the empty form; readers change their output only when they return true.
class AttachmentSerializer
{
public:
    AttachmentSerializer() = delete;

    static QByteArray toByteArray(const Attachment& attachment);
    static QByteArray toByteArray(const AttachmentSet& attachments);
    // The form of the longest run of the set's first attachments (in id order) that is no longer
    // than maxByteCount; *serializedCount, when given, receives the number of attachments in it.
    static QByteArray toByteArray(const AttachmentSet& attachments, int maxByteCount, int* serializedCount);

    static bool fromByteArray(const QByteArray& bytes, Attachment* attachment);
    // The set comes out sorted by id with one attachment per id, whatever order the peer sent.
    static bool fromByteArray(const QByteArray& bytes, AttachmentSet* attachments);
};

}  // namespace client_server_protocol
