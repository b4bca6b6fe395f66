#include "MessageBody.h"

namespace client_server_protocol::message_body {

void redactItem(ArgList* args, qint64 index)
{
    qint64 size = 0;
    QString text;
    QByteArray bytes;
    if (args->getString(index, &text))
        size = text.size();
    else if (args->getByteArray(index, &bytes))
        size = bytes.size();
    else
        return;  // a number or flag holds none of the secrets
    ArgList replacement;
    replacement.appendString(QStringLiteral("<size %1>").arg(size));
    args->replaceAt(index, replacement);
}

}  // namespace client_server_protocol::message_body
