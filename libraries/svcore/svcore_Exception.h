#pragma once
// Base exception of the in-house libraries. Any thread.

#include <exception>
#include <string>

namespace svcore {

// Expands fmt, then appends " @ file:line". Each step is cut at 4095 characters; an encoding error gives "".
std::string formatMessage(const char* file, int line, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

class Exception : public std::exception {
public:
    explicit Exception(std::string message) noexcept : message_(std::move(message)) {}
    ~Exception() override;
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

} // namespace svcore

// Throws ExceptionType with a message that ends in the location of the throwing site.
#define SVCORE_THROW(ExceptionType, ...) throw ExceptionType(::svcore::formatMessage(__FILE__, __LINE__, __VA_ARGS__))
