/*
 * Lets the user restyle one frame of the web album: its font, background colour and background
 * image. The header frame also gets the header text, and the artist list frame the album list
 * font. The constructor lays out the controls, and FormCreate fills in the texts and shows only
 * the rows that belong to the frame. Each button edits a private copy (m_style, m_headerText,
 * m_albumListFont), which the caller reads through Style(), HeaderText() and AlbumListFont() after
 * exec() returns. A chosen image is copied into the site folder at once.
 */
#include "Template.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>

#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "core/io/safe_file.h"
#include "design.h"

namespace musalbum {

namespace {

// The Background color button's picture: a wheel of four coloured sectors; Qt
// greys it out by itself for the disabled state.
QIcon ColorWheel()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colors[] = {Qt::red, Qt::yellow, Qt::green, Qt::blue};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(colors[i]);
        // Angles are in sixteenths of a degree, and sector i spans 90 degrees from i*90. Red fills
        // 0 to 90 degrees counterclockwise from three o'clock, followed by yellow, green and blue;
        // the 14-pixel circle leaves a 1-pixel border.
        p.drawPie(QRectF(1, 1, 14, 14), i * 90 * 16, 90 * 16);
    }
    return QIcon(pixmap);
}

}  // namespace

TForm10::TForm10(const State& s, TextId frame, const TFrameStyle& style, QWidget* parent)
    : QDialog(parent),
      state(s),
      m_frame(frame),
      m_style(style),
      m_headerText(s.HeaderText),
      m_albumListFont(s.AlbumListFont)
{
    // Title bar without the system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(ClassicFont(13));
    setFixedSize(FrameStyleClientSize);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Place(Label1, 0, 0, 540, 25);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setFont(ClassicFont(20, true));
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    Label1->setPalette(maroon);

    // Labels are only moved here; FormCreate sizes them with adjustSize once their text is set.
    auto label = [this](QLabel*& l, const char* name, int x, int y) {
        l = new QLabel(this);
        l->setObjectName(name);
        l->move(U(x), U(y));
    };
    auto edit = [this](QLineEdit*& e, const char* name, int x, int y) {
        e = new QLineEdit(this);
        e->setObjectName(name);
        Place(e, x, y, 297, 24);
    };
    auto button = [this](QPushButton*& b, const char* name, int x, int y, int w) {
        b = new QPushButton(this);
        b->setObjectName(name);
        Place(b, x, y, w, 25);
    };
    label(Label3, "Label3", 8, 40);
    edit(Edit2, "Edit2", 104, 32);
    label(Label2, "Label2", 8, 72);
    edit(Edit1, "Edit1", 104, 72);
    button(Button2, "Button2", 416, 72, 113);
    button(BitBtn1, "BitBtn1", 168, 112, 185);
    BitBtn1->setIcon(ColorWheel());
    button(Button1, "Button1", 184, 152, 153);
    button(BitBtn3, "BitBtn3", 352, 152, 177);
    button(BitBtn2, "BitBtn2", 224, 184, 75);
    BitBtn2->setText("OK");
    BitBtn2->setDefault(true);

    FontDialog1Font = QFont(ClassicFontFamily);
    FontDialog1Font.setPixelSize(13);
    // Before any choice, the font chooser offers the classic family at 13 pixels in the palette's
    // text colour.
    FontDialog1Color = QApplication::palette().color(QPalette::WindowText);
    // PNG and WebP beside the classic types: every browser shows them.
    OpenDialog1.Filter =
        "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.gif;*.png;*.webp)|"
        "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.gif;*.png;*.webp|"
        "JPEG Image File (*.jpg)|*.jpg;*.jpeg|Gif(*.gif)|*.gif|PNG (*.png)|*.png|WebP (*.webp)|*.webp";
    OpenDialog1.FileMustExist = true;
    ColorDialog1Color = Qt::black;

    FormCreate();

    // Only the user's edits count; filling the field in FormCreate changes nothing.
    connect(Edit2, &QLineEdit::textEdited, this, &TForm10::Edit2Change);
    connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm10::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm10::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm10::BitBtn2Click);

    CenterOnScreen(this);
}

void TForm10::FormCreate()
{
    auto t = [this](TextId id) { return Q(state.T(id)); };
    Button2->setText(t(TextId::SelectFile));
    Label2->setText(t(TextId::Background));
    Button1->setText(t(TextId::Font));
    BitBtn1->setText(t(TextId::BackgroundColor));

    // Only the header frame shows the header row, and only the artist list frame shows the album
    // list font button.
    bool header = m_frame == TextId::HeaderFrame;
    Label3->setVisible(header);
    Edit2->setVisible(header);
    if (header) {
        // The field is empty while no album file is known, yet m_headerText keeps the state's text
        // until the user types.
        Edit2->setText(state.AlbumFileKnown ? Q(state.HeaderText) : QString());
        Label3->setText(t(TextId::Header));
    }

    bool artistList = m_frame == TextId::ArtistListFrame;
    BitBtn3->setVisible(artistList);
    if (artistList)
        BitBtn3->setText(t(TextId::AlbumListFont));

    setWindowTitle(t(TextId::HtmlPages));
    Label1->setText(t(m_frame));
    Edit1->clear();
    // The style starts as the frame's own: what the user leaves alone in this
    // showing stays as it was.
    for (QLabel* l : {Label2, Label3})
        l->adjustSize();
}

bool TForm10::ChooseFont(std::int32_t& size, ShortString<FontNameCapacity>& name,
                         std::uint32_t& color)
{
    if (!SystemDialogs::instance().chooseFont(this, FontDialog1Font, FontDialog1Color))
        return false;
    // The three outputs are written only after a confirmed choice. The family name is cut to
    // FontNameCapacity, and the colour passes through SystemColor and ChangeColor as the
    // background colour does.
    size = FontPixelHeight(FontDialog1Font);
    name.assign(CutName(S(FontDialog1Font.family()), FontNameCapacity));
    color = ChangeColor(SystemColor(FontDialog1Color));
    return true;
}

void TForm10::Button1Click()
{
    // The result is ignored: a cancelled chooser leaves the frame's font as it was.
    ChooseFont(m_style.FontSize, m_style.FontName, m_style.FontColor);
}

void TForm10::BitBtn3Click()
{
    // Writes the album list font copy, which is read back through AlbumListFont().
    ChooseFont(m_albumListFont.FontSize, m_albumListFont.FontName, m_albumListFont.FontColor);
}

void TForm10::Button2Click()
{
    if (!OpenDialog1.Execute(this))
        return;
    std::string source = S(OpenDialog1.FileName);
    Edit1->setText(OpenDialog1.FileName);
    // The style names the image before the copy is settled, so declining to overwrite keeps both
    // the name and the file already in the site folder.
    m_style.HasBackImage = 1;
    // Only the file's name is kept, cut to BackImageCapacity, while Edit1 shows the full source
    // path.
    m_style.BackImage.assign(CutName(FileNameOnly(source), BackImageCapacity));
    std::string destination = SiteFolder(state) + "/" + m_style.BackImage.str();
    // Already in the album directory, under this or another spelling of its path.
    if (source == destination || SameFile(source, destination))
        return;
    std::error_code ec;
    if (std::filesystem::exists(destination, ec) &&
        !SystemDialogs::instance().askYesNo(this, "Confirm", Q(state.T(TextId::RewriteFile))))
        return;
    // A failed copy is not reported: the style names the file all the same.
    CopyFileSafely(source, destination);
}

void TForm10::BitBtn1Click()
{
    if (!SystemDialogs::instance().chooseColor(this, ColorDialog1Color))
        return;
    m_style.HasBackColor = 1;
    // The colour is stored, and the frame marked as having one, only after a confirmed choice.
    m_style.BackColor = ChangeColor(SystemColor(ColorDialog1Color));
}

std::uint32_t TForm10::ChangeColor(std::uint32_t systemColor)
{
    // Static wrapper that forwards to the namespace function of the same name.
    return musalbum::ChangeColor(systemColor);
}

void TForm10::BitBtn2Click() { accept(); }

// Runs on user edits only, replacing the header text with the field's whole content.
void TForm10::Edit2Change() { m_headerText = S(Edit2->text()); }

}  // namespace musalbum
