#pragma once

#include "CalyteVideoFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Plain video frames inside media messages. The reader logs nothing of its own (a coding format
// outside the enumeration is logged by the enumeration and reads as Undefined) and changes its
// output only when it returns true; a null frame is the empty form.
class VideoFrameSerializer
{
public:
    VideoFrameSerializer() = delete;

    static QByteArray toByteArray(const CalyteVideoFrame& frame);
    static bool fromByteArray(const QByteArray& bytes, CalyteVideoFrame* frame);
};

}  // namespace client_server_protocol_impl
