#include "KV.System.Exceptions.h"

EKVException::EKVException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}
