#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::About1Click() {}
void TRiderAzovu::Autor1Click() {}
void TRiderAzovu::Lic1Click() {}
void TRiderAzovu::View2Click() {}

}  // namespace musalbum
