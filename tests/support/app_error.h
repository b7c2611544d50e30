// Test support: checking the program's one error type.
#pragma once
#include <functional>
#include <source_location>
#include <string>

namespace musalbum::test {

// The message of the AppError that fn raises, or "" when it raises none.
std::string ErrorOf(const std::function<void()>& fn);

// Fails the calling test unless fn raises an AppError with exactly this message.
void ExpectAppError(const std::string& message, const std::function<void()>& fn,
                    std::source_location where = std::source_location::current());

}  // namespace musalbum::test
