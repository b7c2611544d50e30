/*
 * Turns a failed write or read into text for the user. A cause the writer recorded comes first;
 * without one, the write status and a fresh stat of the path choose the reason, and FaultDetail
 * joins the path and the reason.
 */
#include "core/io/fault_text.h"

#include <cerrno>
#include <sys/stat.h>

#include "core/text/errors.h"
#include "core/text/texts.h"

namespace musalbum {

std::string WriteFailureReason(const std::string& path, WriteStatus status, const WriteFault& fault,
                               unsigned char lang)
{
    switch (fault.cause) {
    case WriteCause::System:
        return SystemReason(fault.error, lang);
    case WriteCause::NoFreeBackupName:
        return Text(TextId::ReasonNoBackupName, lang);
    case WriteCause::ReplacedMeanwhile:
        return Text(TextId::ReasonReplacedMeanwhile, lang);
    case WriteCause::None:
        break;
    }
    if (status == WriteStatus::NotWritable)
        return SystemReason(EACCES, lang);
    struct stat st {};
    // The stat is taken after the write has failed, so a path that is now a folder, device or pipe
    // reads as not a regular file; a path that cannot be stat'ed gets the general refusal.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Text(TextId::ReasonNotRegularFile, lang);
    return Text(TextId::ReasonRefused, lang);
}

std::string WriteFailureDetail(const std::string& path, WriteStatus status, const WriteFault& fault,
                               unsigned char lang)
{
    return FaultDetail(path, WriteFailureReason(path, status, fault, lang));
}

std::string ReadFailureDetail(const std::string& path, int err, unsigned char lang)
{
    return FaultDetail(path, err != 0 ? SystemReason(err, lang) : Text(TextId::ReasonNotRegularFile, lang));
}

}  // namespace musalbum
