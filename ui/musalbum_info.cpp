#include <QLabel>

#include "Unit12.h"
#include "Unit16.h"
#include "core/errors.h"
#include "musalbum.h"

namespace musalbum {

namespace {

void ShowInformation(TRiderAzovu& window, int text)
{
    TForm12 form(&window);
    form.Label1->setText(Q(window.state.T(text)));
    form.exec();
}

}  // namespace

void TRiderAzovu::About1Click() { ShowInformation(*this, 46); }
void TRiderAzovu::Autor1Click() { ShowInformation(*this, 43); }
void TRiderAzovu::Lic1Click() { ShowInformation(*this, 48); }

void TRiderAzovu::View2Click()
{
    if (state.IndexPage.size() < 3)
        throw AppError(state.T(19));
    TForm16 form(state, this);
    form.exec();
}

}  // namespace musalbum
