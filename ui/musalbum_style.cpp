#include "Framesize.h"
#include "Template.h"
#include "Unit11.h"
#include "musalbum.h"

namespace musalbum {

namespace {

// One frame command: the dialog in the frame's variant, started from the
// frame's own style, then EditStyle copied whole into the frame's style however
// the dialog ended. A style the user did not touch comes back byte for byte.
void EditFrame(TRiderAzovu& window, TextId caption, TFrameStyle& target)
{
    State& s = window.state;
    s.EditedFrame = s.T(caption);
    s.EditStyle = target;
    {
        TForm10 form(s, &window);
        form.exec();
    }
    target = s.EditStyle;
}

}  // namespace

void TRiderAzovu::Headerframe1Click() { EditFrame(*this, TextId::HeaderFrame, state.HeaderStyle); }
void TRiderAzovu::Artistlistframe1Click() { EditFrame(*this, TextId::ArtistListFrame, state.ListStyle); }
void TRiderAzovu::Tracksframe1Click() { EditFrame(*this, TextId::TracksFrame, state.TracksStyle); }

void TRiderAzovu::Framesize1Click()
{
    TFrameSizeForm form(state, this);
    form.exec();
}

void TRiderAzovu::AddCopyright1Click()
{
    TForm11 form(state, this);
    form.exec();
}

void TRiderAzovu::SiteURL1Click()
{
    state.URLMode = true;
    struct ClearMode {
        bool& flag;
        ~ClearMode() { flag = false; }
    } clear{state.URLMode};
    ShowNameEntry();
    state.URLMode = false;
    if (!state.NameAccepted) {
        state.UseSiteURL = false;
        return;
    }
    state.SiteURL = state.EnteredName;
    if (!state.SiteURL.empty() && (state.SiteURL.back() == '/' || state.SiteURL.back() == '\\'))
        state.SiteURL.pop_back();
    state.UseSiteURL = true;
}

// The site options flip the state's value; the check mark follows it, also when
// an album file was opened since the menu last showed.
void TRiderAzovu::SiteOption1Click(std::size_t row)
{
    bool& value = state.*SiteOptions[row].field;
    value = !value;
    ShowSiteOptions();
}

}  // namespace musalbum
