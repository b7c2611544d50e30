// The one sizing rule of the windows: each window's client area is its outer
// design size less a usual frame, and every control it places fits inside.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "Framesize.h"
#include "Template.h"
#include "Unit1.h"
#include "Unit11.h"
#include "Unit12.h"
#include "preview/Unit16.h"
#include "Unit3.h"
#include "design.h"
#include "musalbum.h"
#include "support/main_window.h"

using namespace musalbum;
using musalbum::test::Ctl;

TEST(Design, EveryWindowHasItsDesignSizeAndHoldsItsControls)
{
    TRiderAzovu w;
    EXPECT_EQ(w.size(), ClientSize(657, 312)) << "until the window manager tells the frame";

    State& s = w.state;
    struct Case {
        const char* window;
        std::function<QDialog*()> make;
        QSize size;
    };
    const Case cases[] = {
        {"name entry", [&] { return new TAddName(NameMode::New, "", &w); }, ClientSize(544, 139)},
        {"album directory", [&] { return new TForm3(s, &w); }, ClientSize(459, 379)},
        // the frame dialog's tallest variant
        {"frame style", [&] { return new TForm10(s, TextId::HeaderFrame, s.HeaderStyle, &w); }, FrameStyleClientSize},
        {"frame size", [&] { return new TFrameSizeForm(s, &w); }, ClientSize(388, 187)},
        {"copyright", [&] { return new TForm11(s, &w); }, ClientSize(555, 188)},
        {"preview", [&] { return new TForm16(s, &w); }, ClientSize(812, 612)},
        {"information box (its client area is given)", [&] { return new TForm12(&w); }, QSize(U(434), U(343))},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> d(c.make());
        EXPECT_EQ(d->size(), c.size) << c.window;
        for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName().isEmpty())
                continue;  // Qt's own parts (the size grip)
            // A label counts by what its text needs: one left at Qt's default size
            // reaches past its text.
            const QRect used = qobject_cast<QLabel*>(child) ? QRect(child->pos(), child->sizeHint())
                                                            : child->geometry();
            EXPECT_TRUE(d->rect().contains(used))
                << c.window << ": " << child->objectName().toStdString() << " lies outside";
        }
    }
}

TEST(Design, TheMainWindowShrinksNoSmallerThanItsDesign)
{
    TRiderAzovu w;
    w.show();
    w.resize(100, 60);
    EXPECT_GE(w.width(), ClientSize(657, 312).width());
    EXPECT_GE(w.height(), ClientSize(657, 312).height());
    for (QWidget* control : {static_cast<QWidget*>(Ctl(w).DelBtn), static_cast<QWidget*>(Ctl(w).BitBtn2)})
        EXPECT_TRUE(w.centralWidget()->rect().contains(control->geometry())) << S(control->objectName());
}
