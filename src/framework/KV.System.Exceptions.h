#pragma once

#include <QString>
#include <stdexcept>

// Base of the framework's own errors: carries a Portuguese message for the user.
// what() gives the message in UTF-8; message() gives it as a QString.
class EKVException : public std::runtime_error
{
public:
    explicit EKVException(const QString& message);
    QString message() const { return m_message; }
    // The error's class name, written into messages that wrap another error.
    virtual QString className() const { return QStringLiteral("EKVException"); }

private:
    QString m_message;
};

// A text that should hold a number or a date does not.
class EKVConvertError : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EKVConvertError"); }
};

// A file could not be opened, read, written, compressed or expanded.
class EKVFileError : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EKVFileError"); }
};

// A resource of the program is missing or could not be used.
class EKVResourceError : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EKVResourceError"); }
};
