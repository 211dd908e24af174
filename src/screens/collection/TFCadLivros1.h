#pragma once

#include "collection/TitleRegistration.h"
#include "screens/EditScreen.h"

#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace livrana::screens {
class DateField;
class NamePicker;
} // namespace livrana::screens

namespace livrana::collection {

// "Cadastro de Livros": one title and its copies. Author, literary class,
// publisher and language are chosen from their code tables; the chosen names
// are written into the title's text columns as well, which the catalogue's
// search, filters and listings read. Author, class and publisher are typed
// and found by any part of their names (NamePicker): their tables are read
// when the operator first looks into them, not when the screen opens; a name
// none of their rows has leaves the title without that code, which the
// confirmation refuses. Confirming saves the title and adds the
// copy rows it lacks, in one transaction, and closes the screen. The rules are
// those of TitleRegistration; the screen shows their verdicts.
class TFCadLivros1 : public screens::EditScreen
{
    Q_OBJECT

public:
    // `aspas` is removed from typed titles (PARAMETROS.ASPAS_SIMPLES).
    explicit TFCadLivros1(
        QSqlDatabase db, const QString &aspas = QString(), QWidget *parent = nullptr);

    // A new title, or the stored title `key`; false when it is gone.
    bool open(bool novo, const QVariant &key);

    // The checks run when their field is left.
    void GTitExit();
    void GBarExit();
    void GDiasExit();
    void GQtdExit();

    QLineEdit *GCod = nullptr;
    QLineEdit *GBar = nullptr;
    QLineEdit *GISBN = nullptr;
    QLineEdit *GCDD = nullptr;
    QComboBox *GAtivo = nullptr;
    QLineEdit *GTit = nullptr;
    QLineEdit *GSub = nullptr;
    QLineEdit *GAss = nullptr;
    QComboBox *GTip = nullptr;
    QComboBox *GAutor = nullptr;
    QComboBox *GClass = nullptr;
    QComboBox *GEditora = nullptr;
    QLineEdit *GEdicao = nullptr;
    QLineEdit *GPag = nullptr;
    QComboBox *GIdioma = nullptr;
    QLineEdit *GDias = nullptr;
    QLineEdit *GQtd = nullptr;
    screens::DateField *GDtAq = nullptr;
    QLineEdit *GTombo = nullptr;
    QLineEdit *GLocal = nullptr;
    QPushButton *BConf = nullptr;

    screens::NamePicker *authorPicker() const { return m_authors; }
    screens::NamePicker *classPicker() const { return m_classes; }
    screens::NamePicker *publisherPicker() const { return m_publishers; }

protected:
    void Novo() override;
    void prepareRecord() override;
    void Carrega() override;
    bool checks() override;
    db::SaveResult writeRecord() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refocus(QWidget *field);

    // The pickers with the code columns they fill.
    QList<std::pair<QString, screens::NamePicker *>> pickers() const;

    TitleRegistration m_registration;
    screens::NamePicker *m_authors = nullptr;
    screens::NamePicker *m_classes = nullptr;
    screens::NamePicker *m_publishers = nullptr;
    bool m_refocusing = false;
};

} // namespace livrana::collection
