// The one error type of the program: a message text shown by the error box.
#pragma once
#include <stdexcept>
#include <string>

namespace musalbum {

// Raised by any command that meets a bad state or input; carries the message
// as bytes in the current interface language, and the detail that says which
// file and why ("PATH: reason"), empty when there is nothing more to say.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message, std::string detail = {})
        : std::runtime_error(message), m_detail(std::move(detail))
    {
    }
    const std::string& detail() const noexcept { return m_detail; }

private:
    std::string m_detail;
};

// The error box appends "." when the message's last byte sorts above '.'.
std::string ErrorBoxText(const std::string& message);

// The message as the tools print it: the box's text, then the detail.
std::string ErrorLine(const std::string& message, const std::string& detail);

// The system's words for errno err in the interface language: the C library's
// own, in Russian where its translations and a Russian locale are installed.
std::string SystemReason(int err, unsigned char lang);

// "PATH: reason".
std::string FaultDetail(const std::string& path, const std::string& reason);

}  // namespace musalbum
