#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::ShowNameEntry() {}
void TRiderAzovu::AddArtist() {}
void TRiderAzovu::AddAlb() {}
void TRiderAzovu::New1Click() {}
void TRiderAzovu::Ren1Click() {}
void TRiderAzovu::Delete1Click() {}
void TRiderAzovu::Alphabetically1Click() {}
void TRiderAzovu::NewAlbClick() {}
void TRiderAzovu::Ren2Click() {}
void TRiderAzovu::Delete2Click() {}
void TRiderAzovu::Image1Click() {}
void TRiderAzovu::NewSongClick() {}
void TRiderAzovu::Ren3Click() {}
void TRiderAzovu::DelSongClick() {}
void TRiderAzovu::Directory1Click() {}

}  // namespace musalbum
