/*
 * Describes the title catalogue for the lists (search columns, filters, orders, grid columns,
 * colours and deletion) and runs the catalogue repair. The repair first reads two lists in one
 * short transaction: the titles whose COD_AUTOR is 0, with their four names, and every title with
 * its copy count and the copies it has. It then writes through RepairBatch, which groups titles
 * into transactions with one savepoint per title. codeForName resolves or inserts code-table names
 * for the first pass, and completeCopies inserts missing copy rows for the second. The progress
 * callback can stop either pass after any title, and the open batch is still stored.
 */
#include "Catalogue.h"

#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Text.h"
#include "db/Transaction.h"
#include "registers/CodeTables.h"

#include <QElapsedTimer>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

namespace livrana::collection {

namespace {

// Languages, and any value outside the enum, fall through to the languages table.
const registers::CodeTableDescription &tableOf(CodeTableKind kind)
{
    switch (kind) {
    case CodeTableKind::Authors:
        return registers::authorsTable();
    case CodeTableKind::LiteraryClasses:
        return registers::literaryClassesTable();
    case CodeTableKind::Publishers:
        return registers::publishersTable();
    case CodeTableKind::Languages:
        break;
    }
    return registers::languagesTable();
}

// The title's text column that names each code table.
struct Link
{
    CodeTableKind kind;
    QString textColumn;
};
// The order matters: the repair fills Unlinked::names in this same order (AUTOR, GENERO, EDITORA,
// IDIOMA) and pairs names with kinds by index.
const Link kLinks[] = {
    {CodeTableKind::Authors, u"AUTOR"_s},
    {CodeTableKind::LiteraryClasses, u"GENERO"_s},
    {CodeTableKind::Publishers, u"EDITORA"_s},
    {CodeTableKind::Languages, u"IDIOMA"_s},
};

} // namespace

QStringList authorNames(const QSqlDatabase &db)
{
    return registers::codeTableNames(db, registers::authorsTable());
}

QStringList literaryClassNames(const QSqlDatabase &db)
{
    return registers::codeTableNames(db, registers::literaryClassesTable());
}

lists::ListQueryDescription catalogueQuery(const QStringList &authors, const QStringList &classes)
{
    lists::ListQueryDescription query;
    query.table = u"BIBL_LIVROS"_s;
    query.key = u"COD_LIVRO"_s;
    // Rows whose code is 0 or less never reach the list.
    query.condition = u"COD_LIVRO>0"_s;
    query.inMemory = true;
    query.searchColumns = {u"Nome"_s, u"COD_LIVRO"_s, u"GENERO"_s, u"COD_BARRAS"_s, u"EDITORA"_s,
        u"AUTOR"_s, u"ASSUNTO"_s, u"Idioma"_s};
    query.filters = {
        lists::namesFilter(u"GAutor"_s, u"Autor"_s, u"AUTOR"_s, authors),
        lists::namesFilter(u"GClass"_s, u"Class."_s, u"GENERO"_s, classes),
        lists::activeFilter(),
    };
    // Each order ends with the code, so that equal values keep one order.
    const auto then = [](const QString &column) { return QStringList {column, u"COD_LIVRO"_s}; };
    query.textColumns = {u"NOME"_s, u"COD_BARRAS"_s, u"AUTOR"_s, u"GENERO"_s, u"EDITORA"_s};
    query.order = {u"GOrd"_s, u"Ordem "_s,
        {{u"Código"_s, {u"COD_LIVRO"_s}}, {u"Título/Class."_s, then(u"NOME"_s)},
            {u"Cod.Barras"_s, then(u"COD_BARRAS"_s)}, {u"Autor/Título"_s, then(u"AUTOR"_s)},
            {u"Class/Título"_s, then(u"GENERO"_s)}, {u"Editora/Título"_s, then(u"EDITORA"_s)}},
        1};
    return query;
}

QList<lists::GridColumn> catalogueColumns(bool lookup)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centred = Qt::AlignCenter;
    QList<lists::GridColumn> columns = {
        {u"Código"_s, u"COD_LIVRO"_s, QString(), right, 6},
        {u"Tp"_s, u"TIPO"_s, QString(), centred, 2},
        {u"At"_s, u"ATIVO"_s, QString(), centred, 2},
        {u"Título"_s, u"NOME"_s, QString(), left, 30},
        {u"Subtítulo"_s, u"SUBTITULO"_s, QString(), left, 20},
        {u"Pag."_s, u"QPAGINAS"_s, QString(), right, 4},
        {u"Local"_s, u"LOCAL"_s, QString(), left, 10},
        {u"Class.Literária"_s, u"GENERO"_s, QString(), left, 20},
        {u"Autor"_s, u"AUTOR"_s, QString(), left, 20},
        {u"Editora"_s, u"EDITORA"_s, QString(), left, 15},
        {u"Edição"_s, u"EDICAO_DT"_s, QString(), left, 0},
        {u"Idiona"_s, u"IDIOMA"_s, QString(), left, 10},
        {u"Assunto"_s, u"ASSUNTO"_s, QString(), left, 20},
        {u"Tombo"_s, u"TOMBO"_s, QString(), right, 5},
        {u"Dias Dev"_s, u"DIASDEVOL"_s, QString(), right, 3},
        {u"Dt.Aquisição"_s, u"DT_AQUISICAO"_s, u"date"_s, left, 0},
        {u"Cód.Barras"_s, u"COD_BARRAS"_s, QString(), left, 15},
        {u"ISBN"_s, u"ISBN"_s, QString(), left, 0},
        {u"CDD"_s, u"CDD"_s, QString(), left, 0},
    };
    // The verified column is appended last, so the indexes of the other columns, which
    // catalogueColours relies on, are the same in both grids.
    if (!lookup)
        columns.append({u"V"_s, u"VERIFICADO"_s, QString(), centred, 0});
    return columns;
}

lists::ColourRule catalogueColours()
{
    static const QColor blue(0x00, 0x00, 0xFF), red(0xFF, 0x00, 0x00), yellow(0xFF, 0xFF, 0x00),
        white(0xFF, 0xFF, 0xFF), black(0x00, 0x00, 0x00), purple(0x80, 0x00, 0x80),
        green(0x00, 0x80, 0x00);
    // Indexes into catalogueColumns: Tp at 1, At at 2 and Idiona at 11. They must follow any
    // change to that column order.
    constexpr int tipo = 1, ativo = 2, idioma = 11;
    // The colours come from the row's values, not from the cell text. The language cell is
    // coloured only for COD_IDIOMA 1 to 5; a null code or any other code, and every other column,
    // give nullopt.
    return [](const QSqlRecord &row, int column) -> std::optional<lists::CellColours> {
        if (column == tipo) {
            const QString value = row.value(u"TIPO"_s).toString();
            if (value == u"L"_s)
                return lists::CellColours {blue, white};
            if (value == u"C"_s)
                return lists::CellColours {red, yellow};
            if (value == u"D"_s)
                return lists::CellColours {purple, yellow};
            if (value == u"F"_s)
                return lists::CellColours {green, yellow};
            if (value == u"A"_s)
                return lists::CellColours {black, yellow};
        } else if (column == ativo) {
            const QString value = row.value(u"ATIVO"_s).toString();
            if (value == u"S"_s)
                return lists::CellColours {blue, white};
            if (value == u"N"_s)
                return lists::CellColours {red, white};
        } else if (column == idioma && !row.value(u"COD_IDIOMA"_s).isNull()) {
            switch (row.value(u"COD_IDIOMA"_s).toInt()) {
            case 1:
                return lists::CellColours {green, yellow};
            case 2:
                return lists::CellColours {blue, red};
            case 3:
                return lists::CellColours {red, white};
            case 4:
                return lists::CellColours {red, yellow};
            case 5:
                return lists::CellColours {black, yellow};
            default:
                break;
            }
        }
        return std::nullopt;
    };
}

lists::DeleteRule catalogueDeletion()
{
    // The check statement looks for any single loan row of the title; the extra statement removes
    // all of its copy rows.
    return {u"Select first 1 * from BIBL_LOCACOES where COD_LIVRO=:KEY"_s, kTitleHasLoans,
        kDeleteTitleQuestion, u"Delete from BIBL_LIVROS where COD_LIVRO=:KEY"_s,
        {u"Delete from BIBL_LIVR_EX where COD_LIVRO=:KEY"_s}};
}

qint64 codeForName(const QSqlDatabase &db, CodeTableKind kind, const QString &name, bool *created)
{
    // Cleared first, so the caller sees false on every early return.
    if (created)
        *created = false;
    const QString wanted = name.trimmed();
    // A blank name gives 0, which the repair takes as no code to assign.
    if (wanted.isEmpty())
        return 0;
    const registers::CodeTableDescription &table = tableOf(kind);
    // Matching ignores case, so "machado" finds "Machado" and no second row is added.
    if (const auto found
        = registers::codeOfName(db, table, wanted, registers::NameMatch::IgnoringCase))
        return *found;
    // An over-long name is cut to the name column's width before the insert; when there is no
    // width entry for that column, the name's own length is used and nothing is cut.
    const int width
        = db::characterWidths(db, table.table).value(table.nameColumn, int(wanted.size()));
    const qint64 code = registers::insertCodeRow(db, table, 0, db::cutToWidth(wanted, width));
    if (created)
        *created = true;
    return code;
}

int completeCopies(const QSqlDatabase &db, qint64 title, qint64 copies, const QString &ativo)
{
    // A count of zero or less adds no rows.
    if (copies <= 0)
        return 0;
    // The copy numbers already present in 1..copies are read first, so only the gaps are inserted
    // and copies above the count are left alone. Example: copies 3 with rows 1 and 3 present
    // inserts only copy 2 and returns 1.
    QSet<qint64> present;
    QSqlQuery query = db::run(db,
        u"select COD_EXEMPLAR from BIBL_LIVR_EX where COD_LIVRO = :LIVRO "
        u"and COD_EXEMPLAR between 1 and :QTD"_s,
        {{u"LIVRO"_s, title}, {u"QTD"_s, copies}});
    while (query.next())
        present.insert(query.value(0).toLongLong());
    query.finish();
    // An empty ATIVO on the title makes the new copies active.
    const QString active = ativo.isEmpty() ? u"S"_s : ativo;
    int added = 0;
    for (qint64 copy = 1; copy <= copies; ++copy) {
        if (present.contains(copy))
            continue;
        db::run(db,
            u"insert into BIBL_LIVR_EX (COD_LIVRO, COD_EXEMPLAR, ATIVO, SEQ_LOCACAO) "
            u"values (:LIVRO, :EXEMPLAR, :ATIVO, 0)"_s,
            {{u"LIVRO"_s, title}, {u"EXEMPLAR"_s, copy}, {u"ATIVO"_s, active}});
        ++added;
    }
    return added;
}

namespace {

// The repair writes titles in batches: one transaction for up to 200 titles
// (or half a second of work), each title inside a savepoint of its own, so a
// title that fails is undone alone and the others stay. A commit per title
// would make the repair wait on the disk for every one of them.
class RepairBatch
{
public:
    RepairBatch(const QSqlDatabase &db, RepairResult &result)
        : m_db(db)
        , m_result(result)
    { }
    // Stores any open batch but swallows errors, since it may run during unwinding; callers that
    // need the counts call finish.
    ~RepairBatch()
    {
        try {
            finish();
        } catch (...) { }
    }

    // Runs one title's writes; they count once the batch is stored.
    template<typename Work>
    void title(Work &&work)
    {
        try {
            // The transaction opens with the first title of each batch and the timer starts then,
            // so the half-second limit counts from that title.
            if (!m_transaction) {
                m_transaction.emplace(m_db);
                m_started.start();
            }
            db::Savepoint savepoint(m_db);
            RepairResult counts;
            try {
                // work fills its own counts, which join m_pending only after the savepoint is
                // released, so a failed title adds no partial counts.
                work(counts);
                savepoint.release();
                add(m_pending, counts);
            } catch (const db::DbError &) {
                savepoint.rollback();
                // Counted as a failure in m_pending, which reaches the result only if the batch
                // commits.
                ++m_pending.failures;
            }
            ++m_titles;
        } catch (const db::DbError &) {
            // The batch itself failed: none of its titles was stored.
            abandon();
            ++m_result.failures;
            return;
        }
        // Checked after each title, so a batch ends with its 200th title or with the first title
        // that finishes past 500 ms.
        if (m_titles >= 200 || m_started.elapsed() >= 500)
            store();
    }

    // Stores the open batch; the result so far.
    RepairResult finish()
    {
        store();
        return m_result;
    }

private:
    static void add(RepairResult &to, const RepairResult &from)
    {
        to.titlesLinked += from.titlesLinked;
        to.namesCreated += from.namesCreated;
        to.titlesCompleted += from.titlesCompleted;
        to.copiesCreated += from.copiesCreated;
        to.failures += from.failures;
    }

    void store()
    {
        // Nothing to store when no title has run since the last store.
        if (!m_transaction)
            return;
        try {
            m_transaction->commit();
            // Pending counts reach the result only after the commit succeeds.
            add(m_result, m_pending);
            m_transaction.reset();
            m_pending = {};
            m_titles = 0;
        } catch (const db::DbError &) {
            abandon();
        }
    }

    void abandon()
    {
        // Every title of the lost batch counts as one failure, including those already counted in
        // m_pending.failures, which is dropped here.
        m_result.failures += m_titles;
        m_transaction.reset();
        m_pending = {};
        m_titles = 0;
    }

    QSqlDatabase m_db;
    // The caller's result, which must outlive the batch.
    RepairResult &m_result;
    std::optional<db::Transaction> m_transaction;
    RepairResult m_pending;
    int m_titles = 0;
    QElapsedTimer m_started;
};

} // namespace

RepairResult repairCatalogue(const QSqlDatabase &db, const RepairProgress &progress)
{
    struct Unlinked
    {
        qint64 code;
        QStringList names; // in the order of kLinks
    };
    struct Counted
    {
        qint64 code;
        QVariant copies;
        QString ativo;
        qint64 present;
    };
    QList<Unlinked> unlinked;
    QList<Counted> titles;
    {
        // Both lists are read and committed before any write, so the passes work on fixed lists
        // while they change the same tables.
        db::Transaction transaction(db);
        // Sequences first: rows added to the code tables take their keys there.
        for (const Link &link : kLinks) {
            const registers::CodeTableDescription &table = tableOf(link.kind);
            db::alignSequence(db, table.sequence, table.codeColumn, table.table);
        }
        QSqlQuery query = db::run(db,
            u"select COD_LIVRO, AUTOR, GENERO, EDITORA, IDIOMA "
            u"from BIBL_LIVROS where COD_AUTOR=0 Order By Nome"_s);
        while (query.next())
            unlinked.append({query.value(0).toLongLong(),
                {query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                    query.value(4).toString()}});
        query.finish();
        // The copies each title already has among 1..QTD_EXEMPLARES: only the
        // titles short of copies need a transaction of their own.
        query = db::run(db,
            u"select L.COD_LIVRO, L.QTD_EXEMPLARES, L.ATIVO, "
            u"(select count(*) from BIBL_LIVR_EX E where E.COD_LIVRO = L.COD_LIVRO "
            u"and E.COD_EXEMPLAR between 1 and L.QTD_EXEMPLARES) "
            u"from BIBL_LIVROS L Order By L.COD_LIVRO"_s);
        while (query.next())
            titles.append({query.value(0).toLongLong(), query.value(1), query.value(2).toString(),
                query.value(3).toLongLong()});
        query.finish();
        transaction.commit();
    }

    RepairResult result;
    const int total = int(unlinked.size() + titles.size());
    int done = 0;
    // Counts one more title done and asks progress whether to go on; with no callback the repair
    // always continues. Example: 10 unlinked and 40 counted titles give a total of 50, and the
    // first call reports 1 of 50.
    const auto step = [&] { return !progress || progress(++done, total); };
    RepairBatch batch(db, result);

    for (const Unlinked &title : std::as_const(unlinked)) {
        batch.title([&](RepairResult &counts) {
            QStringList assignments;
            db::Binds binds;
            int created = 0;
            // The four names are taken in kLinks order; a blank name yields 0 and adds no
            // assignment.
            for (std::size_t i = 0; i < std::size(kLinks); ++i) {
                bool added = false;
                const qint64 code
                    = codeForName(db, kLinks[i].kind, title.names.at(qsizetype(i)), &added);
                created += added ? 1 : 0;
                if (code > 0) {
                    const QString key = tableOf(kLinks[i].kind).codeColumn;
                    // Only the code columns that got a code are set; when two names are blank, the
                    // update has two assignments.
                    assignments << u"%1 = :%1"_s.arg(key);
                    binds.push_back({key, code});
                }
            }
            if (!assignments.isEmpty()) {
                binds.push_back({u"LIVRO"_s, title.code});
                db::run(db,
                    u"update BIBL_LIVROS set %1 where COD_LIVRO = :LIVRO"_s.arg(
                        assignments.join(u", "_s)),
                    binds);
            }
            counts.namesCreated += created;
            counts.titlesLinked += assignments.isEmpty() ? 0 : 1;
        });
        // Returning through finish stores the open batch, so the titles done before the stop are
        // kept.
        if (!step())
            return batch.finish();
    }

    for (const Counted &title : std::as_const(titles)) {
        const bool noCount = title.copies.isNull();
        // A null count is written back as 1. A title whose rows already fill 1..QTD_EXEMPLARES, or
        // whose count is 0 or less, is skipped without a transaction; for example, a count of 3
        // with 2 rows present enters the batch.
        const qint64 copies = noCount ? 1 : title.copies.toLongLong();
        if (noCount || title.present < copies) {
            batch.title([&](RepairResult &counts) {
                if (noCount)
                    db::run(db,
                        u"update BIBL_LIVROS set QTD_EXEMPLARES = 1 where COD_LIVRO = :LIVRO"_s,
                        {{u"LIVRO"_s, title.code}});
                counts.copiesCreated += completeCopies(db, title.code, copies, title.ativo);
                ++counts.titlesCompleted;
            });
        }
        // Called for skipped titles too, so progress advances over every title of the second pass.
        if (!step())
            return batch.finish();
    }
    return batch.finish();
}

} // namespace livrana::collection
