/*
 * Converts message types between number, enumerator and text, and tells which types are worth
 * compressing. name(), fromInt() and all() are expanded from the type list, so a new line there
 * reaches them without an edit here. The compression rule is a handwritten switch and has to be
 * kept up by hand.
 */
#include "NetworkMessageType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace client_server_protocol {

// There is no default label: each listed value returns from its case, and only a number outside
// the list, wrapped unchecked by the constructor, gets past the switch and is returned as decimal
// text.
QString NetworkMessageType::name() const
{
    switch (m_value) {
#define CALYTE_NMT_NAME(value, name, classState, errorForm, request) \
    case name:                                                       \
        return QStringLiteral(#name);
        CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_NMT_NAME)
#undef CALYTE_NMT_NAME
    }
    const QString number = QString::number(qint16(m_value));
    qCritical() << "Unexpected m_value:" << number;
    return number;
}

// Each list entry becomes a case label, so two entries with the same number do not compile. The
// entry for 0 returns Unknown directly, without the log line that an unlisted number may produce.
NetworkMessageType NetworkMessageType::fromInt(int value)
{
    switch (value) {
#define CALYTE_NMT_FROM_INT(value, name, classState, errorForm, request) \
    case value:                                                          \
        return name;
        CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_NMT_FROM_INT)
#undef CALYTE_NMT_FROM_INT
    }
    if (allowsUnexpectedEnumerationValueLine())
        qCritical() << "Unexpected value:" << value;
    return Unknown;
}

// The set is built once, on the first call, and callers share it by reference. The largest entry,
// 32512, still fits a short, whose maximum is 32767.
const FlatSet<short>& NetworkMessageType::all()
{
#define CALYTE_NMT_VALUE(value, name, classState, errorForm, request) short(value),
    static const FlatSet<short> values{CALYTE_NETWORK_MESSAGE_TYPES(CALYTE_NMT_VALUE)};
#undef CALYTE_NMT_VALUE
    return values;
}

bool NetworkMessageType::isCompressionWorthIt() const
{
    // Types not named here count as worth compressing, so a new message with already compressed
    // content has to be added by hand. This affects sending only; the decoder unpacks a marked
    // envelope of any message type.
    switch (m_value) {
    case UserPictureResponse:
    case CameraSnapshotBroadcast:
    case UserPictureChangedEvent:
    case TransmitAudioFrameCommand:
    case AudioFrameEvent:
    case TransmitSvcVideoFrameRequest:
    case SvcVideoFrameEvent:
    case SetUserPictureRequest:
    case UserThumbnailsResponse:
    case SendScreenVideoFrameRequest:
    case ScreenVideoFrameEvent:
    case TransmitVideoFrameRequest:
    case VideoFrameEvent:
    case TransmitOpusFrameCommand:
    case OpusFrameEvent:
        return false;
    default:
        return true;
    }
}

}  // namespace client_server_protocol
