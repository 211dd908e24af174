#pragma once

#include "db/Problem.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace livrana::registers {

// The institution that runs the library: the one row of EMPRESAS.
inline constexpr int kInstitutionCode = 1;

// The sample institution delivered with the database. The institution check
// knows it by its CNPJ, the registration screen by its trade name.
inline constexpr auto kSampleInstitutionCnpj = u"11222333000181";
inline constexpr auto kSampleInstitutionFantasia = u"Biblioteca Zelora";
// The operator for whom the sample row is kept without asking.
inline constexpr auto kSampleKeeperOperator = u"Zelora";
// A file of this name in one of the configuration folders marks an
// installation where the registration screen keeps the sample row.
inline constexpr auto kSampleMarkerFile = u"Bancos.INI";
inline constexpr auto kDefaultUf = u"SP";

inline constexpr auto kFirstAccessQuestion
    = u"É seu primeiro acesso, seja bem vindo!!!\nFaça o seu cadastro da empresa inicialmente.";
inline constexpr auto kFirstAccessTitle = u"ATENÇÃO";
inline constexpr auto kSavedMessage = u"Gravado com sucesso!!!";

struct Institution
{
    int COD_EMPRESA = kInstitutionCode;
    QString RAZAO_SOCIAL;
    QString FANTASIA;
    QString ENDERECO;
    QString BAIRRO;
    QString CIDADE;
    QString UF;
    QString CEP;
    QString FONE_1;
    QString FONE_2;
    QString CELULAR;
    QString FAX;
    QString CPF;
    QString CNPJ;
    QString INS_ESTADUAL;
    QString E_MAIL;
    // Whether the stored CPF / CNPJ are null (the other texts are read as the
    // empty text when null, and are always written as text).
    bool cpfIsNull = false;
    bool cnpjIsNull = false;
    // Picture bytes; empty when none is stored (written as null).
    QByteArray IMGFUNDO;
    QByteArray IMGLOGO;
};

// A new registration: code 1, UF "SP", every other text empty.
Institution blankInstitution();

// The registration screen's clearing of the sample row: the fourteen texts
// other than UF become empty and UF becomes "SP"; the pictures stay.
void clearForRegistration(Institution &row);

// Whether the registration screen clears the row it opens: the sample trade
// name, in an installation without the marker file.
bool registrationClearsSample(const Institution &row, bool markerPresent);

// Whether the marker file lies in one of the folders (the configuration
// folders of this installation).
bool sampleMarkerPresent(const QStringList &folders);

// The row with COD_EMPRESA 1, or nullopt; throws db::DbError.
std::optional<Institution> loadInstitution(const QSqlDatabase &db);

// Writes every column of the row (inserting it when missing) in one
// transaction; throws db::DbError with the server's message. The registration
// screen saves through InstitutionRegistration, which refuses a row changed
// elsewhere meanwhile.
void saveInstitution(const QSqlDatabase &db, const Institution &row);

// The fields that are checked when the operator leaves them.
enum class InstitutionField {
    RazaoSocial,
    Fantasia,
    Endereco,
    Bairro,
    Cidade,
    Uf,
    Cep,
    Cpf,
    Cnpj,
    EMail
};

// What leaving a field with `text` shows, in order; empty when it passes.
Problems exitCheck(InstitutionField field, const QString &text);

// The trade name after the legal name passed its exit check: the first 20
// characters of the legal name when the trade name is empty, else unchanged.
QString fantasiaAfterRazaoSocial(const QString &razaoSocial, const QString &fantasia);

// The first failing check of "&Confirma", or the empty text when all pass.
QString confirmationFailure(const Institution &row);

// The question asked before the institution check while the sample row is
// still there (never to the sample's keeper): Yes clears it. Throws DbError.
std::optional<Question> sampleRowQuestion(const QSqlDatabase &db, const QString &operatorName);

// The institution check run before the screens that need a registered
// institution: complete when the row exists and passes every check, otherwise
// the first failing check (none when there is no row at all). Clears the
// sample row when asked to and stores empty text for a null CPF or CNPJ.
// Throws DbError.
struct InstitutionCheck
{
    bool complete = false;
    std::optional<Problem> problem;
};
InstitutionCheck checkInstitution(const QSqlDatabase &db, bool clearSample);

} // namespace livrana::registers
