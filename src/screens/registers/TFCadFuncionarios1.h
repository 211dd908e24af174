#pragma once

#include "registers/EmployeeRegistration.h"
#include "screens/EditScreen.h"

#include <QDate>
#include <QSqlDatabase>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace livrana::screens {
class DateField;
}

namespace livrana::registers {

// "Cadastro de Funcionários": one employee, new or existing; closes after the
// save. The registration number can be changed in both modes, but not for an
// employee whose loans or reservations carry it. The rules are those of
// EmployeeRegistration; the screen shows their verdicts.
class TFCadFuncionarios1 : public screens::EditScreen
{
    Q_OBJECT

public:
    // workingDate: the main window's DtaTrab, a new employee's dates.
    TFCadFuncionarios1(QSqlDatabase db, QDate workingDate, QWidget *parent = nullptr);

    // What the list tells the screen: a new employee, or the number of its
    // current row. False when that employee is no longer stored.
    bool open(bool novo, const QVariant &key);

    QLineEdit *GMatr = nullptr;
    QLineEdit *DBEdit3 = nullptr;
    QComboBox *GAtivo = nullptr;
    QLineEdit *GEnd = nullptr;
    QLineEdit *GBai = nullptr;
    QLineEdit *GCid = nullptr;
    QLineEdit *GUF = nullptr;
    QLineEdit *GCEP = nullptr;
    QLineEdit *GFone = nullptr;
    QLineEdit *GCel = nullptr;
    screens::DateField *GDta = nullptr;
    screens::DateField *GDtEmiss = nullptr;
    QLineEdit *GRG = nullptr;
    QLineEdit *GCPF = nullptr;
    QLineEdit *GEstCiv = nullptr;
    QLineEdit *GEMail = nullptr;
    QPushButton *BConf = nullptr;

protected:
    void Novo() override;
    void prepareRecord() override;
    bool checks() override;
    db::SaveResult writeRecord() override;

private:
    EmployeeRegistration m_registration;
    QDate m_workingDate;
};

} // namespace livrana::registers
