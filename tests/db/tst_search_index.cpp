// The in-memory search of the large registers must give exactly what the
// list's statements give in the database, and follow changes made at other
// workstations, including transactions that commit out of order.

#include "TestDatabase.h"
#include "collection/Catalogue.h"
#include "db/Connection.h"
#include "db/DatabaseCreator.h"
#include "db/Sql.h"
#include "db/SqlScript.h"
#include "db/Transaction.h"
#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"
#include "db/lists/SearchIndex.h"
#include "db/lists/TextMatch.h"
#include "registers/Readers.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {

// Builds the insert from the map, using each key both as the column name and as the bind name
// (NOME becomes :NOME). The map iterates in key order, so the columns, the marks and the binds
// stay aligned.
void insert(const QSqlDatabase &db, const QString &table, const QVariantMap &row)
{
    QStringList columns, marks;
    db::Binds binds;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << it.key();
        marks << u':' + it.key();
        binds.push_back({it.key(), it.value()});
    }
    db::run(db,
        u"insert into %1 (%2) values (%3)"_s.arg(table, columns.join(u", "_s), marks.join(u", "_s)),
        binds);
}

// Keys of the list statement, every row, as the database orders them.
std::vector<qint64> keysInDatabase(const QSqlDatabase &db, const lists::ListQueryDescription &query,
    const lists::ListChoices &choices)
{
    // The statement comes from the same description and choices the index gets, so the two sides
    // differ only in where the filtering and ordering happen.
    const lists::ListStatements statements = lists::buildListStatements(query, choices);
    db::Transaction transaction(db);
    QSqlQuery rows = db::run(db, statements.list, statements.binds);
    std::vector<qint64> keys;
    while (rows.next())
        keys.push_back(rows.value(query.key).toLongLong());
    // Releases the result set before the commit.
    rows.finish();
    transaction.commit();
    return keys;
}

// The list's search in memory with the choices of a list screen.
std::vector<qint64> find(lists::SearchIndex &index, const lists::ListQueryDescription &query,
    const QString &text, const QList<int> &filters, int order)
{
    // The braces build the ListChoices: the search text, one entry index per filter, and the order
    // index.
    return index.search(query, {text, filters, order});
}

QString describe(const std::vector<qint64> &keys)
{
    // Keys {3, 1, 2} become "3,1,2" in a failure message.
    QStringList parts;
    for (const qint64 key : keys)
        parts << QString::number(key);
    return parts.join(u',');
}

// Every text, filter choice and order: memory and database agree.
void compareEverything(const QSqlDatabase &db, const lists::ListQueryDescription &query,
    lists::SearchIndex &index, const QStringList &texts)
{
    // Builds every combination of filter entries, starting from one empty choice. For two filters
    // with 3 and 2 entries, this gives six choices, {0,0}, {0,1}, {1,0} up to {2,1}. A filter with
    // no entries leaves no choices, and then nothing is compared.
    QList<QList<int>> choices {{}};
    for (const lists::ListFilter &filter : query.filters) {
        QList<QList<int>> next;
        for (const QList<int> &partial : choices)
            for (int entry = 0; entry < filter.entries.size(); ++entry)
                next << (QList<int>(partial) << entry);
        choices = next;
    }
    for (const QString &text : texts) {
        for (const QList<int> &filters : choices) {
            // Each text, filter combination and order costs one query to the database.
            for (int order = 0; order < query.order.entries.size(); ++order) {
                const std::vector<qint64> expected
                    = keysInDatabase(db, query, {text, filters, order});
                const std::vector<qint64> got = index.search(query, {text, filters, order});
                // The vectors are compared in order, so the same keys in a different sequence
                // still fail.
                if (got != expected) {
                    QFAIL(qPrintable(
                        u"text \"%1\", filters %2, order %3:\n memory   %4\n database %5"_s
                            .arg(text)
                            .arg(describe(std::vector<qint64>(filters.begin(), filters.end())))
                            .arg(order)
                            .arg(describe(got), describe(expected))));
                }
            }
        }
    }
}

bool logRecordsTransactions(const QSqlDatabase &db)
{
    db::Transaction transaction(db);
    // The TRANSACAO column of REG_ALTERACOES is the mark of a change log that records the
    // transaction of each row.
    const bool present = db::exists(db,
        u"select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME"
        u" = 'REG_ALTERACOES' and RDB$FIELD_NAME = 'TRANSACAO'"_s);
    transaction.commit();
    return present;
}

// The change log as list_support.sql made it, without the transaction of
// each row: a database the schema step has not reached.
void dropLogTransactions(const QSqlDatabase &db)
{
    QStringList statements;
    for (const QString &statement : db::splitSqlScript(db::listSupportScript())) {
        // mid(14) drops the 14 characters of "CREATE TRIGGER", so the script's triggers replace
        // the current ones rather than failing because they already exist.
        if (statement.startsWith(u"CREATE TRIGGER"_s))
            statements << u"CREATE OR ALTER TRIGGER"_s + statement.mid(14);
    }
    // Steps after the transactions came write them too.
    statements << u"DROP TRIGGER RESERVA_ALTERACOES"_s
               << u"DROP INDEX IX_REG_ALTERACOES_TRANSACAO"_s
               << u"DROP INDEX IX_REG_ALTERACOES_ID_DESC"_s
               << u"ALTER TABLE REG_ALTERACOES DROP TRANSACAO"_s;
    // Each statement runs through runDirect in its own committed transaction. The column is
    // dropped last, after the triggers and indexes.
    for (const QString &statement : std::as_const(statements)) {
        db::Transaction transaction(db);
        db::runDirect(db, statement);
        transaction.commit();
    }
}

// Covers the empty text, case and accent variants, the LIKE wildcards % and _ as literal text, a
// quote, digits, a lone space, ß, and "silvasao", which only a match across two columns could
// find.
const QStringList kTexts
    = {QString(), u"a"_s, u"ANA"_s, u"ana"_s, u"ál"_s, u"Á"_s, u"ã"_s, u"%"_s, u"a%a"_s, u"_n"_s,
        u"a_a"_s, u"100%"_s, u"'"_s, u"d'á"_s, u"1"_s, u"23"_s, u" "_s, u"ß"_s, u"SP"_s, u"zz"_s,
        u"ção"_s, u"_"_s, u"joao"_s, u"JOÃO"_s, u"cacapava"_s, u"ç"_s, u"silvasao"_s, u"ágatha"_s};

void addReaders(const QSqlDatabase &db)
{
    // A default-constructed QVariant, used for every column left empty.
    const QVariant null;
    struct R
    {
        int code;
        QVariant name, active, sex, city, uf, cpf, mail, ra;
    };
    // There are 22 rows: codes 1 to 20, 23 and 100. They include a null name, an empty name, a
    // name with a trailing space, and a name repeated under another code, so sorting ties and
    // empty values are tested too.
    const QList<R> readers = {
        {1, u"Ana Silva"_s, u"S"_s, u"F"_s, u"São Paulo"_s, u"SP"_s, u"12345678909"_s, null,
            u"23"_s},
        {2, u"ANA "_s, u"S"_s, u"F"_s, null, u"SP"_s, null, u"ana@example.com"_s, null},
        {3, u"Mariana"_s, u"N"_s, u"F"_s, u"Campinas"_s, u"SP"_s, null, null, null},
        {4, u"José Álvaro"_s, u"S"_s, u"M"_s, u"Ação"_s, u"MG"_s, null, null, u"123"_s},
        {5, u"Zé"_s, null, u"M"_s, null, null, null, null, null},
        {6, u"ana_clara"_s, u"S"_s, null, null, u"RJ"_s, null, null, null},
        {7, u"100% Leitor"_s, u"S"_s, u"M"_s, null, null, null, null, null},
        {8, u"O'Brien"_s, u"N"_s, u"M"_s, null, null, null, null, null},
        {9, u"D'Ávila"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {10, u"Straße"_s, u"S"_s, u"M"_s, null, null, null, null, null},
        {11, null, u"S"_s, u"F"_s, u"Santos"_s, u"SP"_s, null, null, null},
        {12, u""_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {13, u"ágata"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {14, u"Ágata"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {15, u"álvaro"_s, u"S"_s, u"M"_s, null, null, null, null, null},
        {16, u"Adriana"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {17, u"Ágatha Souza"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {18, u"Beatriz"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {19, u"João Pedro"_s, u"S"_s, u"M"_s, u"Çaçapava"_s, null, null, null, null},
        {20, u"JOAO LUCAS"_s, u"S"_s, u"M"_s, u"Cacapava"_s, null, null, null, null},
        {23, u"Ana Silva"_s, u"S"_s, u"F"_s, null, null, null, null, null},
        {100, u"Bia"_s, u"S "_s, u"F"_s, null, null, null, null, null},
    };
    // All readers go in within one transaction, so the test starts with a single committed state.
    db::Transaction transaction(db);
    for (const R &r : readers) {
        insert(db, u"ALUNO"_s,
            {{u"COD_ALUNO"_s, r.code}, {u"NOME"_s, r.name}, {u"ATIVO"_s, r.active},
                {u"SEXO"_s, r.sex}, {u"CIDADE"_s, r.city}, {u"UF"_s, r.uf}, {u"CPF"_s, r.cpf},
                {u"E_MAIL"_s, r.mail}, {u"RA"_s, r.ra}});
    }
    transaction.commit();
}

} // namespace

// Each test makes its own database, except the LIKE check, which reuses one database across all
// its data rows.
class TestSearchIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void likeMatchesAsTheDatabase_data();
    void likeMatchesAsTheDatabase();
    void readersAgreeWithTheDatabase();
    void catalogueAgreesWithTheDatabase();
    void followsChangesFromAnotherWorkstation();
    void changesCommittedOutOfOrderAreNotLost_data();
    void changesCommittedOutOfOrderAreNotLost();
    void followsATransactionLeftOpenAcrossManyChanges();
    void olderDatabaseGetsTheListSupport();
    void gridReadsPagesByKeyInTheGivenOrder();
    void listsShareTheIndexButNotTheirFilterEntries();
    // Removes the LIKE database once all the rows have run.
    void cleanupTestCase() { m_likeDatabase.reset(); }

private:
    // Created on the first data row and reused for all 126 rows (7 texts × 18 patterns).
    std::unique_ptr<test::TestDatabase> m_likeDatabase;
};

void TestSearchIndex::likeMatchesAsTheDatabase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    // "X𝄞Y" holds a character that takes two UTF-16 units in a QString, so patterns such as "X_Y"
    // check whether _ stands for one character as the database counts it.
    const QStringList texts
        = {u"ÁGATA"_s, u"ANA"_s, u"ANA "_s, u""_s, u"A%B"_s, u"ÇÃO"_s, u"X𝄞Y"_s};
    const QStringList patterns
        = {u"%"_s, u"_"_s, u"___"_s, u"A%"_s, u"%A"_s, u"%A%"_s, u"_G%"_s, u"ÁG%"_s, u"%NA"_s,
            u"ANA"_s, u"A_A"_s, u"%A_"_s, u"A%B"_s, u"%%B"_s, u"_Ã_"_s, u"Ç%"_s, u"X_Y"_s, u""_s};
    for (const QString &text : texts)
        for (const QString &pattern : patterns)
            QTest::addRow("'%s' like '%s'", qPrintable(text), qPrintable(pattern))
                << text << pattern;
}

void TestSearchIndex::likeMatchesAsTheDatabase()
{
    if (!m_likeDatabase)
        m_likeDatabase = std::make_unique<test::TestDatabase>(u"like-check"_s);
    const QSqlDatabase db = m_likeDatabase->db();
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    db::Transaction transaction(db);
    // Firebird gives the expected answer. Both values are cast to UTF8 varchar(20), and the text
    // uses the case- and accent-insensitive UNICODE_CI_AI collation. No escape clause is given, so
    // % and _ are wildcards in the pattern only.
    const bool expected = db::exists(db,
        u"select 1 from RDB$DATABASE where cast(:T as varchar(20) character set UTF8)"
        u" collate UNICODE_CI_AI like cast(:P as varchar(20) character set UTF8)"_s,
        {{u"T"_s, text}, {u"P"_s, pattern}});
    transaction.commit();
    // Both sides are folded the same way before matching, so the in-memory match must reproduce
    // the collation's result on its own.
    QCOMPARE(lists::likeMatch(lists::foldForSearch(text), lists::foldForSearch(pattern)), expected);
}

void TestSearchIndex::readersAgreeWithTheDatabase()
{
    test::TestDatabase database;
    addReaders(database.db());
    const lists::ListQueryDescription query = registers::readersQuery();
    lists::SearchIndex index(query);
    index.load(database.db());
    // The 22 rows inserted by addReaders.
    QCOMPARE(index.rowCount(), 22);
    compareEverything(database.db(), query, index, kTexts);
    // What the agreement means for the operator: Portuguese order, case and
    // accents ignored, and no match across two columns ("Ana Silva" lives in
    // "São Paulo").
    const auto found = [&](const QString &text, int order = 1) {
        const std::vector<qint64> keys = index.search(query, {text, {0, 0}, order});
        return QList<qint64>(keys.begin(), keys.end());
    };
    const QList<qint64> byName = found(QString());
    // Adriana, Ágatha, Beatriz: the accent on Ágatha must not move it out of alphabetical place.
    QVERIFY(byName.indexOf(16) < byName.indexOf(17));
    QVERIFY(byName.indexOf(17) < byName.indexOf(18));
    // "JOAO LUCAS" sorts before "João Pedro" by name, with case and accent ignored.
    QCOMPARE(found(u"joao"_s), (QList<qint64> {20, 19}));
    QCOMPARE(found(u"JOÃO"_s), found(u"João"_s));
    QCOMPARE(found(u"joao"_s), found(u"João"_s));
    QCOMPARE(found(u"çaçapava"_s), (QList<qint64> {20, 19}));
    // "Ana Silva" with "São Paulo" would contain this text only if the two columns were joined.
    QCOMPARE(found(u"silvasao"_s), QList<qint64>());
    // Two readers share the name "Ana Silva", and key order puts 1 before 23.
    QCOMPARE(found(u"silva"_s, 0), (QList<qint64> {1, 23}));
}

void TestSearchIndex::catalogueAgreesWithTheDatabase()
{
    test::TestDatabase database;
    const QSqlDatabase db = database.db();
    const QVariant null;
    struct T
    {
        int code;
        QVariant name, author, genre, active, barcode, publisher, language, subject;
    };
    // Titles 8 and 9 differ only in case and accents, so the orders have to break the tie the same
    // way the database does.
    const QList<T> titles = {
        {1, u"Rosa do Povo"_s, u"Carlos Drummond"_s, u"Poesia"_s, u"S"_s, u"9788535911"_s,
            u"Record"_s, u"Português"_s, null},
        {2, u"Grande Sertão"_s, u"João Guimarães Rosa"_s, u"Romance"_s, u"S"_s, null,
            u"Nova Fronteira"_s, null, u"sertão"_s},
        {3, u"A Hora da Estrela"_s, u"Clarice"_s, u"Romance"_s, u"N"_s, u"978"_s, null, null, null},
        {4, u"Ana Terra"_s, u"Erico"_s, null, u"S"_s, null, u"Globo"_s, null, null},
        {5, u"Contos"_s, u"MARIANA Souza"_s, u"Contos"_s, u"S"_s, u"123"_s, null, null, u"100%"_s},
        {6, u"Poemas"_s, u"ana cristina"_s, u"Poesia"_s, null, null, null, null, null},
        {7, null, null, null, u"S"_s, null, null, null, null},
        {8, u"Árvore"_s, u"Mário"_s, u"Infantil"_s, u"S"_s, u"9788"_s, u"Ática"_s, u"Inglês"_s,
            null},
        {9, u"arvore"_s, u"Mario"_s, u"Infantil"_s, u"S"_s, u"97"_s, u"Atica"_s, null, null},
    };
    {
        db::Transaction transaction(db);
        for (const T &t : titles) {
            insert(db, u"BIBL_LIVROS"_s,
                {{u"COD_LIVRO"_s, t.code}, {u"NOME"_s, t.name}, {u"AUTOR"_s, t.author},
                    {u"GENERO"_s, t.genre}, {u"ATIVO"_s, t.active}, {u"COD_BARRAS"_s, t.barcode},
                    {u"EDITORA"_s, t.publisher}, {u"IDIOMA"_s, t.language},
                    {u"ASSUNTO"_s, t.subject}});
        }
        transaction.commit();
    }
    const lists::ListQueryDescription query
        = collection::catalogueQuery({u"Ana"_s, u"Mário"_s, u"ROSA"_s}, {u"Poesia"_s, u"Rom"_s});
    lists::SearchIndex index(query);
    index.load(db);
    compareEverything(db, query, index, {QString(), u"rosa"_s, u"ana"_s, u"97"_s, u"á"_s, u"%"_s});
}

void TestSearchIndex::followsChangesFromAnotherWorkstation()
{
    test::TestDatabase database;
    addReaders(database.db());
    const QSqlDatabase other = database.openSecondConnection(u"other-workstation"_s);
    const lists::ListQueryDescription query = registers::readersQuery();
    lists::SearchIndex index(query);
    index.load(database.db());
    find(index, query, QString(), {0, 0}, 0); // builds the code order too

    {
        db::Transaction transaction(other);
        insert(other, u"ALUNO"_s,
            {{u"COD_ALUNO"_s, 50}, {u"NOME"_s, u"Anabela"_s}, {u"ATIVO"_s, u"S"_s}});
        db::run(other, u"update ALUNO set NOME = 'Zuleica' where COD_ALUNO = 1"_s);
        db::run(other, u"delete from ALUNO where COD_ALUNO = 2"_s);
        // The old key 3 must disappear and 99 must take its row.
        db::run(other, u"update ALUNO set COD_ALUNO = 99 where COD_ALUNO = 3"_s);
        transaction.commit();
    }
    {
        // This workstation's own changes come the same way.
        db::Transaction transaction(database.db());
        db::run(database.db(), u"update ALUNO set ATIVO = 'N' where COD_ALUNO = 4"_s);
        transaction.commit();
    }
    index.update(database.db());
    // One row was inserted and one deleted, so the count stays at 22.
    QCOMPARE(index.rowCount(), 22);
    QCOMPARE(find(index, query, u"anabela"_s, {0, 0}, 1), std::vector<qint64> {50});
    QCOMPARE(find(index, query, u"zuleica"_s, {0, 0}, 1), std::vector<qint64> {1});
    QCOMPARE(find(index, query, u"mariana"_s, {0, 0}, 1), std::vector<qint64> {99});
    compareEverything(database.db(), query, index, {QString(), u"ana"_s, u"a"_s});
    // Every change was committed, so nothing is left waiting.
    QCOMPARE(index.pendingChanges(), 0);
    QSqlDatabase::database(u"other-workstation"_s).close();
}

void TestSearchIndex::changesCommittedOutOfOrderAreNotLost_data()
{
    QTest::addColumn<bool>("recordsTransactions");
    QTest::newRow("log without transactions") << false;
    QTest::newRow("log with transactions") << true;
}

void TestSearchIndex::changesCommittedOutOfOrderAreNotLost()
{
    QFETCH(bool, recordsTransactions);
    test::TestDatabase database;
    // Turns the log back to the form without TRANSACAO, so both forms of the log are checked.
    if (!recordsTransactions)
        dropLogTransactions(database.db());
    QCOMPARE(logRecordsTransactions(database.db()), recordsTransactions);
    const QSqlDatabase first = database.openSecondConnection(u"first"_s);
    const QSqlDatabase second = database.openSecondConnection(u"second"_s);
    const lists::ListQueryDescription query = registers::readersQuery();
    lists::SearchIndex index(query);
    index.load(database.db());

    // The first workstation takes a log ID and commits only after the second
    // one has taken the next ID and committed.
    QVERIFY(QSqlDatabase(first).transaction());
    insert(first, u"ALUNO"_s, {{u"COD_ALUNO"_s, 1}, {u"NOME"_s, u"Lenta"_s}, {u"ATIVO"_s, u"S"_s}});
    QVERIFY(QSqlDatabase(second).transaction());
    insert(
        second, u"ALUNO"_s, {{u"COD_ALUNO"_s, 2}, {u"NOME"_s, u"Rápida"_s}, {u"ATIVO"_s, u"S"_s}});
    QVERIFY(QSqlDatabase(second).commit());

    index.update(database.db());
    // Only key 2 is visible yet, and the ID taken by the first connection is still waited on.
    QCOMPARE(find(index, query, QString(), {0, 0}, 0), std::vector<qint64> {2});
    QCOMPARE(index.pendingChanges(), 1);

    QVERIFY(QSqlDatabase(first).commit());
    index.update(database.db());
    // The late commit fills the gap, and both rows appear in key order.
    QCOMPARE(find(index, query, QString(), {0, 0}, 0), (std::vector<qint64> {1, 2}));
    QCOMPARE(index.pendingChanges(), 0);

    // A rolled back change leaves its ID unused; the search stays right.
    QVERIFY(QSqlDatabase(first).transaction());
    insert(first, u"ALUNO"_s, {{u"COD_ALUNO"_s, 3}, {u"NOME"_s, u"Desfeita"_s}});
    QVERIFY(QSqlDatabase(first).rollback());
    {
        db::Transaction transaction(second);
        db::run(second, u"update ALUNO set NOME = 'Veloz' where COD_ALUNO = 2"_s);
        transaction.commit();
    }
    index.update(database.db());
    // The update from the second connection is applied. The ID left unused by the rollback still
    // counts as one pending change.
    QCOMPARE(index.pendingChanges(), 1);
    QCOMPARE(find(index, query, u"veloz"_s, {0, 0}, 0), std::vector<qint64> {2});
    QCOMPARE(find(index, query, u"desfeita"_s, {0, 0}, 0), std::vector<qint64> {});

    // Loading again looks back over the recent log for transactions still open.
    QVERIFY(QSqlDatabase(first).transaction());
    insert(first, u"ALUNO"_s, {{u"COD_ALUNO"_s, 4}, {u"NOME"_s, u"Aberta"_s}});
    // Built while the first connection holds an uncommitted insert, which this load must not show.
    lists::SearchIndex fresh(query);
    fresh.load(database.db());
    QVERIFY(find(fresh, query, u"aberta"_s, {0, 0}, 0).empty());
    QVERIFY(QSqlDatabase(first).commit());
    fresh.update(database.db());
    QCOMPARE(find(fresh, query, u"aberta"_s, {0, 0}, 0), std::vector<qint64> {4});

    // Many skipped IDs at once (more stretches than one statement asks for),
    // with a change still open among them.
    QVERIFY(QSqlDatabase(first).transaction());
    insert(first, u"ALUNO"_s, {{u"COD_ALUNO"_s, 5}, {u"NOME"_s, u"Demorada"_s}});
    // Each pass leaves one ID unused by a rollback and commits one row on the main connection with
    // key code + 100 (200 to 229).
    for (int code = 100; code < 130; ++code) {
        QVERIFY(QSqlDatabase(second).transaction());
        insert(second, u"ALUNO"_s, {{u"COD_ALUNO"_s, code}, {u"NOME"_s, u"Desfeita"_s}});
        QVERIFY(QSqlDatabase(second).rollback());
        db::Transaction transaction(database.db());
        insert(
            database.db(), u"ALUNO"_s, {{u"COD_ALUNO"_s, code + 100}, {u"NOME"_s, u"Gravada"_s}});
        transaction.commit();
    }
    fresh.update(database.db());
    QCOMPARE(find(fresh, query, u"gravada"_s, {0, 0}, 0).size(), std::size_t(30));
    // More than 30 are waited on: the 30 rolled-back IDs plus the change that is still open.
    QVERIFY(fresh.pendingChanges() > 30);
    QVERIFY(QSqlDatabase(first).commit());
    fresh.update(database.db());
    QCOMPARE(find(fresh, query, u"demorada"_s, {0, 0}, 0), std::vector<qint64> {5});
    QVERIFY(find(fresh, query, u"desfeita"_s, {0, 0}, 0).empty());

    QSqlDatabase::database(u"first"_s).close();
    QSqlDatabase::database(u"second"_s).close();
}

void TestSearchIndex::followsATransactionLeftOpenAcrossManyChanges()
{
    test::TestDatabase database;
    const QSqlDatabase db = database.db();
    QVERIFY(logRecordsTransactions(db));
    addReaders(db);
    const QSqlDatabase slow = database.openSecondConnection(u"slow"_s);
    const QSqlDatabase busy = database.openSecondConnection(u"busy"_s);
    const lists::ListQueryDescription query = registers::readersQuery();
    lists::SearchIndex early(query); // read before the slow transaction opens
    early.load(db);

    QVERIFY(QSqlDatabase(slow).transaction());
    db::run(slow, u"update ALUNO set NOME = 'Demorada' where COD_ALUNO = 3"_s);
    // 5,000 changes commit meanwhile (and one is rolled back); the index
    // follows them, still looking only for what the open transactions took.
    constexpr int kBatches = 100;
    constexpr int kPerBatch = 50;
    // 100 batches of 50 inserts commit keys 1000 to 5999. Before batch 50, one insert with key 999
    // is rolled back.
    for (int batch = 0; batch < kBatches; ++batch) {
        if (batch == 50) {
            QVERIFY(QSqlDatabase(busy).transaction());
            insert(busy, u"ALUNO"_s, {{u"COD_ALUNO"_s, 999}, {u"NOME"_s, u"Desfeita"_s}});
            QVERIFY(QSqlDatabase(busy).rollback());
        }
        db::Transaction transaction(busy);
        for (int i = 0; i < kPerBatch; ++i) {
            insert(busy, u"ALUNO"_s,
                {{u"COD_ALUNO"_s, 1000 + batch * kPerBatch + i}, {u"NOME"_s, u"Apressada"_s}});
        }
        transaction.commit();
        // Every tenth batch checks the count. After batch 9 there are 500 rows, and after batch 59
        // there are 3000.
        if (batch % 10 == 9) {
            early.update(db);
            QCOMPARE(find(early, query, u"apressada"_s, {0, 0}, 0).size(),
                std::size_t((batch + 1) * kPerBatch));
            // Before batch 50 only the slow transaction is pending, and after it the rolled-back
            // ID adds a second.
            QCOMPARE(early.pendingChanges(), batch < 50 ? 1 : 2);
        }
    }
    // Read while the transaction is still open, 5,000 log IDs after its change.
    lists::SearchIndex late(query);
    late.load(db);
    // Loaded 5,000 log IDs after the slow change, this index must still know a transaction is
    // open.
    QVERIFY(late.awaitsOpenTransactions());
    for (lists::SearchIndex *index : {&early, &late}) {
        index->update(db);
        // Until the slow transaction commits, reader 3 keeps its committed name, Mariana.
        QVERIFY(find(*index, query, u"demorada"_s, {0, 0}, 0).empty());
        QCOMPARE(find(*index, query, u"mariana"_s, {0, 0}, 0), std::vector<qint64> {3});
    }

    QVERIFY(QSqlDatabase(slow).commit());
    for (lists::SearchIndex *index : {&early, &late}) {
        index->update(db);
        QCOMPARE(find(*index, query, u"demorada"_s, {0, 0}, 0), std::vector<qint64> {3});
        QVERIFY(find(*index, query, u"mariana"_s, {0, 0}, 0).empty());
        QVERIFY(find(*index, query, u"desfeita"_s, {0, 0}, 0).empty());
        // Nothing is pending and nothing is awaited once the slow transaction has committed.
        QCOMPARE(index->pendingChanges(), 0);
        QVERIFY(!index->awaitsOpenTransactions());
    }
    compareEverything(db, query, late, {QString(), u"a"_s});
    QSqlDatabase::database(u"slow"_s).close();
    QSqlDatabase::database(u"busy"_s).close();
}

void TestSearchIndex::olderDatabaseGetsTheListSupport()
{
    test::TestDatabase database;
    const QSqlDatabase db = database.db();
    // Removes the whole list support, each statement committed on its own, to mimic a database
    // made before it existed.
    for (const QString &statement : {u"drop trigger RESERVA_ALTERACOES"_s,
             u"drop trigger ALUNO_ALTERACOES"_s, u"drop trigger FUNCIONARIOS_ALTERACOES"_s,
             u"drop trigger BIBL_LIVROS_ALTERACOES"_s, u"drop procedure P_CHAVES"_s,
             u"drop table REG_ALTERACOES"_s, u"drop sequence GEN_REG_ALTERACOES"_s}) {
        db::Transaction transaction(db);
        db::runDirect(db, statement);
        transaction.commit();
    }
    QVERIFY(!db::hasListSupport(db));
    QString error;
    QVERIFY2(db::ensureListSupport(db, &error), qPrintable(error));
    QVERIFY(db::hasListSupport(db));
    // A second call on a complete install must succeed without adding anything.
    QVERIFY(db::ensureListSupport(db, &error)); // nothing to add the second time

    // An install cut short (one trigger missing) is completed.
    {
        db::Transaction transaction(db);
        db::runDirect(db, u"drop trigger FUNCIONARIOS_ALTERACOES"_s);
        transaction.commit();
    }
    // A single missing trigger is enough for the check to fail.
    QVERIFY(!db::hasListSupport(db));
    QVERIFY2(db::ensureListSupport(db, &error), qPrintable(error));
    QVERIFY(db::hasListSupport(db));

    db::Transaction transaction(db);
    insert(db, u"ALUNO"_s, {{u"COD_ALUNO"_s, 7}, {u"NOME"_s, u"Nova"_s}});
    // Still in the same transaction, the reinstalled trigger has already logged the new key 7.
    QCOMPARE(
        db::scalar(db, u"select CHAVE from REG_ALTERACOES where TABELA = 'ALUNO'"_s).toInt(), 7);
    transaction.commit();
}

void TestSearchIndex::gridReadsPagesByKeyInTheGivenOrder()
{
    test::TestDatabase database;
    const QSqlDatabase db = database.db();
    {
        db::Transaction transaction(db);
        // 250 readers are inserted, then 150 is deleted, so one key in the list has no row.
        for (int code = 1; code <= 250; ++code)
            insert(db, u"ALUNO"_s, {{u"COD_ALUNO"_s, code}, {u"NOME"_s, u"Leitor %1"_s.arg(code)}});
        db::run(db, u"delete from ALUNO where COD_ALUNO = 150"_s);
        transaction.commit();
    }
    std::vector<qint64> keys;
    // Keys run in descending order and still include 150, the deleted key.
    for (int code = 250; code >= 1; --code)
        keys.push_back(code);
    lists::PagedQueryModel model;
    model.setColumns(registers::readersColumns());
    model.setKeys(db, u"ALUNO"_s, u"COD_ALUNO"_s, keys);
    // The first page covers the 100 keys 250 to 151.
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(model.canFetchMore());
    model.fetchMore();
    // The keys 150 to 51 give 99 rows, because 150 has no row.
    QCOMPARE(model.rowCount(), 199); // 150 is gone
    model.fetchMore();
    QCOMPARE(model.rowCount(), 249);
    QVERIFY(!model.canFetchMore());
    QCOMPARE(model.record(0).value(u"COD_ALUNO"_s).toInt(), 250);
    // Row 100 is 149, since the missing 150 is skipped instead of leaving an empty row.
    QCOMPARE(model.record(100).value(u"COD_ALUNO"_s).toInt(), 149);
    QCOMPARE(model.record(248).value(u"NOME"_s).toString(), u"Leitor 1"_s);
}

void TestSearchIndex::listsShareTheIndexButNotTheirFilterEntries()
{
    test::TestDatabase database;
    const QSqlDatabase db = database.db();
    {
        db::Transaction transaction(db);
        insert(db, u"BIBL_LIVROS"_s,
            {{u"COD_LIVRO"_s, 1}, {u"NOME"_s, u"Um"_s}, {u"AUTOR"_s, u"Ana Souza"_s},
                {u"ATIVO"_s, u"S"_s}});
        insert(db, u"BIBL_LIVROS"_s,
            {{u"COD_LIVRO"_s, 2}, {u"NOME"_s, u"Dois"_s}, {u"AUTOR"_s, u"Mário"_s},
                {u"ATIVO"_s, u"S"_s}});
        transaction.commit();
    }
    const lists::ListQueryDescription firstQuery = collection::catalogueQuery({u"Ana"_s}, {});
    const auto first = lists::SearchIndex::shared(db, firstQuery);
    first->update(db);
    // {1, 0, 1} takes the second entry of the first filter, which here is the author name Ana, and
    // finds book 1.
    QCOMPARE(find(*first, firstQuery, QString(), {1, 0, 1}, 1), std::vector<qint64> {1});

    // The next opening reads the names again: its entries are the ones used.
    const lists::ListQueryDescription secondQuery = collection::catalogueQuery({u"Mário"_s}, {});
    const auto second = lists::SearchIndex::shared(db, secondQuery);
    // The same database gives the same index object.
    QCOMPARE(second.get(), first.get());
    QCOMPARE(find(*second, secondQuery, QString(), {1, 0, 1}, 1), std::vector<qint64> {2});
    // A list still open keeps the entries it read: the same choice is another name.
    QCOMPARE(find(*first, firstQuery, QString(), {1, 0, 1}, 1), std::vector<qint64> {1});

    test::TestDatabase other(u"another-database"_s);
    // A different database gets an index of its own.
    QVERIFY(lists::SearchIndex::shared(other.db(), collection::catalogueQuery({}, {})).get()
        != first.get());
}

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_search_index.moc"
