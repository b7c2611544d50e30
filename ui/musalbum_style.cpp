#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::Headerframe1Click() {}
void TRiderAzovu::Artistlistframe1Click() {}
void TRiderAzovu::Tracksframe1Click() {}
void TRiderAzovu::Framesize1Click() {}
void TRiderAzovu::AddCopyright1Click() {}
void TRiderAzovu::SiteURL1Click() {}

}  // namespace musalbum
