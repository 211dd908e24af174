#pragma once

#include "registers/ReaderRegistration.h"
#include "screens/EditScreen.h"

#include <QSqlDatabase>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace livrana::screens {
class DateField;
}

namespace livrana::registers {

// "Cadastro de Leitores": one reader. Opened for new readers it stays open
// after each save and proposes the next code; opened for an existing reader
// it keeps the code and closes after the save. The rules are those of
// ReaderRegistration; the screen shows their verdicts.
class TFCadLeitores1 : public screens::EditScreen
{
    Q_OBJECT

public:
    explicit TFCadLeitores1(QSqlDatabase db, QWidget *parent = nullptr);

    // What the list tells the screen: new readers, or the code of its current
    // row. False when that reader is no longer stored.
    bool open(bool novo, const QVariant &key);
    // How the list re-reads its rows after each save.
    void setListRefresh(std::function<void()> refresh) { m_refreshList = std::move(refresh); }

    QLineEdit *GCod = nullptr;
    QLineEdit *GNom = nullptr;
    QComboBox *GSex = nullptr;
    QLineEdit *GRA = nullptr;
    QComboBox *GAtivo = nullptr;
    QLineEdit *GEnd = nullptr;
    QLineEdit *GBai = nullptr;
    QLineEdit *GCid = nullptr;
    QLineEdit *GUF = nullptr;
    QLineEdit *GCEP = nullptr;
    QLineEdit *GFone = nullptr;
    QLineEdit *GCel = nullptr;
    QLineEdit *GFrau = nullptr;
    QLineEdit *GSer = nullptr;
    QLineEdit *GCham = nullptr;
    screens::DateField *GDta = nullptr;
    screens::DateField *GDtEmiss = nullptr;
    QLineEdit *GRG = nullptr;
    QLineEdit *GCPF = nullptr;
    QLineEdit *GEMail = nullptr;
    QPushButton *BConf = nullptr;

protected:
    void Novo() override;
    void prepareRecord() override;
    bool checks() override;
    db::SaveResult writeRecord() override;
    void afterSave() override;

private:
    ReaderRegistration m_registration;
    bool m_novo = false;
    std::function<void()> m_refreshList;
};

} // namespace livrana::registers
