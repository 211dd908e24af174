#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace livrana::app {

// The version notes: the text file Versao.TXT of the program folder, shown
// and edited in a window of its own. The text goes back into the file when
// the window closes; a folder without the file gets none.
class TFVersao : public QDialog
{
    Q_OBJECT

public:
    // dirAplic ends with the folder separator.
    explicit TFVersao(const QString &dirAplic, QWidget *parent = nullptr);

    QString filePath() const { return m_filePath; }

    QPlainTextEdit *Memo = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void save();

    QString m_filePath;
    bool m_windowsLineEnds = false;
};

} // namespace livrana::app
