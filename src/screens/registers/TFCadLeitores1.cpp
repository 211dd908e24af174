/*
 * Reader edit screen built on EditScreen, with ReaderRegistration working on the same record.
 * Unlike the employees' screen, it does not close after saving a new reader: afterSave refreshes
 * the list and opens a blank record. An existing reader's code is locked, and the screen closes
 * after its save.
 */
#include "TFCadLeitores1.h"

#include "registers/Readers.h"
#include "screens/DateField.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace livrana::registers {

// m_registration wraps the base's record(), so the screen and the rules share one row.
TFCadLeitores1::TFCadLeitores1(QSqlDatabase db, QWidget *parent)
    : EditScreen(ReaderRegistration::newRecord(db), parent)
    , m_registration(record())
{
    setObjectName(u"FCadLeitores1"_s);
    setWindowTitle(kReaderEditCaption);
    GCod = addNumber(u"Código"_s, u"GCod"_s, u"COD_ALUNO"_s, kHighestCode);
    GNom = addText(u"Nome do Leitor"_s, u"GNom"_s, u"NOME"_s);
    GSex = addChoice(
        u"Sexo"_s, u"GSex"_s, u"SEXO"_s, {{u"Masculino"_s, u"M"_s}, {u"Feminino"_s, u"F"_s}});
    GRA = addText(u"R.A."_s, u"GRA"_s, u"RA"_s);
    GAtivo
        = addChoice(u"Ativo"_s, u"GAtivo"_s, u"ATIVO"_s, {{u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}});
    GEnd = addText(u"Endereço"_s, u"GEnd"_s, u"ENDERECO"_s);
    GBai = addText(u"Bairro"_s, u"GBai"_s, u"BAIRRO"_s);
    GCid = addText(u"Cidade"_s, u"GCid"_s, u"CIDADE"_s);
    GUF = addText(u"UF"_s, u"GUF"_s, u"UF"_s);
    GCEP = addPunctuated(u"CEP"_s, u"GCEP"_s, u"CEP"_s, NumberKind::Cep);
    GFone = addPunctuated(u"Telefone"_s, u"GFone"_s, u"FONE_RESIDENCIAL"_s, NumberKind::PhoneText);
    GCel = addPunctuated(u"Celular"_s, u"GCel"_s, u"CELULAR"_s, NumberKind::PhoneText);
    GFrau = addText(u"Grau"_s, u"GFrau"_s, u"GRAU"_s);
    GSer = addText(u"Série"_s, u"GSer"_s, u"SERIE"_s);
    GCham = addText(u"Num.Cham."_s, u"GCham"_s, u"NUM_CHAMADA"_s);
    GDta = addDate(u"Dt.Nascimento"_s, u"GDta"_s, u"DT_NASCIM"_s);
    GDtEmiss = addDate(u"Dt.Cadastro"_s, u"GDtEmiss"_s, u"DT_CADASTRO"_s);
    GRG = addText(u"RG"_s, u"GRG"_s, u"RG"_s);
    GCPF = addPunctuated(u"CPF"_s, u"GCPF"_s, u"CPF"_s, NumberKind::Cpf);
    GEMail = addText(u"E_Mail"_s, u"GEMail"_s, u"E_MAIL"_s);
    BConf = addConfirm();
}

// m_novo is kept for afterSave.
bool TFCadLeitores1::open(bool novo, const QVariant &key)
{
    m_novo = novo;
    if (novo) {
        openNew();
        return true;
    }
    if (!openExisting(key))
        return false;
    // An existing reader's code is locked and focus goes to the name.
    GCod->setEnabled(false);
    GNom->setFocus();
    return true;
}

void TFCadLeitores1::prepareRecord()
{
    // A new reader is dated with today's date, not a session working date.
    m_registration.prepareNew(QDate::currentDate());
}

// Novo re-enables the code, which open may have disabled for an existing reader.
void TFCadLeitores1::Novo()
{
    EditScreen::Novo();
    GCod->setEnabled(true);
    GCod->setFocus();
}

bool TFCadLeitores1::checks()
{
    const std::optional<Problem> problem = m_registration.check();
    if (!problem)
        return true;
    // When the problem is on the code field, it is re-enabled so it can be corrected, even for an
    // existing reader.
    if (fieldOf(problem->field) == GCod)
        GCod->setEnabled(true);
    showProblem(*problem);
    return false;
}

db::SaveResult TFCadLeitores1::writeRecord()
{
    return m_registration.save();
}

// The list is refreshed whenever a callback was set. A new reader leads to another blank record;
// an existing one closes the screen.
void TFCadLeitores1::afterSave()
{
    if (m_refreshList)
        m_refreshList();
    if (m_novo)
        openNew();
    else
        accept();
}

} // namespace livrana::registers
