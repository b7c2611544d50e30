/*
 * Shows the Help menu's three information texts in one shared dialog, and opens the preview of the
 * written web album. The preview uses a process object that is made on first use and kept for
 * later calls.
 */
#include <QLabel>

#include "Unit12.h"
#include "core/catalog/album_dir.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "musalbum.h"
#include "preview_process.h"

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
    // The page written in this session, else the one the album directory holds.
    std::string page = state.IndexPage;
    // A page name shorter than three bytes, including an empty one, counts as no page written in
    // this session.
    if (page.size() < 3)
        page = ExistingIndexPage(state, CurrentDir());
    if (page.empty())
        throw AppError(state.T(TextId::CreateWebAlbumFirst));
    // Made once, with the window as its parent, and reused by every later preview.
    if (!m_preview)
        m_preview = new TPreviewProcess(this);
    if (!m_preview->Show(page, state.LangIndex))
        throw AppError(TextWith(state.T(TextId::PreviewFailed), {S(TPreviewProcess::ProgramPath())}));
}

}  // namespace musalbum
