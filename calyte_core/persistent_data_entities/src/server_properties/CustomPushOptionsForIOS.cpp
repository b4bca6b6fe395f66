/*
 * Implements an options record without fields: input is ignored, and the text is built from the
 * class name alone.
 */
#include "CustomPushOptionsForIOS.h"

#include "StringUtil.h"
#include "ToStringHelper.h"

CustomPushOptionsForIOS CustomPushOptionsForIOS::fromByteArray(const QByteArray&)
{
    return CustomPushOptionsForIOS();
}

QString CustomPushOptionsForIOS::toString() const
{
    return ToStringHelper(StringUtil::shortClassNameFromFullMethodName(Q_FUNC_INFO)).toString();
}
