// The HTML pages menu: the frames' styles, their sizes, the copyright line, the
// site URL and the site options; each change one step of undo.
#include <functional>

#include "Framesize.h"
#include "Template.h"
#include "Unit1.h"
#include "Unit11.h"
#include "musalbum.h"
#include "musalbum_controls.h"

namespace musalbum {

namespace {

// A dialog that writes the look into the state: what it wrote becomes one step,
// the state's look is the one of before until the editor sets it.
void LookDialog(TRiderAzovu& window, EditKind kind, const std::function<void()>& run)
{
    const SiteLook before = window.state;
    struct Restore {
        State& s;
        const SiteLook& look;
        ~Restore() { static_cast<SiteLook&>(s) = look; }
    };
    SiteLook after;
    {
        Restore restore{window.state, before};
        run();
        after = window.state;
    }
    window.editor().SetLook(kind, after);
}

}  // namespace

// One frame command: the dialog in the frame's variant, started from the
// frame's own style; what it returns is the frame's style however the dialog
// ended. A style the user did not touch comes back byte for byte.
void TRiderAzovu::FrameCommand(TextId frame, TFrameStyle SiteLook::*style)
{
    SiteLook look = state;
    {
        TForm10 form(state, frame, state.*style, this);
        form.exec();
        look.*style = form.Style();
        look.HeaderText = form.HeaderText();
        look.AlbumListFont = form.AlbumListFont();
    }
    const bool styleChanged = !(look.*style == state.*style) || !(look.AlbumListFont == state.AlbumListFont);
    editor().SetLook(styleChanged ? EditKind::FrameStyle : EditKind::HeaderText, look);
    ShowUndoRedo();
}

void TRiderAzovu::Headerframe1Click() { FrameCommand(TextId::HeaderFrame, &SiteLook::HeaderStyle); }
void TRiderAzovu::Artistlistframe1Click() { FrameCommand(TextId::ArtistListFrame, &SiteLook::ListStyle); }
void TRiderAzovu::Tracksframe1Click() { FrameCommand(TextId::TracksFrame, &SiteLook::TracksStyle); }

void TRiderAzovu::Framesize1Click()
{
    LookDialog(*this, EditKind::FrameSize, [this] {
        TFrameSizeForm form(state, this);
        form.exec();
    });
    ShowUndoRedo();
}

void TRiderAzovu::AddCopyright1Click()
{
    LookDialog(*this, EditKind::Copyright, [this] {
        TForm11 form(state, this);
        form.exec();
    });
    ShowUndoRedo();
}

void TRiderAzovu::SiteURL1Click()
{
    const std::optional<std::string> url = AskName(NameMode::URL);
    SiteLook look = state;
    look.UseSiteURL = url.has_value();
    if (url) {
        look.SiteURL = *url;
        if (!look.SiteURL.empty() && (look.SiteURL.back() == '/' || look.SiteURL.back() == '\\'))
            look.SiteURL.pop_back();
    }
    editor().SetLook(EditKind::SiteUrl, look);
    ShowUndoRedo();
}

// The site options flip the state's value; the check mark follows it, also when
// an album file was opened since the menu last showed.
void TRiderAzovu::SiteOption1Click(std::size_t row)
{
    SiteLook look = state;
    bool& value = look.*SiteOptions[row].field;
    value = !value;
    editor().SetLook(EditKind::SiteOption, look);
    ShowSiteOptions();
    ShowUndoRedo();
}

}  // namespace musalbum
