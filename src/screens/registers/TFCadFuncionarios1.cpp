/*
 * Employee edit screen built on EditScreen. The constructor adds one widget for each column of the
 * record. The overrides hand the new-record set-up, the checks and the save to
 * EmployeeRegistration, which works on the same record the base edits.
 */
#include "TFCadFuncionarios1.h"

#include "db/DbError.h"
#include "registers/Employees.h"
#include "registers/Readers.h"
#include "screens/DateField.h"
#include "screens/MessageService.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace livrana::registers {

// m_registration wraps record(), the record the base class already holds, so the screen and the
// rules share one row.
TFCadFuncionarios1::TFCadFuncionarios1(QSqlDatabase db, QDate workingDate, QWidget *parent)
    : EditScreen(EmployeeRegistration::newRecord(db), parent)
    , m_registration(record())
    , m_workingDate(workingDate)
{
    setObjectName(u"FCadFuncionarios1"_s);
    setWindowTitle(kEmployeeEditCaption);
    GMatr = addNumber(u"Matrícula"_s, u"GMatr"_s, u"MATRICULA"_s, kHighestCode, u"000000"_s);
    DBEdit3 = addText(u"Nome do Funcionário"_s, u"DBEdit3"_s, u"NOME"_s);
    GAtivo
        = addChoice(u"Ativo"_s, u"GAtivo"_s, u"ATIVO"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GEnd = addText(u"Endereço"_s, u"GEnd"_s, u"ENDERECO"_s);
    GBai = addText(u"Bairro"_s, u"GBai"_s, u"BAIRRO"_s);
    GCid = addText(u"Cidade"_s, u"GCid"_s, u"CIDADE"_s);
    GUF = addText(u"UF"_s, u"GUF"_s, u"UF"_s);
    GCEP = addPunctuated(u"CEP"_s, u"GCEP"_s, u"CEP"_s, NumberKind::Cep);
    GFone = addPunctuated(u"Telefone"_s, u"GFone"_s, u"TELEFONE"_s, NumberKind::PhoneText);
    GCel = addPunctuated(u"Celular"_s, u"GCel"_s, u"CELULAR"_s, NumberKind::PhoneText);
    GDta = addDate(u"Dt.Nascimento"_s, u"GDta"_s, u"DTNASCIM"_s);
    GDtEmiss = addDate(u"Dt.Admissão"_s, u"GDtEmiss"_s, u"DTADMISSAO"_s);
    GRG = addText(u"RG"_s, u"GRG"_s, u"RG"_s);
    GCPF = addPunctuated(u"CPF"_s, u"GCPF"_s, u"CPF"_s, NumberKind::Cpf);
    GEstCiv = addText(u"Estado Civil"_s, u"GEstCiv"_s, u"ESTADO_CIVIL"_s);
    GEMail = addText(u"E_Mail"_s, u"GEMail"_s, u"E_MAIL"_s);
    BConf = addConfirm();
}

// For an existing employee, focus goes to GMatr and it stays enabled, so the number can be changed
// in both modes.
bool TFCadFuncionarios1::open(bool novo, const QVariant &key)
{
    if (novo) {
        openNew();
        return true;
    }
    if (!openExisting(key))
        return false;
    GMatr->setFocus();
    return true;
}

// Uses the working date from the constructor, not today's date.
void TFCadFuncionarios1::prepareRecord()
{
    m_registration.prepareNew(m_workingDate);
}

// After the base's Novo, focus goes to the registration number.
void TFCadFuncionarios1::Novo()
{
    EditScreen::Novo();
    GMatr->setFocus();
}

// The check may read the database. A DbError is shown and counts as a failed check, so no save is
// tried.
bool TFCadFuncionarios1::checks()
{
    std::optional<Problem> problem;
    try {
        problem = m_registration.check();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    if (!problem)
        return true;
    showProblem(*problem);
    return false;
}

// Returns the registration's SaveResult as it stands.
db::SaveResult TFCadFuncionarios1::writeRecord()
{
    return m_registration.save();
}

} // namespace livrana::registers
