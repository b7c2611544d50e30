/*
 * Collects pointers to the main window's controls by object name into a MainWindowControls value
 * for tests to drive. Buttons, combo boxes, labels, the image and the memos are searched under the
 * central widget; menus and menu items are searched under the menu bar. Any name that is not found
 * ends the process through qFatal, so a returned value never holds a null pointer.
 */
#include "support/main_window.h"

#include <QMenuBar>
#include <QtGlobal>

#include "musalbum.h"

namespace musalbum::test {

namespace {

// findChild searches all descendants and must match both the type T and the object name, so a
// wrong T fails just as a wrong name does.
template <class T>
void Find(QObject* under, T*& control, const char* name)
{
    control = under->findChild<T*>(name);
    if (!control)
        qFatal("the main window has no %s", name);  // also in the benchmark, which has no test framework
}

}  // namespace

MainWindowControls Ctl(const TRiderAzovu& w)
{
    // Value-initialising starts every pointer at null before each one is looked up.
    MainWindowControls c{};
    QWidget* central = w.centralWidget();
    // Menu items are looked up under the menu bar, so a control moved into or out of it would no
    // longer be found.
    QMenuBar* bar = w.menuBar();
    Find(central, c.BitBtn1, "BitBtn1");
    Find(central, c.BitBtn2, "BitBtn2");
    Find(central, c.BitBtn3, "BitBtn3");
    Find(central, c.BitBtn4, "BitBtn4");
    Find(central, c.NewBtn, "NewBtn");
    Find(central, c.Ren1, "Ren1");
    Find(central, c.DelBtn, "DelBtn");
    Find(central, c.NewAlb, "NewAlb");
    Find(central, c.Ren2, "Ren2");
    Find(central, c.DelAlb, "DelAlb");
    Find(central, c.NewSong, "NewSong");
    Find(central, c.Ren3, "Ren3");
    Find(central, c.DelSong, "DelSong");
    Find(central, c.ComboBox1, "ComboBox1");
    Find(central, c.ComboBox2, "ComboBox2");
    Find(central, c.ComboBox3, "ComboBox3");
    Find(central, c.Label1, "Label1");
    Find(central, c.Label2, "Label2");
    Find(central, c.Label3, "Label3");
    Find(central, c.Image2, "Image2");
    Find(central, c.Memo1, "Memo1");
    Find(central, c.Memo2, "Memo2");
    Find(bar, c.File1, "File1");
    Find(bar, c.Artist1, "Artist1");
    Find(bar, c.Album1, "Album1");
    Find(bar, c.Song1, "Song1");
    Find(bar, c.Language1, "Language1");
    Find(bar, c.Template1, "Template1");
    Find(bar, c.View1, "View1");
    Find(bar, c.N1, "N1");
    Find(bar, c.Open1, "Open1");
    Find(bar, c.Createwebalbum1, "Createwebalbum1");
    Find(bar, c.Directory1, "Directory1");
    Find(bar, c.Save1, "Save1");
    Find(bar, c.Saveas1, "Saveas1");
    Find(bar, c.Exit1, "Exit1");
    Find(bar, c.New1, "New1");
    Find(bar, c.Delete1, "Delete1");
    Find(bar, c.Alphabetically1, "Alphabetically1");
    Find(bar, c.New2, "New2");
    Find(bar, c.Delete2, "Delete2");
    Find(bar, c.Image1, "Image1");
    Find(bar, c.Import1, "Import1");
    Find(bar, c.Undo1, "Undo1");
    Find(bar, c.Redo1, "Redo1");
    Find(bar, c.New3, "New3");
    Find(bar, c.Delete3, "Delete3");
    Find(bar, c.Russian1, "Russian1");
    Find(bar, c.English1, "English1");
    Find(bar, c.Framesize1, "Framesize1");
    Find(bar, c.Headerframe1, "Headerframe1");
    Find(bar, c.Artistlistframe1, "Artistlistframe1");
    Find(bar, c.Tracksframe1, "Tracksframe1");
    Find(bar, c.AddCopyright1, "AddCopyright1");
    Find(bar, c.SiteURL1, "SiteURL1");
    Find(bar, c.N2, "N2");
    Find(bar, c.View2, "View2");
    Find(bar, c.About1, "About1");
    Find(bar, c.Autor1, "Autor1");
    Find(bar, c.Lic1, "Lic1");
    // The site option items are found by the object names in the SiteOptions table, one for each
    // index below SiteOptionCount, so that table and the menu must agree.
    for (std::size_t k = 0; k < SiteOptionCount; ++k)
        Find(bar, c.SiteOption1[k], SiteOptions[k].objectName);
    return c;
}

}  // namespace musalbum::test
