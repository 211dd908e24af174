/*
 * Builds the loan lists: the setup of the register, return and renewal lists, their query
 * description over the P_RELLOCACOES view, and the loan numbers each lists for the chosen period,
 * filters, search and order. Most listings run one statement over BIBL_LOCACOES alone, with
 * loanColumn rewriting each view column as an expression over the loan table. A search text or the
 * title order goes through listedWithBooks instead, which reads the loans, takes titles and bar
 * codes from books kept in memory, and filters and sorts there. The grid's columns and a colouring
 * rule keyed by column title complete the list.
 */
#include "LoanRegister.h"

#include "db/Transaction.h"
#include "db/lists/KeptRows.h"
#include "db/lists/TextMatch.h"

#include <QColor>

#include <functional>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

// The return and renewal lists share the same flag values and differ only in form name, caption
// and button text. The register list breaks out of the switch to the setup at the end, which also
// serves any value the switch does not list.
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

// Goes back 365 days and then to day 1 of that month, so the period starts at the beginning of a
// month and ends today.
LoanPeriod defaultLoanPeriod(const QDate &today)
{
    const QDate yearBack = today.addDays(-365);
    return {QDate(yearBack.year(), yearBack.month(), 1), today};
}

// The order of searchColumns matters: loanSearchedColumns maps it one to one, and listedWithBooks
// builds its searched text in the same order.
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
    query.textColumns = {u"NOME"_s, u"NOME_LIVRO"_s};
    // Each order ends with SEQUENCIA, so loans with the same name or date still come in a fixed
    // order.
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Sequencia"_s, {u"SEQUENCIA"_s}}, {u"Nome Leitor"_s, {u"NOME"_s, u"SEQUENCIA"_s}},
            {u"Nome do Livro"_s, {u"NOME_LIVRO"_s, u"SEQUENCIA"_s}},
            {u"Data Emprést."_s, {u"DATA"_s, u"NOME"_s, u"SEQUENCIA"_s}}},
        0};
    return query;
}

// The list kind is ignored here: effectiveChoices forces open loans for the return and renewal
// lists when the statement is built.
LoanChoices initialLoanChoices(LoanList, const QDate &today)
{
    return {lists::initialChoices(loanListQuery()), defaultLoanPeriod(today)};
}

namespace {

// The list's choices with "Devolv." on open loans for the return and renewal
// lists.
lists::ListChoices effectiveChoices(
    LoanList list, const lists::ListQueryDescription &query, const lists::ListChoices &choices)
{
    lists::ListChoices chosen = choices;
    if (list != LoanList::Register) {
        // Pads the chosen filters with their initial entries until the index kReturnedFilter
        // exists. For example, an empty list gains one entry for each index up to kReturnedFilter
        // before it is overwritten.
        while (chosen.filters.size() <= kReturnedFilter)
            chosen.filters << query.filters.at(chosen.filters.size()).initial;
        chosen.filters[kReturnedFilter] = kOpenLoansEntry;
    }
    return chosen;
}

// The columns of P_RELLOCACOES the keys statement tests or sorts by, over
// the loan table alone: a borrower's or book's row is read only for the
// loans the period and filters let through, and only where the search or the
// order needs it (the view joins them to every loan it reads). Each gives
// the value the view gives.
QString loanColumn(const QString &column)
{
    // An empty loan name counts as missing, as does a null one. The name then comes from the
    // reader or the employee that TIPO_AF selects, and otherwise becomes an empty string. It is
    // cut to 50 characters.
    if (column == u"NOME"_s)
        return u"cast(substring(coalesce(nullif(L.NOME, ''),"
               u" (select A.NOME from ALUNO A where L.TIPO_AF = 'L' and A.COD_ALUNO = L.COD_ALUNO),"
               u" (select F.NOME from FUNCIONARIOS F"
               u"   where L.TIPO_AF = 'F' and F.MATRICULA = L.COD_FUNCIONARIO),"
               u" '') from 1 for 50) as varchar(50))"_s;
    // The view's NOME_LIVRO is the book's NOME, and COD_BARRAS keeps its name.
    if (column == u"NOME_LIVRO"_s || column == u"COD_BARRAS"_s)
        return u"(select B.%1 from BIBL_LIVROS B where B.COD_LIVRO = L.COD_LIVRO)"_s.arg(
            column == u"NOME_LIVRO"_s ? u"NOME"_s : column);
    // A returned loan is late when it came back after its due date. A loan not returned (a null
    // DEVOLVIDO counts as not returned) is late when its due date is before today. For example, an
    // open loan due yesterday gives 'Atrasado', and one returned on its due date gives ''.
    if (column == u"ATRASO"_s)
        return u"(case when L.DEVOLVIDO = 'S' and L.DT_RETORNO > L.DT_DEVOLUCAO then 'Atrasado'"
               u" when coalesce(L.DEVOLVIDO, 'N') <> 'S' and L.DT_DEVOLUCAO < current_date"
               u" then 'Atrasado' else '' end)"_s;
    // Every other column is read straight from the loan row.
    return u"L."_s + column;
}

struct Conditions
{
    QStringList text;
    db::Binds binds;
};

// The searched columns of a loan over the loan table: its borrower, number,
// title, remark, bar code and lateness.
QStringList loanSearchedColumns()
{
    QStringList columns;
    for (const QString &column : loanListQuery().searchColumns)
        columns << loanColumn(column);
    return columns;
}

// The period condition always comes first, then one equality for each chosen filter, bound under
// the filter's own name. A search text is bound as a contains pattern: "ana" becomes '%ana%' under
// PESQUISA. `column` maps a view column to its SQL expression, and `searched` is the list of
// expressions the search tests.
Conditions conditionsOf(const lists::ListQueryDescription &query, const lists::ListChoices &chosen,
    const LoanPeriod &period, const std::function<QString(const QString &)> &column,
    const QStringList &searched)
{
    Conditions conditions;
    conditions.text << u"%1 between :GDTI and :GDTF"_s.arg(column(u"DATA"_s));
    conditions.binds = {{u"GDTI"_s, period.from}, {u"GDTF"_s, period.to}};
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, chosen)) {
        conditions.text << u"%1 = :%2"_s.arg(column(condition.column), condition.name);
        conditions.binds.push_back({condition.name, condition.value});
    }
    if (!chosen.searchText.isEmpty()) {
        conditions.text << lists::searchCondition(searched, u"PESQUISA"_s);
        conditions.binds.push_back({u"PESQUISA"_s, u"%"_s + chosen.searchText + u"%"_s});
    }
    return conditions;
}

} // namespace

namespace {

// The chosen order over the loan table.
QString orderClause(const lists::ListQueryDescription &query, const lists::ListChoices &chosen)
{
    // Text columns are wrapped by lists::collated, so names and titles sort by collation rather
    // than raw bytes.
    QStringList order;
    for (const QString &column : query.order.entries.at(lists::chosenOrder(query, chosen)).columns)
        order << (query.textColumns.contains(column) ? lists::collated(loanColumn(column))
                                                     : loanColumn(column));
    // Sorting the loans let through costs less than walking the primary key
    // over the whole table for them.
    if (order.first() == u"L.SEQUENCIA"_s)
        order.first() += u" + 0"_s;
    return order.join(u", "_s);
}

// True only for the "Nome do Livro" entry, the only order that starts with the book's title.
bool ordersByTitle(const lists::ListQueryDescription &query, const lists::ListChoices &chosen)
{
    return query.order.entries.at(lists::chosenOrder(query, chosen)).columns.first()
        == u"NOME_LIVRO"_s;
}

} // namespace

// The result is a list of loan numbers only. The conditions and binds are the same as those of
// loanListStatement, but built over loan-table expressions.
LoanKeysStatement loanKeysStatement(LoanList list, const LoanChoices &choices)
{
    const lists::ListQueryDescription query = loanListQuery();
    const lists::ListChoices chosen = effectiveChoices(list, query, choices.list);
    const Conditions conditions
        = conditionsOf(query, chosen, choices.period, loanColumn, loanSearchedColumns());
    return {u"select L.SEQUENCIA from BIBL_LOCACOES L where "_s + conditions.text.join(u" and "_s)
            + u" order by "_s + orderClause(query, chosen),
        conditions.binds};
}

// Reads whole view rows, testing and sorting the view's columns by name. The order comes from
// lists::orderClause instead of the local orderClause.
LoanKeysStatement loanListStatement(LoanList list, const LoanChoices &choices)
{
    const lists::ListQueryDescription query = loanListQuery();
    const lists::ListChoices chosen = effectiveChoices(list, query, choices.list);
    const auto viewColumn = [](const QString &column) { return column; };
    const Conditions conditions
        = conditionsOf(query, chosen, choices.period, viewColumn, query.searchColumns);
    return {u"select * from P_RELLOCACOES where "_s + conditions.text.join(u" and "_s)
            + u" order by "_s
            + lists::orderClause(
                query, query.order.entries.at(lists::chosenOrder(query, chosen)).columns),
        conditions.binds};
}

namespace {

// The book's columns kept for the loan lists.
constexpr std::size_t kTitle = 0;
constexpr std::size_t kBarCode = 1;

// A loan let through by the period and the filters, before the search and
// the title order, which look at its book.
struct LoanRow
{
    // With a null COD_LIVRO, bookNull stays true and book holds 0, so no book is looked up for the
    // row.
    qint64 key = 0;
    qint64 book = 0;
    bool bookNull = true;
    // The first two searched columns, the borrower's name and the loan number, joined by a column
    // separator.
    std::string foldedBefore; // borrower and number
    std::string foldedRemark;
    std::string foldedLateness;
};

// The listing that needs the books' titles or bar codes: the loan table
// gives the loans the period and filters let through (in the chosen order,
// unless it is the title's), the books come from those kept in memory, and
// the search text and the title order are applied here, as the keys
// statement would apply them.
std::vector<qint64> listedWithBooks(const QSqlDatabase &db,
    const lists::ListQueryDescription &query, lists::ListChoices chosen, const LoanPeriod &period)
{
    // The search text is taken out of the choices, so conditionsOf adds no PESQUISA condition; the
    // search is applied after the books are read. The empty searched list is therefore never used.
    const QString searchText = chosen.searchText;
    chosen.searchText.clear();
    const bool byTitle = ordersByTitle(query, chosen);
    const bool searching = !searchText.isEmpty();
    const Conditions conditions = conditionsOf(query, chosen, period, loanColumn, {});
    QString sql = u"select L.SEQUENCIA, L.COD_LIVRO"_s;
    // Only the columns the loan table can give are read for the search; the title and bar code
    // come from the kept books.
    if (searching)
        sql += u", %1, L.OBSERVACAO, %2"_s.arg(loanColumn(u"NOME"_s), loanColumn(u"ATRASO"_s));
    sql += u" from BIBL_LOCACOES L where "_s + conditions.text.join(u" and "_s);
    // The loan order is the number's: the loans let through are sorted here,
    // after the search has left only those it finds.
    const bool byNumber = query.order.entries.at(lists::chosenOrder(query, chosen)).columns.first()
        == u"SEQUENCIA"_s;
    // The database sorts only for orders that start with neither the number nor the title. Both of
    // those are sorted below, after the search.
    if (!byTitle && !byNumber)
        sql += u" order by "_s + orderClause(query, chosen);

    std::vector<LoanRow> rows;
    std::vector<qint64> codes;
    // kTitle and kBarCode index this column list, so reordering it means changing those constants
    // as well.
    const std::shared_ptr<lists::KeptRows> books = lists::KeptRows::shared(
        db, u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, {u"NOME"_s, u"COD_BARRAS"_s});
    {
        // The loans are read and the transaction committed before the books are prepared.
        db::Transaction transaction(db);
        QSqlQuery loans = db::run(db, sql, conditions.binds);
        while (loans.next()) {
            LoanRow row;
            row.key = loans.value(0).toLongLong();
            const QVariant book = loans.value(1);
            row.bookNull = book.isNull();
            row.book = book.toLongLong();
            // Only non-null book codes are collected for prepare.
            if (!row.bookNull)
                codes.push_back(row.book);
            if (searching) {
                lists::appendFolded(row.foldedBefore, loans.value(2).toString());
                row.foldedBefore += lists::kColumnSeparator;
                row.foldedBefore += std::to_string(row.key);
                lists::appendFolded(row.foldedRemark, loans.value(3).toString());
                lists::appendFolded(row.foldedLateness, loans.value(4).toString());
            }
            rows.push_back(std::move(row));
        }
        loans.finish();
        transaction.commit();
    }
    // find is only called after prepare has been given every book code the rows hold.
    books->prepare(db, std::move(codes));
    const auto bookOf
        = [&books](const LoanRow &row) { return row.bookNull ? nullptr : books->find(row.book); };

    if (searching) {
        const lists::ContainsPattern pattern(searchText);
        std::string text;
        // Rebuilds each row's text in the order of the search columns. A loan without a book still
        // gets its separators, so the remark, bar code and lateness keep their positions. Rows the
        // pattern does not match are removed.
        std::erase_if(rows, [&](const LoanRow &row) {
            // Borrower, number, title, remark, bar code and lateness, each a
            // column of its own.
            const lists::KeptRows::Row *book = bookOf(row);
            text = row.foldedBefore;
            text += lists::kColumnSeparator;
            if (book)
                text += (*book)[kTitle].folded;
            text += lists::kColumnSeparator;
            text += row.foldedRemark;
            text += lists::kColumnSeparator;
            if (book)
                text += (*book)[kBarCode].folded;
            text += lists::kColumnSeparator;
            text += row.foldedLateness;
            return !pattern.matches(text);
        });
    }
    // Loan numbers are keys, so they do not repeat and this order is complete.
    if (byNumber)
        std::sort(rows.begin(), rows.end(),
            [](const LoanRow &a, const LoanRow &b) { return a.key < b.key; });
    if (byTitle) {
        // As the database orders the titles: nulls (no book, or none given)
        // first, texts in Portuguese order, then the loan number.
        std::sort(rows.begin(), rows.end(), [&bookOf](const LoanRow &a, const LoanRow &b) {
            const lists::KeptRows::Row *x = bookOf(a);
            const lists::KeptRows::Row *y = bookOf(b);
            const bool xNull = !x || (*x)[kTitle].null;
            const bool yNull = !y || (*y)[kTitle].null;
            // Null titles sort first: when a has no title and b has one, a comes before b. Two
            // titles that compare equal, or two nulls, fall back to the loan number.
            if (xNull != yNull)
                return xNull;
            if (!xNull) {
                const int c = (*x)[kTitle].sortKey.compare((*y)[kTitle].sortKey);
                if (c != 0)
                    return c < 0;
            }
            return a.key < b.key;
        });
    }
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const LoanRow &row : rows)
        keys.push_back(row.key);
    return keys;
}

} // namespace

// A search text or the title order needs the books, so it goes through listedWithBooks. Every
// other listing is a single keys statement read in one transaction.
std::vector<qint64> listedLoans(const QSqlDatabase &db, LoanList list, const LoanChoices &choices)
{
    const lists::ListQueryDescription description = loanListQuery();
    const lists::ListChoices chosen = effectiveChoices(list, description, choices.list);
    if (!chosen.searchText.isEmpty() || ordersByTitle(description, chosen))
        return listedWithBooks(db, description, chosen, choices.period);
    const LoanKeysStatement statement = loanKeysStatement(list, choices);
    std::vector<qint64> keys;
    db::Transaction transaction(db);
    QSqlQuery loans = db::run(db, statement.sql, statement.binds);
    while (loans.next())
        keys.push_back(loans.value(0).toLongLong());
    loans.finish();
    transaction.commit();
    return keys;
}

// The order here is the grid's order. Entries marked false are kept for their data but left out of
// the grid by loanGridColumns.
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

// Keeps only the shown columns, in the order of loanColumns.
QList<lists::GridColumn> loanGridColumns()
{
    QList<lists::GridColumn> shown;
    for (const LoanColumn &column : loanColumns()) {
        if (column.shown)
            shown << column.grid;
    }
    return shown;
}

// Rules are chosen by column title but read the row's fields, so the "Data" and "Dev" cells are
// coloured by DEVOLVIDO. A column index without a rule gets none through rules.value.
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
        // "S" gives blue and white and "N" gives blue and yellow; any other value leaves the
        // default colours.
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
            // A null or invalid due date leaves the cell uncoloured. Otherwise a loan due before
            // today is yellow: one due yesterday is yellow, one due today is white.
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
