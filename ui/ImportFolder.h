// The Import folder dialog: which folder is imported, and whether embedded
// pictures may be written into the music folders as cover files. exec() tells
// whether to import.
#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace musalbum {

struct State;

class TImportFolder : public QDialog {
    Q_OBJECT
public:
    TImportFolder(const State& s, const QString& folder, QWidget* parent);

    QLabel* Label1 = nullptr;  // what the command does
    QLabel* Label2 = nullptr;  // the folder
    QCheckBox* CheckBox1 = nullptr;  // write embedded covers
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel
};

}  // namespace musalbum
