#include "LoanRegister.h"

#include "db/Transaction.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

LoanListSetup loanListSetup(LoanList list)
{
    switch (list) {
    case LoanList::Returns:
        return {u"FCadDevol"_s, u"Devolução de Empréstimos (Locações)"_s, u"&Devolver"_s, true,
            false, false};
    case LoanList::Renewals:
        return {u"FCadRenov"_s, u"Renovação de Empréstimos (Locações)"_s, u"&Renovar"_s, true,
            false, false};
    case LoanList::Register:
        break;
    }
    return {
        u"FCadEmprest"_s, u"Consulta de Empréstimos (Locações)"_s, u"&Novo"_s, false, true, true};
}

LoanPeriod defaultLoanPeriod(const QDate &today)
{
    const QDate yearBack = today.addDays(-365);
    return {QDate(yearBack.year(), yearBack.month(), 1), today};
}

lists::ListQueryDescription loanListQuery()
{
    lists::ListQueryDescription query;
    query.table = u"P_RELLOCACOES"_s;
    query.key = u"SEQUENCIA"_s;
    query.searchColumns = {
        u"NOME"_s, u"SEQUENCIA"_s, u"NOME_LIVRO"_s, u"OBSERVACAO"_s, u"COD_BARRAS"_s, u"ATRASO"_s};
    query.filters = {
        {u"GDev"_s, u"Devolv."_s, u"DEVOLVIDO"_s, lists::Comparison::Equals,
            {{u"Todos"_s}, {u"Sim"_s, u"S"_s}, {u"Não"_s, u"N"_s}}, kOpenLoansEntry},
        {u"GTip"_s, u"Tipo"_s, u"TIPO_AF"_s, lists::Comparison::Equals,
            {{u"Todos"_s}, {u"Leitores"_s, u"L"_s}, {u"Funcionários"_s, u"F"_s}}, 0},
    };
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Sequencia"_s, {u"SEQUENCIA"_s}}, {u"Nome Leitor"_s, {u"NOME"_s, u"SEQUENCIA"_s}},
            {u"Nome do Livro"_s, {u"NOME_LIVRO"_s, u"SEQUENCIA"_s}},
            {u"Data Emprést."_s, {u"DATA"_s, u"NOME"_s, u"SEQUENCIA"_s}}},
        0};
    return query;
}

LoanChoices initialLoanChoices(LoanList, const QDate &today)
{
    return {lists::initialChoices(loanListQuery()), defaultLoanPeriod(today)};
}

LoanKeysStatement loanKeysStatement(LoanList list, const LoanChoices &choices)
{
    const lists::ListQueryDescription query = loanListQuery();
    lists::ListChoices chosen = choices.list;
    if (list != LoanList::Register) {
        while (chosen.filters.size() <= kReturnedFilter)
            chosen.filters << query.filters.at(chosen.filters.size()).initial;
        chosen.filters[kReturnedFilter] = kOpenLoansEntry;
    }

    LoanKeysStatement statement;
    QStringList conditions {u"DATA between :GDTI and :GDTF"_s};
    statement.binds = {{u"GDTI"_s, choices.period.from}, {u"GDTF"_s, choices.period.to}};
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, chosen)) {
        conditions << u"%1 = :%2"_s.arg(condition.column, condition.name);
        statement.binds.push_back({condition.name, condition.value});
    }
    if (!chosen.searchText.isEmpty()) {
        QStringList parts;
        for (const QString &column : query.searchColumns)
            parts << u"coalesce(cast(%1 as varchar(255)), '')"_s.arg(column);
        conditions << u"(upper("_s + parts.join(u"||"_s) + u") like upper(:PESQUISA))"_s;
        statement.binds.push_back({u"PESQUISA"_s, u"%"_s + chosen.searchText + u"%"_s});
    }
    const QStringList order = query.order.entries.at(lists::chosenOrder(query, chosen)).columns;
    statement.sql = u"select SEQUENCIA from P_RELLOCACOES where "_s + conditions.join(u" and "_s)
        + u" order by "_s + order.join(u',');
    return statement;
}

std::vector<qint64> listedLoans(const QSqlDatabase &db, LoanList list, const LoanChoices &choices)
{
    const LoanKeysStatement statement = loanKeysStatement(list, choices);
    std::vector<qint64> keys;
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, statement.sql, statement.binds);
    while (query.next())
        keys.push_back(query.value(0).toLongLong());
    query.finish();
    transaction.commit();
    return keys;
}

QList<LoanColumn> loanColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centred = Qt::AlignCenter;
    return {
        {{u"Sequen"_s, u"SEQUENCIA"_s, QString(), right, 7}},
        {{u"Data"_s, u"DATA"_s, u"date"_s, right, 10}},
        {{u"Dev"_s, u"DEVOLVIDO"_s, QString(), centred, 3}},
        {{u"Usuário"_s, u"USUARIO"_s, u"00000"_s, right, 5}, false},
        {{u"Tp"_s, u"TIPO_AF"_s, QString(), centred, 2}, false},
        {{u"Tipo"_s, u"TIPDES"_s, QString(), left, 8}},
        {{u"Funcion"_s, u"COD_FUNCIONARIO"_s, u"00000"_s, right, 6}},
        {{u"Código"_s, u"COD_ALUNO"_s, u"00000000"_s, right, 8}},
        {{u"Nome do Leitor"_s, u"NOME"_s, QString(), left, 30}},
        {{u"Cód.Livro"_s, u"COD_LIVRO"_s, QString(), right, 7}},
        {{u"Ex"_s, u"COD_EXEMPLAR"_s, u"00"_s, right, 3}},
        {{u"Título do Livro"_s, u"NOME_LIVRO"_s, QString(), left, 30}},
        {{u"Dt.Retirada"_s, u"DT_RETIRADA"_s, u"date"_s, right, 10}},
        {{u"Q.Renov"_s, u"QTD_RENOV"_s, u"###0"_s, right, 5}},
        {{u"Dt.Devolução"_s, u"DT_DEVOLUCAO"_s, u"date"_s, right, 10}},
        {{QString(), u"TIPO"_s, QString(), left, 1}, false},
        {{u"Dias"_s, u"DIASDEVOL"_s, QString(), right, 4}},
        {{u"Atraso"_s, u"ATRASO"_s, QString(), left, 8}},
        {{u"Dt.Retorno"_s, u"DT_RETORNO"_s, u"date"_s, right, 10}},
        {{u"Observação"_s, u"OBSERVACAO"_s, QString(), left, 40}},
        {{QString(), u"COD_BARRAS"_s, QString(), left, 13}, false},
        {{QString(), u"SERIE"_s, QString(), left, 3}, false},
    };
}

QList<lists::GridColumn> loanGridColumns()
{
    QList<lists::GridColumn> shown;
    for (const LoanColumn &column : loanColumns()) {
        if (column.shown)
            shown << column.grid;
    }
    return shown;
}

lists::ColourRule loanColours(const QList<lists::GridColumn> &columns, const QDate &today)
{
    enum class Rule { None, Returned, Borrower, Due };
    QList<Rule> rules;
    for (const lists::GridColumn &column : columns) {
        const QString &title = column.title;
        if (title == u"Data"_s || title == u"Dev"_s)
            rules << Rule::Returned;
        else if (title == u"Tipo"_s)
            rules << Rule::Borrower;
        else if (title == u"Dt.Devolução"_s || title == u"Dias"_s || title == u"Atraso"_s)
            rules << Rule::Due;
        else
            rules << Rule::None;
    }
    return [rules, today](const QSqlRecord &row, int column) -> std::optional<lists::CellColours> {
        const QColor blue(0, 0, 255);
        const QColor white(Qt::white);
        const QColor yellow(255, 255, 0);
        switch (rules.value(column, Rule::None)) {
        case Rule::Returned: {
            const QString returned = row.value(u"DEVOLVIDO"_s).toString();
            if (returned == u"S"_s)
                return lists::CellColours {blue, white};
            if (returned == u"N"_s)
                return lists::CellColours {blue, yellow};
            return std::nullopt;
        }
        case Rule::Borrower: {
            const QString kind = row.value(u"TIPO_AF"_s).toString();
            if (kind == u"L"_s)
                return lists::CellColours {blue, white};
            if (kind == u"F"_s)
                return lists::CellColours {QColor(0, 128, 0), white};
            return std::nullopt;
        }
        case Rule::Due: {
            const QVariant due = row.value(u"DT_DEVOLUCAO"_s);
            if (due.isNull() || !due.toDate().isValid())
                return std::nullopt;
            return lists::CellColours {blue, due.toDate() < today ? yellow : white};
        }
        case Rule::None:
            break;
        }
        return std::nullopt;
    };
}

} // namespace livrana::circulation
