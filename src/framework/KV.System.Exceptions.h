#pragma once

#include <QString>
#include <stdexcept>

// Base of the framework's own errors: carries a Portuguese message for the user and, when
// there is one, the technical text behind it (an engine's or a tool's own words), which the
// boxes show only on request. what() gives the message in UTF-8; message() as a QString.
class EKVException : public std::runtime_error
{
public:
    explicit EKVException(const QString& message);
    EKVException(const QString& message, const QString& details);
    QString message() const { return m_message; }
    QString details() const { return m_details; }
    // The error's class name, written into messages that wrap another error.
    virtual QString className() const { return QStringLiteral("EKVException"); }

private:
    QString m_message;
    QString m_details;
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
