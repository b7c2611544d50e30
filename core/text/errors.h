// The one error type of the program: a message text shown by the error box.
#pragma once
#include <stdexcept>
#include <string>

namespace musalbum {

// Raised by any command that meets a bad state or input; carries the message
// as bytes in the current interface language.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

// The error box appends "." when the message's last byte sorts above '.'.
std::string ErrorBoxText(const std::string& message);

}  // namespace musalbum
