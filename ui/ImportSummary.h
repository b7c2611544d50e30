// The box that ends an import: what was added, and the files left out.
#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace musalbum {

class TImportSummary : public QDialog {
    Q_OBJECT
public:
    // skipped: one line per file left out; the list is hidden when empty.
    TImportSummary(const QStringList& summary, const QStringList& skipped, QWidget* parent);

    QLabel* Label1 = nullptr;          // the summary
    QPlainTextEdit* Memo1 = nullptr;   // the files skipped
    QPushButton* BitBtn1 = nullptr;    // OK
};

}  // namespace musalbum
