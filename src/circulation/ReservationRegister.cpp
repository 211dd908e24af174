#include "ReservationRegister.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/KeptRows.h"
#include "db/lists/TextMatch.h"

#include <QColor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

lists::ListQueryDescription reservationListQuery()
{
    lists::ListQueryDescription query;
    query.table = u"P_RELRESERVAS"_s;
    query.key = u"COD_RESERVA"_s;
    query.searchColumns = {u"NOME"_s, u"COD_RESERVA"_s, u"TITULO"_s, u"SIT_DES"_s};
    query.filters = {
        {u"GSit"_s, u"Situação"_s, u"SITUACAO"_s, lists::Comparison::Equals,
            {{u"Todos"_s}, {u"Aberta"_s, u"A"_s}, {u"Finalizada"_s, u"F"_s},
                {u"Cancelada"_s, u"C"_s}},
            kOpenReservationsEntry},
        {u"GTip"_s, u"Tipo"_s, u"TIPO_AF"_s, lists::Comparison::Equals,
            {{u"Todos"_s}, {u"Leitores"_s, u"L"_s}, {u"Funcionários"_s, u"F"_s}}, 0},
    };
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Reserva"_s, {u"COD_RESERVA"_s}},
            {u"Nome/Data"_s, {u"NOME"_s, u"DATA"_s, u"COD_RESERVA"_s}},
            {u"Titulo/Data"_s, {u"TITULO"_s, u"DATA"_s, u"COD_RESERVA"_s}},
            {u"Data/Titulo"_s, {u"DATA"_s, u"TITULO"_s, u"COD_RESERVA"_s}}},
        0};
    return query;
}

ReservationChoices initialReservationChoices(const QDate &today)
{
    return {lists::initialChoices(reservationListQuery()), defaultLoanPeriod(today)};
}

LoanKeysStatement reservationListStatement(const ReservationChoices &choices)
{
    const lists::ListQueryDescription query = reservationListQuery();
    QStringList conditions {u"DATA between :GDTI and :GDTF"_s};
    db::Binds binds {{u"GDTI"_s, choices.period.from}, {u"GDTF"_s, choices.period.to}};
    if (!choices.list.searchText.isEmpty()) {
        QStringList searched;
        for (const QString &column : query.searchColumns)
            searched << u"coalesce(cast(%1 as varchar(255)), '')"_s.arg(column);
        conditions << u"upper("_s + searched.join(u"||"_s) + u") like upper(:PESQUISA)"_s;
        binds.push_back({u"PESQUISA"_s, u"%"_s + choices.list.searchText + u"%"_s});
    }
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, choices.list)) {
        conditions << u"%1 = :%2"_s.arg(condition.column, condition.name);
        binds.push_back({condition.name, condition.value});
    }
    return {u"select * from P_RELRESERVAS where "_s + conditions.join(u" and "_s) + u" order by "_s
            + query.order.entries.at(lists::chosenOrder(query, choices.list)).columns.join(u','),
        binds};
}

namespace {

// A reservation the period and filters let through, with what the search
// and the orders look at.
struct ReservationRow
{
    qint64 key = 0;
    QDate date; // invalid when null
    const lists::KeptRows::Cell *name = nullptr; // null: no holder, an empty name
    const lists::KeptRows::Cell *title = nullptr; // null: no book, a null title
    QString situation; // SIT_DES
    qint64 holder = 0;
    qint64 book = 0;
    bool reader = false;
    bool employee = false;
    bool bookNull = true;
};

QString situationText(const QString &code)
{
    if (code == u"A"_s)
        return u"Aberta"_s;
    if (code == u"F"_s)
        return u"Finalizada"_s;
    if (code == u"C"_s)
        return u"Cancelada"_s;
    return QString();
}

std::string_view textOf(const lists::KeptRows::Cell *cell)
{
    return cell ? lists::trimmedRight(cell->text) : std::string_view();
}

// As the database orders: nulls first, texts by character code without
// their trailing blanks.
int compareTitles(const lists::KeptRows::Cell *a, const lists::KeptRows::Cell *b)
{
    const bool aNull = !a || a->null;
    const bool bNull = !b || b->null;
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    const int c = textOf(a).compare(textOf(b));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int compareDates(const QDate &a, const QDate &b)
{
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

std::vector<qint64> listedReservations(const QSqlDatabase &db, const ReservationChoices &choices)
{
    const lists::ListQueryDescription query = reservationListQuery();
    QStringList conditions {u"R.DATA between :GDTI and :GDTF"_s};
    db::Binds binds {{u"GDTI"_s, choices.period.from}, {u"GDTF"_s, choices.period.to}};
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, choices.list)) {
        conditions << u"R.%1 = :%2"_s.arg(condition.column, condition.name);
        binds.push_back({condition.name, condition.value});
    }
    const int order = lists::chosenOrder(query, choices.list);

    std::vector<ReservationRow> rows;
    std::vector<qint64> readers;
    std::vector<qint64> employees;
    std::vector<qint64> books;
    {
        db::Transaction transaction(db);
        QSqlQuery read = db::run(db,
            u"select R.COD_RESERVA, R.DATA, R.TIPO_AF, R.COD_ALUNO, R.COD_FUNCIONARIO,"
            u" R.COD_LIVRO, R.SITUACAO from RESERVA R where "_s
                + conditions.join(u" and "_s),
            binds);
        while (read.next()) {
            ReservationRow row;
            row.key = read.value(0).toLongLong();
            row.date = read.value(1).toDate();
            const QString kind = read.value(2).toString();
            row.reader = kind == u"L"_s;
            row.employee = kind == u"F"_s;
            const QVariant holder = read.value(row.reader ? 3 : 4);
            if (row.reader || row.employee) {
                if (holder.isNull()) {
                    row.reader = row.employee = false;
                } else {
                    row.holder = holder.toLongLong();
                    (row.reader ? readers : employees).push_back(row.holder);
                }
            }
            const QVariant book = read.value(5);
            row.bookNull = book.isNull();
            row.book = book.toLongLong();
            if (!row.bookNull)
                books.push_back(row.book);
            row.situation = situationText(read.value(6).toString());
            rows.push_back(std::move(row));
        }
        read.finish();
        transaction.commit();
    }

    const auto keptReaders = lists::KeptRows::shared(db, u"ALUNO"_s, u"COD_ALUNO"_s, {u"NOME"_s});
    const auto keptEmployees
        = lists::KeptRows::shared(db, u"FUNCIONARIOS"_s, u"MATRICULA"_s, {u"NOME"_s});
    const auto keptBooks = lists::KeptRows::shared(
        db, u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, {u"NOME"_s, u"COD_BARRAS"_s});
    keptReaders->prepare(db, std::move(readers));
    keptEmployees->prepare(db, std::move(employees));
    keptBooks->prepare(db, std::move(books));
    for (ReservationRow &row : rows) {
        if (row.reader || row.employee) {
            const lists::KeptRows::Row *holder
                = (row.reader ? keptReaders : keptEmployees)->find(row.holder);
            if (holder)
                row.name = &(*holder)[0];
        }
        if (!row.bookNull) {
            if (const lists::KeptRows::Row *book = keptBooks->find(row.book))
                row.title = &(*book)[0];
        }
    }

    if (!choices.list.searchText.isEmpty()) {
        const lists::ContainsPattern pattern(choices.list.searchText);
        std::string text;
        std::erase_if(rows, [&](const ReservationRow &row) {
            text.clear();
            // The holder's name as the view gives it: its first 50 characters.
            if (row.name && !row.name->null) {
                const QString name = QString::fromStdString(row.name->text);
                if (name.size() > 50)
                    lists::appendFolded(text, name.left(50));
                else
                    text += row.name->folded;
            }
            text += std::to_string(row.key);
            if (row.title)
                text += row.title->folded;
            lists::appendFolded(text, row.situation);
            return !pattern.matches(text);
        });
    }

    const auto nameOf = [](const ReservationRow &row) -> std::string_view {
        if (!row.name || row.name->null)
            return {};
        std::string_view name = lists::trimmedRight(row.name->text);
        // The first 50 characters: UTF-8 bytes that start a character.
        int characters = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++characters > 50)
                return lists::trimmedRight(name.substr(0, i));
        }
        return name;
    };
    std::sort(rows.begin(), rows.end(), [&](const ReservationRow &a, const ReservationRow &b) {
        int c = 0;
        switch (order) {
        case 1: // Nome/Data
            c = nameOf(a).compare(nameOf(b));
            if (c == 0)
                c = compareDates(a.date, b.date);
            break;
        case 2: // Titulo/Data
            c = compareTitles(a.title, b.title);
            if (c == 0)
                c = compareDates(a.date, b.date);
            break;
        case 3: // Data/Titulo
            c = compareDates(a.date, b.date);
            if (c == 0)
                c = compareTitles(a.title, b.title);
            break;
        default:
            break;
        }
        return c != 0 ? c < 0 : a.key < b.key;
    });

    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const ReservationRow &row : rows)
        keys.push_back(row.key);
    return keys;
}

QList<lists::GridColumn> reservationGridColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {u"Reserva"_s, u"COD_RESERVA"_s, u"#######0"_s, right, 8},
        {u"Data"_s, u"DATA"_s, u"date"_s, right, 10},
        {u"Tp"_s, u"TIPO_AF"_s, QString(), Qt::AlignCenter, 2},
        {u"Funcion"_s, u"COD_FUNCIONARIO"_s, u"#####0"_s, right, 6},
        {u"Código"_s, u"COD_ALUNO"_s, u"#######0"_s, right, 8},
        {u"Nome do Leitor"_s, u"NOME"_s, QString(), left, 30},
        {u"Cód."_s, u"COD_LIVRO"_s, u"#####0"_s, right, 6},
        {u"Título"_s, u"TITULO"_s, QString(), left, 30},
        {u"Situação"_s, u"SIT_DES"_s, QString(), Qt::AlignCenter, 10},
        {u"Celular"_s, u"CELULAR"_s, QString(), left, 13},
        {u"Telefone"_s, u"TELEFONE"_s, QString(), left, 13},
    };
}

lists::ColourRule reservationColours(const QList<lists::GridColumn> &columns)
{
    int kind = -1;
    int situation = -1;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).title == u"Tp"_s)
            kind = i;
        else if (columns.at(i).title == u"Situação"_s)
            situation = i;
    }
    return
        [kind, situation](const QSqlRecord &row, int column) -> std::optional<lists::CellColours> {
            const QColor blue(0, 0, 255);
            const QColor green(0, 128, 0);
            const QColor white(Qt::white);
            if (column == kind) {
                const QString code = row.value(u"TIPO_AF"_s).toString();
                if (code == u"L"_s)
                    return lists::CellColours {blue, white};
                if (code == u"F"_s)
                    return lists::CellColours {green, white};
            } else if (column == situation) {
                const QString code = row.value(u"SITUACAO"_s).toString();
                if (code == u"A"_s)
                    return lists::CellColours {blue, white};
                if (code == u"F"_s)
                    return lists::CellColours {green, white};
                if (code == u"C"_s)
                    return lists::CellColours {QColor(Qt::black), QColor(255, 255, 0)};
            }
            return std::nullopt;
        };
}

} // namespace livrana::circulation
