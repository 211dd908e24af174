#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

namespace livrana::app {

// The About window: the program's name and version, the institution it is
// installed for, and who makes it. The picture and the web address open the
// maker's site; "Versão" opens the version notes.
class TFSobre : public QDialog
{
    Q_OBJECT

public:
    // How an address is opened; the desktop's browser unless replaced.
    using UrlOpener = std::function<bool(const QUrl &)>;

    TFSobre(const QString &dono, const QString &versionText, const QString &dirAplic,
        QWidget *parent = nullptr);

    static QUrl siteUrl();
    // An empty opener goes back to the desktop's browser.
    static void setUrlOpener(UrlOpener opener);

    void openSite();
    void showVersionNotes();

    QLabel *LTitulo = nullptr;
    QLabel *LVersao = nullptr;
    QLabel *ImgPrograma = nullptr;
    QLabel *LDono = nullptr;
    QLabel *LFabricante = nullptr;
    QLabel *LEmail = nullptr;
    QLabel *LSite = nullptr;
    QPushButton *BVersao = nullptr;
    QPushButton *BOk = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_dirAplic;
};

} // namespace livrana::app
