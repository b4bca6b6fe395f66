#pragma once

#include "SvcVideoFrame.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Scalable video frames inside media messages: the frame's fields, the layer count, three
// elements per layer and the original size. The reader logs nothing and changes its output only
// when it returns true; a null frame is the empty form.
class SvcVideoFrameSerializer
{
public:
    SvcVideoFrameSerializer() = delete;

    static QByteArray toByteArray(const SvcVideoFrame& frame);
    // The layers are read while elements are there to read: the declared count bounds the loop
    // but never sizes anything.
    static bool fromByteArray(const QByteArray& bytes, SvcVideoFrame* frame);
};

}  // namespace client_server_protocol_impl
