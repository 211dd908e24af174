/*
 * Holds the rules for the single EMPRESAS row: building a blank or cleared registration, loading
 * and saving it, and checking fields on exit and on confirmation. It also recognises and clears
 * the delivered sample row. The confirmation and checkInstitution share the name, place and
 * contact checks through two helpers. They differ on the document rule: checkInstitution only
 * requires CPF or CNPJ to be non-empty. checkInstitution may write twice, clearing the sample and
 * replacing null documents, each in its own transaction, before it judges the row.
 */
#include "Institution.h"

#include "DocumentValidators.h"
#include "InstitutionRegistration.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {
// Turns the header's UTF-16 constants into QString for comparisons and messages.
QString text(const char16_t *literal)
{
    return QString::fromUtf16(literal);
}

// Checks 1 to 6, shared by "&Confirma" and the institution check.
QString namesAndPlaceFailure(const Institution &row)
{
    // Lengths are counted in characters, so a legal name such as "Rua A" (5 characters) fails.
    if (row.RAZAO_SOCIAL.size() <= 6)
        return u"RAZAO_SOCIAL não informada !!!"_s;
    if (row.FANTASIA.size() <= 6)
        return u"Nome Fantasia não informada !!!"_s;
    if (row.ENDERECO.size() <= 6)
        return u"Endereço não informado !!!"_s;
    if (row.BAIRRO.size() <= 1)
        return u"Bairro não informado !!!"_s;
    if (row.CIDADE.size() <= 2)
        return u"Cidade não informada !!!"_s;
    // UF must be exactly two characters.
    if (row.UF.size() != 2)
        return u"UF não informada !!!"_s;
    return {};
}

// The last three checks, shared likewise.
QString contactFailure(const Institution &row)
{
    if (row.E_MAIL.size() <= 10)
        return u"E_MAIL não informado !!!"_s;
    if (row.CELULAR.size() <= 10)
        return u"CELULAR não informado !!!"_s;
    if (row.CEP.size() <= 7)
        return u"CEP não informado !!!"_s;
    return {};
}

const QString kMissingDocument = u"CPF ou CNPJ não informado !!!"_s;
} // namespace

Institution blankInstitution()
{
    Institution row;
    row.UF = text(kDefaultUf);
    // UF is set before the loop and left out of it. The fourteen texts become non-null empty
    // strings.
    for (QString *column : {&row.RAZAO_SOCIAL, &row.FANTASIA, &row.ENDERECO, &row.BAIRRO,
             &row.CIDADE, &row.CEP, &row.FONE_1, &row.FONE_2, &row.FAX, &row.CELULAR, &row.CPF,
             &row.CNPJ, &row.INS_ESTADUAL, &row.E_MAIL})
        *column = u""_s;
    return row;
}

void clearForRegistration(Institution &row)
{
    // Only the code and the two pictures survive the clearing.
    Institution blank = blankInstitution();
    blank.COD_EMPRESA = row.COD_EMPRESA;
    blank.IMGFUNDO = row.IMGFUNDO;
    blank.IMGLOGO = row.IMGLOGO;
    row = blank;
}

bool registrationClearsSample(const Institution &row, bool markerPresent)
{
    return !markerPresent && row.FANTASIA == text(kSampleInstitutionFantasia);
}

bool sampleMarkerPresent(const QStringList &folders)
{
    for (const QString &folder : folders) {
        // An empty entry is skipped because QDir("") would mean the current directory.
        if (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(text(kSampleMarkerFile))))
            return true;
    }
    return false;
}

std::optional<Institution> loadInstitution(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, u"select * from EMPRESAS\nwhere COD_EMPRESA = :COD_EMPRESA"_s,
        {{u"COD_EMPRESA"_s, kInstitutionCode}});
    std::optional<Institution> found;
    if (query.next())
        found = InstitutionRegistration::fromRecord(query.record());
    // Releases the result set before the commit.
    query.finish();
    transaction.commit();
    return found;
}

void saveInstitution(const QSqlDatabase &db, const Institution &row)
{
    db::Transaction transaction(db);
    db::RecordWriter record = InstitutionRegistration::newRecord(db);
    // With no stored row, the record is prepared as new so the save inserts it.
    if (!record.load(row.COD_EMPRESA))
        record.prepareNew();
    InstitutionRegistration::toRecord(row, record);
    const db::SaveResult result = record.save();
    // A refused save becomes a DbError with the problem's text, so the commit below is never
    // reached.
    if (!result.saved())
        throw db::DbError(result.problem->text);
    transaction.commit();
}

Problems exitCheck(InstitutionField field, const QString &value)
{
    const auto failsWith
        = [](const QString &message) { return Problems {Problem::error(message)}; };
    const qsizetype length = value.size();
    switch (field) {
    case InstitutionField::RazaoSocial:
        return length > 6 ? Problems() : failsWith(u"Razão Social e ou Nome não informada !!!"_s);
    case InstitutionField::Fantasia:
        return length > 6 ? Problems() : failsWith(u"Nome Fantasia ou Apelido não informado !!!"_s);
    case InstitutionField::Endereco:
        // Leaving the field accepts two characters. The confirmation still requires more than six.
        return length > 1 ? Problems() : failsWith(u"Endereço não informado !!!"_s);
    case InstitutionField::Bairro:
        return length > 1 ? Problems() : failsWith(u"BAIRRO não informado !!!"_s);
    case InstitutionField::Cidade:
        return length > 1 ? Problems() : failsWith(u"CIDADE não informada !!!"_s);
    case InstitutionField::Uf:
        return length == 2 ? Problems() : failsWith(u"UF não informado !!!"_s);
    case InstitutionField::Cep:
        // Exactly eight characters on exit, while the confirmation only needs more than seven.
        // "01310-100" (9) passes the confirmation but fails here.
        return length == 8 ? Problems() : failsWith(u"CEP não informado !!!"_s);
    case InstitutionField::EMail: {
        // A value longer than ten characters that contains both '@' and '.' passes.
        const bool valid = length > 10 && value.contains(u'@') && value.contains(u'.');
        return valid ? Problems() : failsWith(u"E_MAIL inválido !!!"_s);
    }
    case InstitutionField::Cpf: {
        // An empty field passes here; a bare mask passes through cpfFailure.
        const QString failure = value.isEmpty() ? QString() : cpfFailure(value);
        if (failure.isEmpty())
            return {};
        // Two problems in order: the validator's message under the validator caption, then an
        // information.
        return {{QString(), failure, Problem::Kind::Error, text(kValidatorCaption)},
            Problem::information(u"CPF inválido!!!"_s)};
    }
    case InstitutionField::Cnpj: {
        const QString failure = value.isEmpty() ? QString() : cnpjFailure(value);
        if (failure.isEmpty())
            return {};
        return {{QString(), failure, Problem::Kind::Error, text(kValidatorCaption)},
            Problem::information(u"C.N.P.J. inválido!!!"_s)};
    }
    }
    return {};
}

QString fantasiaAfterRazaoSocial(const QString &razaoSocial, const QString &fantasia)
{
    // A legal name of 25 characters with an empty trade name gives its first 20 characters. A
    // non-empty trade name is never replaced.
    if (razaoSocial.size() <= 6 || !fantasia.isEmpty())
        return fantasia;
    return razaoSocial.left(20);
}

QString confirmationFailure(const Institution &row)
{
    if (QString failure = namesAndPlaceFailure(row); !failure.isEmpty())
        return failure;
    // A CPF of at least 11 characters or a CNPJ of more than 10 is enough. An empty CPF with a
    // CNPJ of "12.345" fails.
    if (row.CPF.size() < 11 && row.CNPJ.size() <= 10)
        return kMissingDocument;
    return contactFailure(row);
}

std::optional<Question> sampleRowQuestion(const QSqlDatabase &db, const QString &operatorName)
{
    if (operatorName == text(kSampleKeeperOperator))
        return std::nullopt;
    const std::optional<Institution> found = loadInstitution(db);
    // Asked only while the stored row still carries the sample CNPJ.
    if (!found || found->CNPJ != text(kSampleInstitutionCnpj))
        return std::nullopt;
    return Question {text(kFirstAccessQuestion), text(kFirstAccessTitle), true};
}

InstitutionCheck checkInstitution(const QSqlDatabase &db, bool clearSample)
{
    std::optional<Institution> found = loadInstitution(db);
    if (!found)
        return {};
    Institution row = *found;

    if (clearSample && row.CNPJ == text(kSampleInstitutionCnpj)) {
        // Only the sample row is cleared: a registration another workstation
        // stored meanwhile stays as it is.
        db::Transaction transaction(db);
        // The CNPJ condition makes the update a no-op if another workstation already replaced the
        // sample. The reload inside the same transaction then sees whichever row is stored.
        db::run(db,
            u"update EMPRESAS set RAZAO_SOCIAL = '', FANTASIA = '', ENDERECO = '', BAIRRO = '', "
            u"CIDADE = '', UF = '', CEP = '', FONE_1 = '', FONE_2 = '', CELULAR = '', FAX = '', "
            u"CPF = '', CNPJ = '', INS_ESTADUAL = '', E_MAIL = '' "
            u"where COD_EMPRESA = :COD_EMPRESA and CNPJ = :CNPJ"_s,
            {{u"COD_EMPRESA"_s, kInstitutionCode}, {u"CNPJ"_s, text(kSampleInstitutionCnpj)}});
        found = loadInstitution(db);
        transaction.commit();
        if (!found)
            return {};
        row = *found;
    }

    QString failure = namesAndPlaceFailure(row);
    // Uses the values already read; a null was read as an empty string, so the emptiness check
    // below gives the same verdict without a reload.
    if (failure.isEmpty() && (row.cpfIsNull || row.cnpjIsNull)) {
        // A null CPF or CNPJ becomes the empty text; a number stored in the
        // other one is kept, and is enough for the check.
        db::Transaction transaction(db);
        db::run(db,
            u"update EMPRESAS set CPF = coalesce(CPF, ''), CNPJ = coalesce(CNPJ, '') "
            u"where COD_EMPRESA = :COD_EMPRESA"_s,
            {{u"COD_EMPRESA"_s, kInstitutionCode}});
        transaction.commit();
    }
    // Here any non-empty CPF or CNPJ counts, unlike the length rule of confirmationFailure.
    if (failure.isEmpty() && row.CPF.isEmpty() && row.CNPJ.isEmpty())
        failure = kMissingDocument;
    if (failure.isEmpty())
        failure = contactFailure(row);
    if (failure.isEmpty())
        return {true, std::nullopt};
    return {false, Problem::error(failure)};
}

} // namespace livrana::registers
