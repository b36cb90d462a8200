#pragma once

// The root of every exception the program raises on purpose. The message is the user's
// text (already translated where it is shown to the user); what() gives it as UTF-8.

#include <QString>

#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    ~Exception() override;

    [[nodiscard]] const QString& Message() const noexcept { return FMessage; }
    [[nodiscard]] const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// Ends a command or a save without a message; the event-loop handler ignores it.
class EAbort : public Exception
{
public:
    EAbort();
};

// A caller broke the contract of a routine (nil stream, missing json parameter...).
class EArgumentException : public Exception
{
public:
    using Exception::Exception;
};

// Text or data that does not have the expected form.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// Reading or writing a file failed.
class EFileError : public Exception
{
public:
    using Exception::Exception;
};
