#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::Open1Click() {}
void TRiderAzovu::Save1Click() {}
void TRiderAzovu::Saveas1Click() {}

}  // namespace musalbum
