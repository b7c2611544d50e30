#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "core/texts.h"
#include "musalbum.h"
#include "ui_helpers.h"

using namespace musalbum;

TEST(MainWindow, CaptionsFollowLanguageAndToggleReturns)
{
    TRiderAzovu w;
    for (unsigned char lang : {LangRussian, LangEnglish}) {
        w.state.LangIndex = lang;
        w.ReForm();
        EXPECT_EQ(w.BitBtn1->text(), Q(Text(0, lang)));
        EXPECT_EQ(w.BitBtn3->text(), w.Createwebalbum1->text());
        EXPECT_EQ(w.Createwebalbum1->text(), Q(Text(17, lang)));
        EXPECT_EQ(w.N1->title(), "?");
    }
    unsigned char start = w.state.LangIndex;
    w.BitBtn1Click();
    EXPECT_NE(w.state.LangIndex, start);
    w.BitBtn1Click();
    EXPECT_EQ(w.state.LangIndex, start);
    EXPECT_EQ(w.windowTitle(), "RiderAzovu");
}
