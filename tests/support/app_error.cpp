/*
 * Implements the AppError checks. Each one runs the function and catches only AppError, so any
 * other exception passes through to the calling test.
 */
#include "app_error.h"

#include <gtest/gtest.h>

#include "core/text/errors.h"

namespace musalbum::test {

std::string ErrorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

// Failures are reported at the caller's source location, taken as a default argument, so the test
// output points at the calling line.
void ExpectAppError(const std::string& message, const std::function<void()>& fn, std::source_location where)
{
    try {
        fn();
    } catch (const AppError& e) {
        if (e.what() != message)
            ADD_FAILURE_AT(where.file_name(), int(where.line()))
                << "AppError \"" << e.what() << "\", expected \"" << message << "\"";
        return;
    }
    ADD_FAILURE_AT(where.file_name(), int(where.line())) << "no AppError, expected \"" << message << "\"";
}

}  // namespace musalbum::test
