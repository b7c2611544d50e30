#include "musalbum.h"

namespace musalbum {

void TRiderAzovu::Createwebalbum1Click() {}

}  // namespace musalbum
