#include "SmtpClient.h"

SmtpClient::SmtpClient(QObject* parent)
    : QObject(parent)
{
}

SmtpClient::~SmtpClient() = default;
