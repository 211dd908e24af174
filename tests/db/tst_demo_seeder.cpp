/*
 * Checks the demo-data seeder on real test databases. The counts it reports must match the rows it
 * wrote. The rows must keep a set of consistency rules, each written as an SQL count of offending
 * rows. The data must also look like a working library spread over two years. The same seed must
 * reproduce every row and another seed must change them. Refused requests must leave the tables as
 * they were. Keys the database hands out afterwards must continue after the seeded ones. Most
 * tests fix today's date so the date rules do not depend on the day they run.
 */
#include "TestDatabase.h"
#include "db/DbError.h"
#include "db/DemoSeeder.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using livrana::test::TestDatabase;

namespace {

// Fixed reference date, used both for seeding and for the :HOJE parameter of the date rules.
const QDate kToday(2025, 3, 14);

// A small library of 50 titles, 30 readers, 5 employees and 200 loans, dated kToday. Only the seed
// differs between callers.
db::DemoSize smallSize(quint32 seed = 7)
{
    db::DemoSize size;
    size.titles = 50;
    size.readers = 30;
    size.employees = 5;
    size.loans = 200;
    size.seed = seed;
    size.today = kToday;
    return size;
}

// Runs one scalar query inside its own transaction guard and returns the result as a number. A
// NULL result, as from max() or sum() over no rows, comes back as 0.
qint64 number(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction t(db);
    return db::scalar(db, sql, binds).toLongLong();
}

qint64 rowsOf(const QSqlDatabase &db, const QString &table)
{
    return number(db, u"select count(*) from "_s + table);
}

// Every row of the tables the seeder writes, as text, in key order.
QStringList contents(const QSqlDatabase &db)
{
    // Each entry is a table name plus its ordering, so rows come out in a stable order. The same
    // entry also prefixes every row, which sameSeedSameRows filters on.
    static const QStringList kTables = {
        u"AUTORES order by 1"_s,
        u"EDITORAS order by 1"_s,
        u"CLASSLITERARIA order by 1"_s,
        u"BIBL_LIVROS order by 1"_s,
        u"BIBL_LIVR_EX order by 1, 2"_s,
        u"ALUNO order by 1"_s,
        u"FUNCIONARIOS order by 1"_s,
        u"BIBL_LOCACOES order by 1"_s,
        u"RENOVACAO order by 1"_s,
        u"RESERVA order by 1"_s,
    };
    QStringList rows;
    db::Transaction t(db);
    for (const QString &table : kTables) {
        QSqlQuery q = db::run(db, u"select * from "_s + table);
        // Each row becomes the table entry followed by its fields, all joined by '|'; an author
        // row starts with "AUTORES order by 1|1|".
        while (q.next()) {
            QStringList fields {table};
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            rows << fields.join(u'|');
        }
    }
    return rows;
}

// Rules the data must keep; each query counts the rows that break its rule.
const QList<std::pair<QString, QString>> &rules()
{
    // Each rule pairs a description with a query that returns how many rows break it, 0 when the
    // data is consistent. In the first rule, a later loan of the same copy dated on or before the
    // earlier loan's return day counts once. An earlier loan not yet returned takes the later
    // loan's own date through coalesce, so any later loan of that copy counts. The bar-code rule
    // subtracts distinct codes from rows: 50 titles with 49 distinct codes give 1.
    static const QList<std::pair<QString, QString>> list = {
        {u"a copy lent twice at once"_s,
            u"select count(*) from BIBL_LOCACOES A join BIBL_LOCACOES B on B.COD_LIVRO = "
            u"A.COD_LIVRO "
            u"and B.COD_EXEMPLAR = A.COD_EXEMPLAR and B.SEQUENCIA > A.SEQUENCIA "
            u"where B.DATA <= coalesce(A.DT_RETORNO, B.DATA)"_s},
        {u"a copy pointing at anything but its own open loan"_s,
            u"select count(*) from BIBL_LIVR_EX E where E.SEQ_LOCACAO <> 0 and not exists ("
            u"select 1 from BIBL_LOCACOES L where L.SEQUENCIA = E.SEQ_LOCACAO and L.COD_LIVRO = "
            u"E.COD_LIVRO "
            u"and L.COD_EXEMPLAR = E.COD_EXEMPLAR and L.DEVOLVIDO = 'N')"_s},
        {u"an open loan whose copy does not point back"_s,
            u"select count(*) from BIBL_LOCACOES L where L.DEVOLVIDO = 'N' and not exists ("
            u"select 1 from BIBL_LIVR_EX E where E.COD_LIVRO = L.COD_LIVRO and E.COD_EXEMPLAR = "
            u"L.COD_EXEMPLAR "
            u"and E.SEQ_LOCACAO = L.SEQUENCIA and E.ATIVO = 'S')"_s},
        {u"a loan of a copy that does not exist"_s,
            u"select count(*) from BIBL_LOCACOES L where not exists (select 1 from BIBL_LIVR_EX E "
            u"where E.COD_LIVRO = L.COD_LIVRO and E.COD_EXEMPLAR = L.COD_EXEMPLAR)"_s},
        {u"a reader's loan that does not match the reader"_s,
            u"select count(*) from BIBL_LOCACOES L left join ALUNO A on A.COD_ALUNO = L.COD_ALUNO "
            u"where L.TIPO_AF = 'L' and (L.COD_FUNCIONARIO <> 0 or A.NOME is distinct from L.NOME "
            u"or A.DT_CADASTRO > L.DATA or (L.DEVOLVIDO = 'N' and A.ATIVO <> 'S'))"_s},
        {u"an employee's loan that does not match the employee"_s,
            u"select count(*) from BIBL_LOCACOES L left join FUNCIONARIOS F on F.MATRICULA = "
            u"L.COD_FUNCIONARIO "
            u"where L.TIPO_AF = 'F' and (L.COD_ALUNO <> 0 or F.NOME is distinct from L.NOME "
            u"or F.DTADMISSAO > L.DATA or (L.DEVOLVIDO = 'N' and F.ATIVO <> 'S'))"_s},
        {u"a loan with dates out of order"_s,
            u"select count(*) from BIBL_LOCACOES L join BIBL_LIVROS B on B.COD_LIVRO = L.COD_LIVRO "
            u"where L.TIPO_AF not in ('L', 'F') or L.USUARIO <> 1 or L.DT_RETIRADA <> L.DATA "
            u"or L.DATA <= B.DT_AQUISICAO or L.DATA > :HOJE "
            u"or L.DT_DEVOLUCAO <> L.DATA + B.DIASDEVOL * (1 + L.QTD_RENOV) "
            u"or (L.DEVOLVIDO = 'S' and (L.DT_RETORNO is null or L.DT_RETORNO < L.DATA or "
            u"L.DT_RETORNO > :HOJE)) "
            u"or (L.DEVOLVIDO = 'N' and L.DT_RETORNO is not null) or L.DEVOLVIDO not in ('S', 'N')"_s},
        {u"a renewal count that does not match the renewals"_s,
            u"select count(*) from BIBL_LOCACOES L where L.QTD_RENOV <> (select count(*) from "
            u"RENOVACAO R "
            u"where R.SEQ_LOCACAO = L.SEQUENCIA) or (L.QTD_RENOV > 0 and L.OBSERVACAO not starting with 'Renovado')"_s},
        {u"a renewal outside its loan"_s,
            u"select count(*) from RENOVACAO R left join BIBL_LOCACOES L on L.SEQUENCIA = "
            u"R.SEQ_LOCACAO "
            u"left join BIBL_LIVROS B on B.COD_LIVRO = L.COD_LIVRO where L.SEQUENCIA is null "
            u"or R.DATA <= L.DATA or R.DATA > coalesce(L.DT_RETORNO, :HOJE) or R.QTD_DIAS <> B.DIASDEVOL"_s},
        {u"a fulfilled reservation without the loan it became"_s,
            u"select count(*) from RESERVA R where R.SITUACAO = 'F' and not exists (select 1 from "
            u"BIBL_LOCACOES L "
            u"where L.SEQUENCIA = R.SEQ_LOCACAO and L.COD_LIVRO = R.COD_LIVRO and L.TIPO_AF = "
            u"R.TIPO_AF "
            u"and L.COD_ALUNO = R.COD_ALUNO and L.COD_FUNCIONARIO = R.COD_FUNCIONARIO and L.DATA > R.DATA)"_s},
        {u"an open or cancelled reservation tied to a loan, or of nobody"_s,
            u"select count(*) from RESERVA R where (R.SITUACAO in ('A', 'C') and R.SEQ_LOCACAO <> "
            u"0) "
            u"or R.SITUACAO not in ('A', 'F', 'C') or R.DATA > :HOJE or not exists (select 1 from "
            u"BIBL_LIVROS B "
            u"where B.COD_LIVRO = R.COD_LIVRO) or (R.TIPO_AF = 'L' and not exists (select 1 from "
            u"ALUNO A "
            u"where A.COD_ALUNO = R.COD_ALUNO and R.COD_FUNCIONARIO = 0)) or (R.TIPO_AF = 'F' and "
            u"not exists "
            u"(select 1 from FUNCIONARIOS F where F.MATRICULA = R.COD_FUNCIONARIO and R.COD_ALUNO = 0))"_s},
        {u"a title whose names differ from its codes"_s,
            u"select count(*) from BIBL_LIVROS B left join AUTORES A on A.COD_AUTOR = B.COD_AUTOR "
            u"left join CLASSLITERARIA C on C.COD_CLASSLIT = B.COD_CLASSLIT "
            u"left join EDITORAS E on E.COD_EDITORA = B.COD_EDITORA left join IDIOMAS I on "
            u"I.COD_IDIOMA = B.COD_IDIOMA "
            u"where B.AUTOR is distinct from A.NOM_AUTOR or B.GENERO is distinct from C.NOM_CLASS "
            u"or B.EDITORA is distinct from E.NOM_EDITORA or B.IDIOMA is distinct from I.IDIOMA"_s},
        {u"a title with values out of range"_s,
            u"select count(*) from BIBL_LIVROS where TIPO not in ('L', 'C', 'D', 'A', 'F') "
            u"or ATIVO not in ('S', 'N') or VERIFICADO <> 'N' or DIASDEVOL not between 7 and 30 "
            u"or QTD_EXEMPLARES not between 1 and 5 or DT_AQUISICAO > :HOJE or NOME = '' "
            u"or COD_BARRAS <> ISBN or COD_BARRAS not similar to '97[89][0-9]{10}'"_s},
        {u"a title whose copies are not numbered 1..QTD_EXEMPLARES"_s,
            u"select count(*) from BIBL_LIVROS B where B.QTD_EXEMPLARES <> (select count(*) from "
            u"BIBL_LIVR_EX E "
            u"where E.COD_LIVRO = B.COD_LIVRO and E.COD_EXEMPLAR between 1 and B.QTD_EXEMPLARES "
            u"and E.ATIVO in ('S', 'N'))"_s},
        {u"a bar code used twice"_s,
            u"select count(*) - count(distinct COD_BARRAS) from BIBL_LIVROS"_s},
        {u"a person with malformed fields"_s,
            u"select (select count(*) from ALUNO where SEXO not in ('M', 'F') or ATIVO not in "
            u"('S', 'N') "
            u"or CEP not similar to '[0-9]{8}' or CPF not similar to '[0-9]{11}' or UF not similar "
            u"to '[A-Z]{2}' "
            u"or dateadd(4 year to DT_NASCIM) > DT_CADASTRO or DT_CADASTRO > :HOJE or NOME = '') + "
            u"(select count(*) from FUNCIONARIOS where ATIVO not in ('S', 'N') or CEP not similar "
            u"to '[0-9]{8}' "
            u"or CPF not similar to '[0-9]{11}' or dateadd(18 year to DTNASCIM) > DTADMISSAO "
            u"or DTADMISSAO > :HOJE) from RDB$DATABASE"_s},
    };
    return list;
}

// Names each failing rule with its count of offending rows, as "rule (n)", so one failure message
// lists every broken rule.
QStringList brokenRules(const QSqlDatabase &db, const QDate &today)
{
    QStringList broken;
    for (const auto &[rule, sql] : rules()) {
        db::Binds binds;
        // Only queries that name :HOJE get the date bound.
        if (sql.contains(u":HOJE"_s))
            binds.push_back({u"HOJE"_s, today});
        const qint64 offending = number(db, sql, binds);
        if (offending != 0)
            broken << u"%1 (%2)"_s.arg(rule).arg(offending);
    }
    return broken;
}

// Checks the EAN-13 check digit. The first twelve digits are weighted 1, 3, 1, 3 and so on, and
// the thirteenth must bring the sum up to a multiple of ten. For 978030640615 the sum is 93, so
// the check digit must be (10 - 3) % 10 = 7. The outer % 10 turns a sum ending in 0 into check
// digit 0 rather than 10. The code needs at least 13 characters, which the bar-code rule's pattern
// demands.
bool validEan13(const QString &code)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += code.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return code.at(12).digitValue() == (10 - sum % 10) % 10;
}

} // namespace

class TstDemoSeeder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // borrowerKinds is the expected sorted string of distinct TIPO_AF letters: F for employee
    // loans, L for reader loans.
    void keepsItsRules_data()
    {
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("loans");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("borrowerKinds");

        QTest::newRow("small library") << 50 << 30 << 5 << 200 << kToday << u"FL"_s;
        // An invalid date; for this row the rules are checked against the current date.
        QTest::newRow("dated today") << 20 << 10 << 2 << 60 << QDate() << u"FL"_s;
        // Far more loans than two years can hold on a handful of copies.
        QTest::newRow("few copies, many loans") << 3 << 8 << 0 << 3000 << kToday << u"L"_s;
        // With no readers every loan must go to an employee. The row above has no employees, so it
        // gives reader loans only.
        QTest::newRow("staff only") << 10 << 0 << 4 << 80 << kToday << u"F"_s;
        // No loans, so no borrower kinds at all.
        QTest::newRow("no loans") << 10 << 5 << 1 << 0 << kToday << QString();
    }

    void keepsItsRules()
    {
        QFETCH(int, titles);
        QFETCH(int, readers);
        QFETCH(int, employees);
        QFETCH(int, loans);
        QFETCH(QDate, today);
        QFETCH(QString, borrowerKinds);

        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::DemoSize size;
        size.titles = titles;
        size.readers = readers;
        size.employees = employees;
        size.loans = loans;
        // A fixed seed means a failing row reproduces the same data.
        size.seed = 11;
        size.today = today;
        const db::DemoCounts counts = db::seedDemo(db, size);

        QCOMPARE(counts.titles, titles);
        QCOMPARE(counts.readers, readers);
        QCOMPARE(counts.employees, employees);
        QCOMPARE(counts.loans, loans);
        QCOMPARE(rowsOf(db, u"BIBL_LIVROS"_s), titles);
        QCOMPARE(rowsOf(db, u"ALUNO"_s), readers);
        QCOMPARE(rowsOf(db, u"FUNCIONARIOS"_s), employees);
        QCOMPARE(rowsOf(db, u"BIBL_LOCACOES"_s), loans);
        QCOMPARE(rowsOf(db, u"BIBL_LIVR_EX"_s), counts.copies);
        // The copies written must equal the sum of QTD_EXEMPLARES over the titles, as well as the
        // count the seeder reports.
        QCOMPARE(number(db, u"select sum(QTD_EXEMPLARES) from BIBL_LIVROS"_s), counts.copies);
        QCOMPARE(number(db, u"select count(*) from BIBL_LOCACOES where DEVOLVIDO = 'N'"_s),
            counts.openLoans);
        QCOMPARE(rowsOf(db, u"RENOVACAO"_s), counts.renewals);
        QCOMPARE(rowsOf(db, u"RESERVA"_s), counts.reservations);
        // Reservations are one tenth of the loans, rounded: 200 loans give 20, 60 give 6 and 0
        // give 0.
        QCOMPARE(counts.reservations, std::llround(loans * 0.1));

        // When the row gave no date, the rules use today's date.
        const QStringList broken = brokenRules(db, today.isValid() ? today : QDate::currentDate());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u"; "_s)));

        // Letters are joined in TIPO_AF order, so readers and employees together give "FL".
        QString kinds;
        {
            db::Transaction t(db);
            QSqlQuery q = db::run(db, u"select distinct TIPO_AF from BIBL_LOCACOES order by 1"_s);
            while (q.next())
                kinds += q.value(0).toString();
        }
        QCOMPARE(kinds, borrowerKinds);

        // Every bar code must also carry a valid EAN-13 check digit, beyond the 13-digit pattern
        // of the rule.
        db::Transaction t(db);
        QSqlQuery codes = db::run(db, u"select COD_BARRAS from BIBL_LIVROS"_s);
        while (codes.next())
            QVERIFY2(validEan13(codes.value(0).toString()), qPrintable(codes.value(0).toString()));
    }

    // Checks the shape of the data beyond its rules, using smallSize with seed 7 and kToday.
    void looksLikeALibrary()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        const db::DemoCounts counts = db::seedDemo(db, smallSize());

        // Most loans are over; some are still out, some of those overdue.
        QVERIFY(counts.openLoans > 0);
        // With 200 loans, between 1 and 99 of them may still be open.
        QVERIFY(counts.openLoans < counts.loans / 2);
        QVERIFY(counts.renewals > 0);
        const auto loansWhere = [&](const QString &where) {
            db::Binds binds;
            if (where.contains(u":HOJE"_s))
                binds.push_back({u"HOJE"_s, kToday});
            return number(db, u"select count(*) from BIBL_LOCACOES where "_s + where, binds);
        };
        // Open loans both overdue and not yet due must occur, as must returned loans both late and
        // on time, and employee loans.
        QVERIFY(loansWhere(u"DEVOLVIDO = 'N' and DT_DEVOLUCAO < :HOJE"_s) > 0);
        QVERIFY(loansWhere(u"DEVOLVIDO = 'N' and DT_DEVOLUCAO >= :HOJE"_s) > 0);
        QVERIFY(loansWhere(u"DEVOLVIDO = 'S' and DT_RETORNO > DT_DEVOLUCAO"_s) > 0);
        QVERIFY(loansWhere(u"DEVOLVIDO = 'S' and DT_RETORNO <= DT_DEVOLUCAO"_s) > 0);
        QVERIFY(loansWhere(u"TIPO_AF = 'F'"_s) > 0);
        // Spread over the last two years, not piled up at either end.
        QVERIFY(loansWhere(u"DATA < dateadd(-365 day to :HOJE)"_s) > counts.loans / 5);
        QVERIFY(loansWhere(u"DATA >= dateadd(-365 day to :HOJE)"_s) > counts.loans / 5);
        QCOMPARE(loansWhere(u"DATA < dateadd(-731 day to :HOJE)"_s), 0);
        // Each reservation state must occur at least once: open (A), fulfilled (F) and cancelled
        // (C).
        for (const QString &situation : {u"A"_s, u"F"_s, u"C"_s})
            QVERIFY(number(db, u"select count(*) from RESERVA where SITUACAO = :S"_s,
                        {{u"S"_s, situation}})
                > 0);

        // Titles of type L are more than half of all titles but not all of them. Most readers are
        // active, and most titles are in Portuguese.
        const qint64 books = number(db, u"select count(*) from BIBL_LIVROS where TIPO = 'L'"_s);
        QVERIFY(books > counts.titles / 2 && books < counts.titles);
        QVERIFY(number(db, u"select count(*) from ALUNO where ATIVO = 'S'"_s) > counts.readers / 2);
        QVERIFY(number(db, u"select count(*) from BIBL_LIVROS where IDIOMA = 'Português'"_s)
            > counts.titles / 2);
    }

    // Three databases under different names so they can exist side by side. Two get seed 7 and one
    // gets seed 8.
    void sameSeedSameRows()
    {
        TestDatabase first(u"primeiro"_s);
        TestDatabase second(u"segundo"_s);
        TestDatabase other(u"outro"_s);
        const db::DemoCounts a = db::seedDemo(first.db(), smallSize(7));
        const db::DemoCounts b = db::seedDemo(second.db(), smallSize(7));
        db::seedDemo(other.db(), smallSize(8));

        QCOMPARE(b.copies, a.copies);
        QCOMPARE(b.openLoans, a.openLoans);
        QCOMPARE(b.renewals, a.renewals);
        const QStringList rows = contents(first.db());
        // Requiring more than 500 rows makes the equality cover real data rather than nearly empty
        // tables.
        QVERIFY(rows.size() > 500);
        QCOMPARE(contents(second.db()), rows);

        // Another seed changes titles, people and loans alike.
        const QStringList otherRows = contents(other.db());
        // Rows are picked by their table prefix, such as "^BIBL_LIVROS order", and compared per
        // table. Each of the three tables must therefore differ under the other seed.
        for (const QString &table : {u"BIBL_LIVROS"_s, u"ALUNO"_s, u"BIBL_LOCACOES"_s}) {
            const auto of = [&](const QStringList &all) {
                return all.filter(QRegularExpression(u"^"_s + table + u" order"_s));
            };
            QVERIFY2(of(otherRows) != of(rows), qPrintable(table));
        }
    }

    // before tells what the database already holds: "seed" for a full demo seed, "author" for one
    // author row, empty for nothing. In a message, %1 stands for any number of copies.
    void refuses_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("titles");
        QTest::addColumn<int>("readers");
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("loans");
        QTest::addColumn<QString>("message");

        QTest::newRow("seeded twice")
            << u"seed"_s << 5 << 5 << 1 << 10
            << u"O banco de dados já tem títulos: os dados de demonstração só "
               u"podem ser gravados em um banco novo."_s;
        QTest::newRow("an author of its own")
            << u"author"_s << 5 << 5 << 1 << 10
            << u"O banco de dados já tem autores: os dados de "
               u"demonstração só podem ser gravados em um banco novo."_s;
        QTest::newRow("loans without titles")
            << QString() << 0 << 5 << 1 << 10
            << u"Não há empréstimos sem títulos: peça também títulos."_s;
        QTest::newRow("loans without borrowers")
            << QString() << 5 << 0 << 0 << 10
            << u"Não há empréstimos sem leitores ou funcionários: peça também leitores."_s;
        QTest::newRow("negative")
            << QString() << 5 << -1 << 0 << 0
            << u"As quantidades dos dados de demonstração não podem ser negativas."_s;
        // One title holds at most five copies under the title rule, far too few for 100 000 loans.
        QTest::newRow("more loans than copies can hold")
            << QString() << 1 << 5 << 0 << 100'000
            << u"São empréstimos demais para %1 exemplares: peça menos empréstimos ou mais títulos."_s;
    }

    void refuses()
    {
        QFETCH(QString, before);
        QFETCH(int, titles);
        QFETCH(int, readers);
        QFETCH(int, employees);
        QFETCH(int, loans);
        QFETCH(QString, message);

        TestDatabase database;
        const QSqlDatabase db = database.db();
        // The existing data is committed before the refused seed, so contents() sees it in the
        // snapshot.
        if (before == u"seed"_s) {
            db::seedDemo(db, smallSize());
        } else if (before == u"author"_s) {
            db::Transaction t(db);
            db::run(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (0, :NOME)"_s,
                {{u"NOME"_s, u"Autora da Casa"_s}});
            t.commit();
        }
        // Snapshot of every seeded table. A refused seed must leave them identical, with nothing
        // half written.
        const QStringList rowsBefore = contents(db);

        db::DemoSize size;
        size.titles = titles;
        size.readers = readers;
        size.employees = employees;
        size.loans = loans;
        size.today = kToday;
        try {
            db::seedDemo(db, size);
            QFAIL("the request should have been refused");
        } catch (const db::DbError &e) {
            // A message with %1 becomes an anchored pattern: the escaped text before it, one or
            // more digits, then the escaped text after it. So "...para 3 exemplares..." matches
            // whatever the count is.
            if (message.contains(u"%1"_s)) {
                const QStringList parts = message.split(u"%1"_s);
                const QRegularExpression pattern(u"^"_s + QRegularExpression::escape(parts.at(0))
                    + u"[0-9]+"_s + QRegularExpression::escape(parts.at(1)) + u"$"_s);
                QVERIFY2(pattern.match(e.message()).hasMatch(), qPrintable(e.message()));
            } else {
                QCOMPARE(e.message(), message);
            }
        }
        QCOMPARE(contents(db), rowsBefore);
    }

    // After seeding, inserts that give 0 as the key must receive the next key past the seeded
    // maximum.
    void keysContinueAfterTheData()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::seedDemo(db, smallSize());

        struct Insert
        {
            QString table;
            QString key;
            QString column; // one more column, given the value below
            QVariant value;
        };
        const Insert inserts[] = {
            {u"BIBL_LIVROS"_s, u"COD_LIVRO"_s, u"NOME"_s, u"Novo título"_s},
            {u"AUTORES"_s, u"COD_AUTOR"_s, u"NOM_AUTOR"_s, u"Nova autora"_s},
            {u"EDITORAS"_s, u"COD_EDITORA"_s, u"NOM_EDITORA"_s, u"Nova editora"_s},
            {u"CLASSLITERARIA"_s, u"COD_CLASSLIT"_s, u"NOM_CLASS"_s, u"Nova classe"_s},
            {u"BIBL_LOCACOES"_s, u"SEQUENCIA"_s, u"COD_ALUNO"_s, 1},
            {u"RENOVACAO"_s, u"SEQUENCIA"_s, u"QTD_DIAS"_s, 7},
            {u"RESERVA"_s, u"COD_RESERVA"_s, u"COD_ALUNO"_s, 1},
        };
        for (const Insert &insert : inserts) {
            // Highest seeded key in the table. If the titles are numbered up to 50, for example,
            // the new title must get 51.
            const qint64 highest
                = number(db, u"select max(%1) from %2"_s.arg(insert.key, insert.table));
            // The seeder must have written keys above 1, so the check really starts after seeded
            // keys.
            QVERIFY2(highest > 1, qPrintable(insert.table));
            qint64 key = 0;
            try {
                db::Transaction t(db);
                // Each insert passes 0 as the key and reads back the stored key through returning.
                // An insert that fails is reported with its table and the DbError message.
                key = db::insertReturning(db,
                    u"insert into %1 (%2, %3) values (0, :V) returning %2"_s.arg(
                        insert.table, insert.key, insert.column),
                    {{u"V"_s, insert.value}});
                t.commit();
            } catch (const db::DbError &e) {
                QFAIL(qPrintable(insert.table + u": "_s + e.message()));
            }
            // On failure, prints the table, the key received and the seeded maximum.
            QVERIFY2(key == highest + 1,
                qPrintable(u"%1: %2 after %3"_s.arg(insert.table).arg(key).arg(highest)));
        }
    }
};

QTEST_GUILESS_MAIN(TstDemoSeeder)
#include "tst_demo_seeder.moc"
