// The Album menu's Import folder command.
#include <QComboBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSignalBlocker>

#include "ImportFolder.h"
#include "ImportSummary.h"
#include "core/text/errors.h"
#include "core/import/music_import.h"
#include "core/catalog/album_dir.h"
#include "core/io/paths.h"
#include "musalbum.h"
#include "musalbum_controls.h"

namespace musalbum {

namespace {

// Converts each report line with Q and keeps their order, for the summary dialog's two lists.
QStringList Lines(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& l : lines)
        out << Q(l);
    return out;
}

}  // namespace

void TRiderAzovu::Import1Click()
{
    // The folder is asked for first when there is none yet.
    if (!state.AlbumDirSet)
        Directory1Click();
    // The folder dialog may have been cancelled; the flag is then still unset and nothing is
    // imported.
    if (!state.AlbumDirSet)
        return;
    const std::string folder = AlbumFolder(state, CurrentDir());
    bool extract = false;
    {
        // The form lives in its own block, so it is gone before the progress dialog appears; only
        // the check box's value is kept.
        TImportFolder form(state, Q(folder), this);
        if (form.exec() != QDialog::Accepted)
            return;
        extract = form.CheckBox1->isChecked();
    }

    // Shown once the import looks like taking longer than ImportProgressDelay.
    QProgressDialog progress(Q(state.T(TextId::ReadingTags)), Q(state.T(TextId::Cancel)), 0, 1, this);
    progress.setWindowTitle("Rider azovu");
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(ImportProgressDelay);
    QElapsedTimer shown;
    ImportOptions options;
    options.ExtractCovers = extract;
    ImportReport report;
    // The import works on the state; its result becomes one step of undo.
    Catalog before = state;
    // The first call sets the range from total, at least 1 so that a zero total still gives a
    // valid range, and starts the timer. Later calls update only at the end or after 25 ms. The
    // return value tells ImportMusic whether the user has not cancelled.
    bool done = ImportMusic(state, folder, folder, options, report, [&](std::size_t d, std::size_t total) {
        if (!shown.isValid()) {
            progress.setRange(0, int(std::max<std::size_t>(total, 1)));
            progress.setValue(0);
            shown.start();
        } else if (d == total || shown.elapsed() >= 25) {
            // Events are handled only here, a few dozen times a second.
            progress.setValue(int(d));
            shown.restart();
        }
        return !progress.wasCanceled();
    });
    progress.close();
    if (!done)
        return;
    // The imported catalog is moved out and the copy from before is put back, so the state holds
    // the earlier catalog when the editor receives the imported one.
    Catalog imported = std::move(static_cast<Catalog&>(state));
    static_cast<Catalog&>(state) = std::move(before);
    editor().ReplaceCatalog(EditKind::Import, std::move(imported));
    ShowUndoRedo();

    if (report.FirstNewArtist >= 0 || report.AlbumsAdded > 0 || report.SongsAdded > 0) {
        // For example, a first new artist at index 4 selects row 4; otherwise the current artist
        // stays selected.
        std::int32_t current = report.FirstNewArtist >= 0 ? report.FirstNewArtist : state.CurArtist;
        {
            // The blocker keeps the model reset from firing ComboBox1's change handlers while the
            // artist list is refilled.
            QSignalBlocker block(ui->ComboBox1);
            ui->ArtistNames->Show();
        }
        SelectItem(ui->ComboBox1, current);
        // The current artist is read back from the box, so the state matches the row the box
        // actually shows.
        state.CurArtist = ui->ComboBox1->currentIndex();
        Boxes();
    }
    TImportSummary box(Lines(ImportSummaryLines(report, state.LangIndex)),
                       Lines(SkippedFileLines(report, state.LangIndex)), this);
    box.exec();
}

}  // namespace musalbum
