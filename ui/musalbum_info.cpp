#include <QLabel>

#include "Unit12.h"
#include "Unit16.h"
#include "core/text/errors.h"
#include "musalbum.h"

namespace musalbum {

namespace {

void ShowInformation(TRiderAzovu& window, TextId text)
{
    TForm12 form(&window);
    form.Label1->setText(Q(window.state.T(text)));
    form.exec();
}

}  // namespace

void TRiderAzovu::About1Click() { ShowInformation(*this, TextId::AboutText); }
void TRiderAzovu::Autor1Click() { ShowInformation(*this, TextId::AuthorInfo); }
void TRiderAzovu::Lic1Click() { ShowInformation(*this, TextId::LicenseText); }

void TRiderAzovu::View2Click()
{
    if (state.IndexPage.size() < 3)
        throw AppError(state.T(TextId::FileError));
    TForm16 form(state, this);
    form.exec();
}

}  // namespace musalbum
