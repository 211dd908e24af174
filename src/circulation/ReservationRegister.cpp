/*
 * Lists reservations in two ways that should give the same keys. reservationListStatement builds
 * one SQL statement over the P_RELRESERVAS view. listedReservations computes the keys in memory
 * from a per-connection cache of RESERVA rows, which is refreshed from the change log. The
 * in-memory path filters by period, situation and holder kind, attaches holder names and book
 * titles from KeptRows caches, applies the search text, and sorts by the chosen order while
 * imitating the view's ordering and its 50-character names. reservationListQuery supplies the
 * filters, search columns and orders to both paths; reservationGridColumns and reservationColours
 * describe the grid.
 */
#include "ReservationRegister.h"

#include "db/Sql.h"
#include "db/Transaction.h"
#include "db/lists/ChangeLogFollower.h"
#include "db/lists/KeptRows.h"
#include "db/lists/TextMatch.h"

#include <QColor>
#include <QHash>
#include <QSqlQuery>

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
    query.textColumns = {u"NOME"_s, u"TITULO"_s};
    // The four order entries are indexes 0 to 3, matched by the switch in listedReservations.
    // Every order but the first ends with COD_RESERVA, so equal names, titles and dates still come
    // out in a fixed order.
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
    // Reservations use the same default period as the loan lists.
    return {lists::initialChoices(reservationListQuery()), defaultLoanPeriod(today)};
}

LoanKeysStatement reservationListStatement(const ReservationChoices &choices)
{
    const lists::ListQueryDescription query = reservationListQuery();
    // The period always applies and includes both ends; rows with a null DATA fail "between" and
    // are never listed.
    QStringList conditions {u"DATA between :GDTI and :GDTF"_s};
    db::Binds binds {{u"GDTI"_s, choices.period.from}, {u"GDTF"_s, choices.period.to}};
    if (!choices.list.searchText.isEmpty()) {
        // The search text is wrapped in % on both sides, so it matches anywhere inside any of the
        // four search columns.
        conditions << lists::searchCondition(query.searchColumns, u"PESQUISA"_s);
        binds.push_back({u"PESQUISA"_s, u"%"_s + choices.list.searchText + u"%"_s});
    }
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, choices.list)) {
        // Each chosen filter adds an equality on its column, bound under the condition's name.
        conditions << u"%1 = :%2"_s.arg(condition.column, condition.name);
        binds.push_back({condition.name, condition.value});
    }
    return {u"select * from P_RELRESERVAS where "_s + conditions.join(u" and "_s) + u" order by "_s
            + lists::orderClause(
                query, query.order.entries.at(lists::chosenOrder(query, choices.list)).columns),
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
    // Filled only for the Nome/Data order, the only one that sorts by name.
    std::string nameKey; // the sort key of the name the view gives
    const lists::KeptRows::Cell *title = nullptr; // null: no book, a null title
    QString situation; // SIT_DES
    qint64 holder = 0;
    qint64 book = 0;
    bool reader = false;
    bool employee = false;
    bool bookNull = true;
};

// The same texts as the view's SIT_DES, used by the in-memory search; an unknown letter gives an
// empty text.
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

// The holder's name as the view gives it: its first 50 characters.
QString viewName(const lists::KeptRows::Cell *name)
{
    if (!name || name->null)
        return QString();
    const QString text = QString::fromStdString(name->text);
    return text.size() > 50 ? text.left(50) : text;
}

// As the database orders: nulls first, texts in Portuguese order.
int compareTitles(const lists::KeptRows::Cell *a, const lists::KeptRows::Cell *b)
{
    // A missing cell (no book) counts as null: nulls sort before any title, and two nulls are
    // equal.
    const bool aNull = !a || a->null;
    const bool bNull = !b || b->null;
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    // Sort keys are compared as bytes, and the result is reduced to -1, 0 or 1.
    const int c = a->sortKey.compare(b->sortKey);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int compareDates(const QDate &a, const QDate &b)
{
    // An invalid date stands for a null and sorts first: an invalid date against a valid one gives
    // -1.
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    return a < b ? -1 : b < a ? 1 : 0;
}

// Every reservation, kept in memory between listings and brought up to date
// from the change log: a listing reads only what changed since the last one.
class KeptReservations
{
public:
    // A reservation as the list looks at it, in a few bytes.
    struct Reservation
    {
        qint64 key = 0;
        QDate date; // invalid when null
        qint64 reader = 0;
        qint64 employee = 0;
        qint64 book = 0;
        char kind = 0; // TIPO_AF's letter; 0 when null or empty
        char situation = 0;
        bool readerNull = true;
        bool employeeNull = true;
        bool bookNull = true;
        bool alive = true;
    };

    static std::shared_ptr<KeptReservations> shared(const QSqlDatabase &db)
    {
        // One cache per connection name, database name and host, joined with '|', kept for the
        // life of the program and shared by every listing on that connection.
        static QHash<QString, std::shared_ptr<KeptReservations>> kept;
        std::shared_ptr<KeptReservations> &reservations
            = kept[QStringList {db.connectionName(), db.databaseName(), db.hostName()}.join(u'|')];
        // A cache is replaced by an empty one when none exists yet, or when its follower reports
        // that the change log went back; the empty cache reads everything on its next
        // bringUpToDate.
        if (!reservations || (reservations->m_loaded && reservations->m_follower.wentBack(db)))
            reservations = std::make_shared<KeptReservations>();
        return reservations;
    }

    // Throws DbError; a failure makes the next call read everything again.
    void bringUpToDate(const QSqlDatabase &db)
    {
        try {
            // The first use reads the whole table.
            if (!m_loaded) {
                load(db);
                return;
            }
            const std::vector<qint64> changed = m_follower.follow(db);
            if (changed.empty())
                return;
            // Many changes make a full read cheaper: with 50,000 kept rows the limit is 10,000
            // changed keys, while with 3,000 rows it stays at 2,000.
            if (changed.size() > std::max<std::size_t>(2000, m_byKey.size() / 5)) {
                load(db);
                return;
            }
            db::Transaction transaction(db);
            // Changed keys are reread 1,000 at a time in IN lists of plain numbers, all in one
            // transaction.
            for (std::size_t first = 0; first < changed.size(); first += kKeysPerRead) {
                const std::size_t last = std::min(changed.size(), first + kKeysPerRead);
                QStringList listed;
                for (std::size_t i = first; i < last; ++i) {
                    listed << QString::number(changed[i]);
                    // The old copy is marked dead and unmapped before the reread; a deleted
                    // reservation is not read back and so drops out, while a changed one is
                    // appended as a new row.
                    if (const auto at = m_byKey.find(changed[i]); at != m_byKey.end()) {
                        m_rows[std::size_t(*at)].alive = false;
                        m_byKey.erase(at);
                    }
                }
                read(db, u" where COD_RESERVA in (%1)"_s.arg(listed.join(u',')));
            }
            transaction.commit();
            // Replaced rows leave their place behind; past a point it is
            // cheaper to read everything again.
            if (m_rows.size() > 2 * std::size_t(m_byKey.size()) + 1000)
                load(db);
        } catch (...) {
            // Any failure, including one partway through a batch, marks the cache unloaded so the
            // next call reads everything again.
            m_loaded = false;
            throw;
        }
    }

    const std::vector<Reservation> &rows() const { return m_rows; }

private:
    static constexpr std::size_t kKeysPerRead = 1000;

    void load(const QSqlDatabase &db)
    {
        // Marked unloaded first, so a load that throws midway is redone from scratch.
        m_loaded = false;
        m_rows.clear();
        m_byKey.clear();
        db::Transaction transaction(db);
        // The follower is started in the same transaction as the full read.
        m_follower.start(db);
        read(db, QString());
        transaction.commit();
        m_loaded = true;
    }

    void read(const QSqlDatabase &db, const QString &where)
    {
        QSqlQuery query = db::run(db,
            u"select COD_RESERVA, DATA, TIPO_AF, COD_ALUNO, COD_FUNCIONARIO, COD_LIVRO,"
            u" SITUACAO from RESERVA"_s
                + where);
        const auto letter = [](const QVariant &value) {
            const QString text = value.toString();
            // A letter beyond Latin-1 never equals a filter's value.
            return text.isEmpty()             ? char(0)
                : text.at(0).unicode() < 0x80 ? char(text.at(0).unicode())
                                              : char(0x7F);
        };
        while (query.next()) {
            Reservation row;
            row.key = query.value(0).toLongLong();
            row.date = query.value(1).toDate();
            row.kind = letter(query.value(2));
            row.readerNull = query.value(3).isNull();
            row.reader = query.value(3).toLongLong();
            row.employeeNull = query.value(4).isNull();
            row.employee = query.value(4).toLongLong();
            row.bookNull = query.value(5).isNull();
            row.book = query.value(5).toLongLong();
            row.situation = letter(query.value(6));
            // m_byKey maps each live key to its index in m_rows; dead rows stay in m_rows until
            // the next full load.
            m_byKey.insert(row.key, int(m_rows.size()));
            m_rows.push_back(std::move(row));
        }
        query.finish();
    }

    lists::ChangeLogFollower m_follower {u"RESERVA"_s};
    bool m_loaded = false;
    std::vector<Reservation> m_rows;
    QHash<qint64, int> m_byKey;
};

} // namespace

std::vector<qint64> listedReservations(const QSqlDatabase &db, const ReservationChoices &choices)
{
    const lists::ListQueryDescription query = reservationListQuery();
    const int order = lists::chosenOrder(query, choices.list);
    // The filters' columns and values: the situation and the holder's kind.
    char situation = 0;
    char kind = 0;
    // A SITUACAO condition sets situation and any other sets kind; an empty value becomes 0x7F. A
    // variable left at 0 lets every row through.
    for (const lists::FilterCondition &condition : lists::chosenConditions(query, choices.list))
        (condition.column == u"SITUACAO"_s ? situation : kind)
            = condition.value.isEmpty() ? char(0x7F) : char(condition.value.at(0).unicode());

    const std::shared_ptr<KeptReservations> kept = KeptReservations::shared(db);
    kept->bringUpToDate(db);
    std::vector<ReservationRow> rows;
    std::vector<qint64> readers;
    std::vector<qint64> employees;
    std::vector<qint64> books;
    for (const KeptReservations::Reservation &reservation : kept->rows()) {
        // Dead rows and null dates are skipped, the latter as the SQL "between" does.
        if (!reservation.alive || !reservation.date.isValid()
            || reservation.date < choices.period.from || reservation.date > choices.period.to
            || (situation && reservation.situation != situation)
            || (kind && reservation.kind != kind))
            continue;
        ReservationRow row;
        row.key = reservation.key;
        row.date = reservation.date;
        row.reader = reservation.kind == 'L';
        row.employee = reservation.kind == 'F';
        // A holder is looked up only for kind L or F with a non-null code in the matching column;
        // otherwise the row has no name. The collected codes are handed to the name caches below.
        if (row.reader || row.employee) {
            if (row.reader ? reservation.readerNull : reservation.employeeNull) {
                row.reader = row.employee = false;
            } else {
                row.holder = row.reader ? reservation.reader : reservation.employee;
                (row.reader ? readers : employees).push_back(row.holder);
            }
        }
        row.bookNull = reservation.bookNull;
        row.book = reservation.book;
        if (!row.bookNull)
            books.push_back(row.book);
        // A letter of 0 or 0x7F yields an empty situation text.
        row.situation = situationText(QString(QLatin1Char(reservation.situation)));
        rows.push_back(std::move(row));
    }

    const auto keptReaders = lists::KeptRows::shared(db, u"ALUNO"_s, u"COD_ALUNO"_s, {u"NOME"_s});
    const auto keptEmployees
        = lists::KeptRows::shared(db, u"FUNCIONARIOS"_s, u"MATRICULA"_s, {u"NOME"_s});
    const auto keptBooks = lists::KeptRows::shared(
        db, u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, {u"NOME"_s, u"COD_BARRAS"_s});
    // Each cache is given the keys the rows need before any find() on it.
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
        if (order == 1)
            row.nameKey = row.name && QString::fromStdString(row.name->text).size() <= 50
                ? row.name->sortKey
                : lists::sortKey(viewName(row.name));
        if (!row.bookNull) {
            if (const lists::KeptRows::Row *book = keptBooks->find(row.book))
                row.title = &(*book)[0];
        }
    }

    if (!choices.list.searchText.isEmpty()) {
        const lists::ContainsPattern pattern(choices.list.searchText);
        std::string text;
        std::erase_if(rows, [&](const ReservationRow &row) {
            // Holder, number, title and situation, each a column of its own.
            text.clear();
            if (row.name && !row.name->null) {
                const QString name = QString::fromStdString(row.name->text);
                if (name.size() > 50)
                    lists::appendFolded(text, name.left(50));
                else
                    text += row.name->folded;
            }
            text += lists::kColumnSeparator;
            text += std::to_string(row.key);
            text += lists::kColumnSeparator;
            if (row.title)
                text += row.title->folded;
            text += lists::kColumnSeparator;
            lists::appendFolded(text, row.situation);
            return !pattern.matches(text);
        });
    }

    std::sort(rows.begin(), rows.end(), [&](const ReservationRow &a, const ReservationRow &b) {
        int c = 0;
        // Order 0, Reserva, falls to the default case and sorts by key alone.
        switch (order) {
        case 1: // Nome/Data
            c = a.nameKey.compare(b.nameKey);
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
        // Ties go to the lower COD_RESERVA, so two reservations with the same name and date always
        // come out in the same order.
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
    // Columns of the view, including CELULAR and TELEFONE, which the in-memory listing never
    // reads.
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
        {u"Celular"_s, u"CELULAR"_s, QString(), left, 15},
        {u"Telefone"_s, u"TELEFONE"_s, QString(), left, 15},
    };
}

lists::ColourRule reservationColours(const QList<lists::GridColumn> &columns)
{
    // Columns are found by title; one that is absent stays at -1, never matches a column index,
    // and so gets no colours.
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
            // Only "L" and "F" get colours; any other kind falls through to no colours.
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
                // A cancelled reservation is shown black on yellow.
                if (code == u"C"_s)
                    return lists::CellColours {QColor(Qt::black), QColor(255, 255, 0)};
            }
            return std::nullopt;
        };
}

} // namespace livrana::circulation
