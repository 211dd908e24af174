#include "TFCadFuncionarios1.h"

#include "registers/Employees.h"
#include "registers/Readers.h"
#include "screens/MessageService.h"
#include "db/DbError.h"
#include "screens/DateField.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace livrana::registers {

TFCadFuncionarios1::TFCadFuncionarios1(QSqlDatabase db, QDate workingDate, QWidget *parent)
    : EditScreen(std::move(db), u"FUNCIONARIOS"_s, u"MATRICULA"_s, KeyKind::Proposed, parent)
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
    GCEP = addText(u"CEP"_s, u"GCEP"_s, u"CEP"_s);
    GFone = addText(u"Telefone"_s, u"GFone"_s, u"TELEFONE"_s);
    GCel = addText(u"Celular"_s, u"GCel"_s, u"CELULAR"_s);
    GDta = addDate(u"Dt.Nascimento"_s, u"GDta"_s, u"DTNASCIM"_s);
    GDtEmiss = addDate(u"Dt.Admissão"_s, u"GDtEmiss"_s, u"DTADMISSAO"_s);
    GRG = addText(u"RG"_s, u"GRG"_s, u"RG"_s);
    GCPF = addText(u"CPF"_s, u"GCPF"_s, u"CPF"_s);
    GEstCiv = addText(u"Estado Civil"_s, u"GEstCiv"_s, u"ESTADO_CIVIL"_s);
    GEMail = addText(u"E_Mail"_s, u"GEMail"_s, u"E_MAIL"_s);
    BConf = addConfirm();
}

bool TFCadFuncionarios1::open(bool novo, const QVariant &key)
{
    if (novo) {
        m_openedNumber = QVariant();
        openNew();
        return true;
    }
    if (!openExisting(key))
        return false;
    m_openedNumber = key;
    GMatr->setFocus();
    return true;
}

void TFCadFuncionarios1::Novo()
{
    EditScreen::Novo();
    for (const auto &[column, value] : newEmployeeDefaults(m_workingDate))
        setValue(column, value);
    GMatr->setFocus();
}

bool TFCadFuncionarios1::checks()
{
    if (!nameInformed(value(u"NOME"_s).toString())) {
        messages().error(kNameMissing);
        DBEdit3->setFocus();
        return false;
    }
    const QVariant number = value(u"MATRICULA"_s);
    if (!codeInformed(number)) {
        messages().error(kEmployeeNumberMissing);
        GMatr->setFocus();
        return false;
    }
    if (!m_openedNumber.isNull() && number.toLongLong() != m_openedNumber.toLongLong()) {
        try {
            if (employeeHasCirculation(database(), m_openedNumber)) {
                messages().error(kEmployeeNumberKept);
                GMatr->setFocus();
                return false;
            }
        } catch (const db::DbError &e) {
            messages().error(e.message());
            return false;
        }
    }
    return true;
}

} // namespace livrana::registers
