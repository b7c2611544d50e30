#include "core/text/errors.h"

#include <cstring>
#include <locale.h>

#include "core/text/texts.h"

namespace musalbum {

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string ErrorLine(const std::string& message, const std::string& detail)
{
    const std::string text = ErrorBoxText(message);
    return detail.empty() ? text : text + " " + detail;
}

namespace {

// A locale for the C library's messages in lang; the C locale when the
// language has none installed (English, as the C library speaks it).
locale_t MessagesLocale(unsigned char lang)
{
    static const locale_t russian = [] {
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_UA.UTF-8"})
            if (locale_t l = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, locale_t(nullptr)))
                return l;
        return locale_t(nullptr);
    }();
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return lang == LangRussian && russian ? russian : c;
}

}  // namespace

std::string SystemReason(int err, unsigned char lang)
{
    if (locale_t l = MessagesLocale(lang))
        return ::strerror_l(err, l);
    char buffer[256];
    return ::strerror_r(err, buffer, sizeof buffer);
}

std::string FaultDetail(const std::string& path, const std::string& reason)
{
    return path + ": " + reason;
}

}  // namespace musalbum
