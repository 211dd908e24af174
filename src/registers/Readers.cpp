/*
 * Describes the readers' register to the shared list, grid, colouring and deletion code. It also
 * supplies the defaults and the checks that the reader's edit screen and ReaderRegistration use.
 * Each function builds its value anew on every call.
 */
#include "Readers.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

lists::ListQueryDescription readersQuery()
{
    lists::ListQueryDescription query;
    query.table = u"ALUNO"_s;
    query.key = u"COD_ALUNO"_s;
    // Rows whose code is 0 or below are left out of the list and its searches.
    query.condition = u"COD_ALUNO>0"_s;
    query.counted = true;
    query.inMemory = true;
    query.searchColumns
        = {u"Nome"_s, u"COD_ALUNO"_s, u"CIDADE"_s, u"RA"_s, u"UF"_s, u"CPF"_s, u"E_Mail"_s};
    query.filters = {
        lists::activeFilter(),
        {u"GSex"_s, u"Sexo"_s, u"SEXO"_s, lists::Comparison::Equals,
            {{u"Todos"_s}, {u"Masculino"_s, u"M"_s}, {u"Feminino"_s, u"F"_s}}, 0},
    };
    query.textColumns = {u"NOME"_s};
    // Ordering by name adds COD_ALUNO after NOME, so readers who share a name keep a fixed order.
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Matrícula"_s, {u"COD_ALUNO"_s}}, {u"Nome"_s, {u"NOME"_s, u"COD_ALUNO"_s}}}, 1};
    return query;
}

QList<lists::GridColumn> readersColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centred = Qt::AlignCenter;
    return {
        {u"Código"_s, u"COD_ALUNO"_s, u"000000"_s, right, 7},
        {u"At"_s, u"ATIVO"_s, QString(), centred, 2},
        {u"Sx"_s, u"SEXO"_s, QString(), centred, 2},
        {u"Nome do Leitor"_s, u"NOME"_s, QString(), left, 34},
        {u"R.A."_s, u"RA"_s, QString(), left, 12},
        {u"GRAU"_s, u"GRAU"_s, QString(), left, 5},
        {u"SERIE"_s, u"SERIE"_s, QString(), left, 5},
        {u"Cham"_s, u"NUM_CHAMADA"_s, QString(), left, 5},
        {u"Celular"_s, u"CELULAR"_s, QString(), left, 15},
        {u"Fone"_s, u"FONE_RESIDENCIAL"_s, QString(), left, 15},
        {u"Cidade"_s, u"CIDADE"_s, QString(), left, 14},
        {u"UF"_s, u"UF"_s, QString(), left, 3},
        {u"E-Mail"_s, u"E_MAIL"_s, QString(), left, 30},
    };
}

lists::ColourRule readersColours()
{
    return lists::activeRowColours(4);
}

lists::DeleteRule readersDeletion()
{
    // The first statement finds any single loan row of the reader; the last deletes the reader by
    // the same :KEY bind.
    return {u"Select first 1 * from BIBL_LOCACOES where COD_ALUNO=:KEY"_s,
        u"Este Leitor tem locações feitas por ele..."_s, u"Exclui este Leitor?"_s,
        u"Delete from ALUNO where COD_ALUNO=:KEY"_s};
}

QList<std::pair<QString, QVariant>> newReaderDefaults(const QDate &today)
{
    return {
        {u"ATIVO"_s, u"S"_s}, {u"SEXO"_s, u"M"_s}, {u"UF"_s, u"SP"_s}, {u"DT_CADASTRO"_s, today}};
}

bool nameInformed(const QString &name)
{
    // Blanks at the ends do not count: "  Ana Lu  " trims to 6 characters and is refused.
    return name.trimmed().size() >= kShortestName;
}

bool codeInformed(const QVariant &code)
{
    bool ok = false;
    const qlonglong value = code.toLongLong(&ok);
    // A null, non-numeric, zero or negative code is not informed; the text "12" converts and
    // counts.
    return !code.isNull() && ok && value > 0;
}

} // namespace livrana::registers
