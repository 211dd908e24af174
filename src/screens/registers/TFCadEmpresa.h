#pragma once

#include "registers/Institution.h"
#include "registers/InstitutionRegistration.h"
#include "registers/PunctuatedNumbers.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QSqlDatabase>

#include <functional>

class QLineEdit;
class QPushButton;

namespace livrana::registers {

// A picture shown proportionally stretched into its box; a click on it is
// reported.
class PictureBox : public QLabel
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    QImage m_image;
};

// "Cadastro de Empresa": the registration of the institution (EMPRESAS row 1).
// Nothing is stored before "&Confirma"; closing the screen otherwise discards
// every change, pictures included. A row another workstation changed since the
// screen opened is not overwritten: the screen says so and shows it as stored.
class TFCadEmpresa : public QDialog
{
    Q_OBJECT

public:
    // Asks for a file to open: (parent, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;

    // dirHist receives "ImgFrente.jpg" after a save; configFolders are where
    // the marker file that keeps the sample row is looked for.
    TFCadEmpresa(
        QSqlDatabase db, QString dirHist, QStringList configFolders, QWidget *parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // The row as loaded, with the pictures chosen since.
    const Institution &row() const { return m_row; }

    QLineEdit *GCod = nullptr;
    QLineEdit *GNom = nullptr;
    QLineEdit *GFan = nullptr;
    QLineEdit *GEnder = nullptr;
    QLineEdit *GBai = nullptr;
    QLineEdit *GCid = nullptr;
    QLineEdit *GUF = nullptr;
    QLineEdit *GCEP = nullptr;
    QLineEdit *GFon1 = nullptr;
    QLineEdit *GFon2 = nullptr;
    QLineEdit *GCelular = nullptr;
    QLineEdit *GFax = nullptr;
    QLineEdit *GEMail = nullptr;
    QLineEdit *GCPF = nullptr;
    QLineEdit *GCNPJ = nullptr;
    QLineEdit *GInsc = nullptr;
    PictureBox *GLogo = nullptr;
    PictureBox *IFundo = nullptr;
    QPushButton *BConf = nullptr;

Q_SIGNALS:
    // A confirmed save stored this background picture.
    void backgroundSaved(const QPixmap &picture);

public Q_SLOTS:
    void BConfClick();
    void IFundoClick();
    void GLogoClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(const QString &name, int maxLength);
    // A CEP, document or telephone field (see screens::NumberField) for a
    // column `width` characters wide.
    QLineEdit *addNumberField(
        const QString &name, NumberKind kind, int width, const QString &label);
    // The field's number in its stored form; the text as typed when refused.
    QString storedNumber(const QLineEdit *field) const;
    void FormShow();
    bool openRow();
    void showRow();
    Institution rowFromFields() const;
    void fieldExit(QLineEdit *field);
    QByteArray readChosenFile(const QString &filter);

    QSqlDatabase m_db;
    InstitutionRegistration m_registration;
    QString m_dirHist;
    QStringList m_configFolders;
    FileChooser m_chooseFile;
    Institution m_row;
    QHash<QLineEdit *, InstitutionField> m_checked;
    // The number fields in the order of the screen.
    QList<QLineEdit *> m_numberFields;
    bool m_shown = false;
    bool m_returningFocus = false;
};

// The institution check run before the screens that need a registered
// institution: true when the row exists and is complete. Asks whether to
// clear the sample row and shows the first failing check. Throws DbError.
bool checkInstitutionAsking(const QSqlDatabase &db, const QString &operatorName);

} // namespace livrana::registers
