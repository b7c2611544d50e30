// Test support: the main window's controls, found by their designer names, as
// a user finds them on the screen; the window's header shows none of them.
#pragma once
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/catalog/site_options.h"

namespace musalbum {
class TRiderAzovu;
}

namespace musalbum::test {

struct MainWindowControls {
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *NewBtn, *Ren1, *DelBtn, *NewAlb, *Ren2, *DelAlb, *NewSong, *Ren3, *DelSong;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QLabel *Label1, *Label2, *Label3, *Image2;
    QPlainTextEdit *Memo1, *Memo2;
    QMenu *File1, *Artist1, *Album1, *Song1, *Language1, *Template1, *View1, *N1;
    QAction *Open1, *Createwebalbum1, *Directory1, *Save1, *Saveas1, *Exit1;
    QAction *New1, *Delete1, *Alphabetically1, *New2, *Delete2, *Image1;
    QAction *Import1, *Undo1, *Redo1, *New3, *Delete3, *Russian1;
    QAction *English1, *Framesize1, *Headerframe1, *Artistlistframe1, *Tracksframe1, *AddCopyright1;
    QAction *SiteURL1, *N2, *View2, *About1, *Autor1, *Lic1;
    QAction* SiteOption1[SiteOptionCount];
};

// Every control of the window; a name not found ends the program.
MainWindowControls Ctl(const TRiderAzovu& window);

}  // namespace musalbum::test
