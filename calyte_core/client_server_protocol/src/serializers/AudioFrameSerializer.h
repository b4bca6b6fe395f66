#pragma once

#include "CalyteAudioFrame.h"
#include "OldCalyteAudioFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Audio frames inside media messages: the current frame as a value list, the older frame as a
// fixed 23-byte header and the encoded data. Readers log nothing and change their output only
// when they return true; a null frame is the empty form.
class AudioFrameSerializer
{
public:
    AudioFrameSerializer() = delete;

    static constexpr int OldFrameHeaderSize = 23;

    static QByteArray toByteArray(const CalyteAudioFrame& frame);
    static bool fromByteArray(const QByteArray& bytes, CalyteAudioFrame* frame);

    static QByteArray toByteArray(const OldCalyteAudioFrame& frame);
    // Only the first header byte is checked; the other fixed bytes are not looked at.
    static bool fromByteArray(const QByteArray& bytes, OldCalyteAudioFrame* frame);
};

}  // namespace client_server_protocol_impl
