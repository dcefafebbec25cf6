/*
 * Keeps the message twice, as UTF-8 for what() and as a QString for message().
 */
#include "KV.System.Exceptions.h"

EKVException::EKVException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

EKVException::EKVException(const QString& message, const QString& details)
    : std::runtime_error(message.toStdString()), m_message(message), m_details(details)
{
}
