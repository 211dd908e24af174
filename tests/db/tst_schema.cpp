/*
 * Checks the schema that TestDatabase builds. It covers the seeded rows, the key sequences that
 * fill a key given as 0 or null, alignSequence, the column order and contents of the listing and
 * receipt sources, the session-log counts, a work table whose rows each connection sees alone, and
 * column widths and constraints. Each test builds its own TestDatabase. The helpers run one
 * statement per transaction, while several tests keep a single transaction open for a run of
 * statements and read back their own rows within it.
 */
#include "TestDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using livrana::test::TestDatabase;

namespace {
// Reads only the column names of the executed select, in the order the server reports them. No row
// is fetched, and the transaction is left uncommitted because nothing is written.
QStringList columnsOf(const QSqlDatabase &db, const QString &select)
{
    db::Transaction t(db);
    QSqlQuery q = db::run(db, select);
    QStringList names;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

// Commits after reading, so a call against a second connection ends its transaction too.
QVariant value(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction t(db);
    const QVariant v = db::scalar(db, sql, binds);
    t.commit();
    return v;
}

void exec(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    db::Transaction t(db);
    db::run(db, sql, binds);
    t.commit();
}

// Splits on commas without trimming, so the expected lists must be written with no spaces.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(u',');
}
} // namespace

class TstSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The seeded rows are the yes and no descriptions, access control switched on, an empty quote
    // parameter, the institution's trade name and four languages.
    void rowsTheSystemNeeds()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        QCOMPARE(
            value(db, u"select DESCRICAO from Z_SIMNAO where TIPO_SN='S'"_s).toString(), u"Sim"_s);
        QCOMPARE(
            value(db, u"select DESCRICAO from Z_SIMNAO where TIPO_SN='N'"_s).toString(), u"Não"_s);
        QCOMPARE(value(db, u"select CONTROLA_ACESSO from PARAMETROS where NUMERO1=1"_s).toString(),
            u"S"_s);
        // QCOMPARE against QString() passes for null or empty text alike, since toString of a null
        // value gives a null string.
        QCOMPARE(value(db, u"select ASPAS_SIMPLES from PARAMETROS where NUMERO1=1"_s).toString(),
            QString());
        QCOMPARE(value(db, u"select FANTASIA from EMPRESAS where COD_EMPRESA=1"_s).toString(),
            u"Biblioteca Zelora"_s);
        // list joins the names with '|' as the subquery orders them by key, so the order of the
        // four languages is checked as well as their names.
        QCOMPARE(
            value(db,
                u"select list(IDIOMA, '|') from (select IDIOMA from IDIOMAS order by COD_IDIOMA)"_s)
                .toString(),
            u"Português|Inglês|Espanhol|Alemão"_s);
    }

    // Each row names a table whose key a sequence fills, plus one other column that accepts the
    // value 1.
    void keyZeroOrNullTakesTheSequenceOtherKeysStay_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("otherColumn");
        QTest::newRow("titles") << u"BIBL_LIVROS"_s << u"COD_LIVRO"_s << u"NOME"_s;
        QTest::newRow("authors") << u"AUTORES"_s << u"COD_AUTOR"_s << u"NOM_AUTOR"_s;
        QTest::newRow("publishers") << u"EDITORAS"_s << u"COD_EDITORA"_s << u"NOM_EDITORA"_s;
        QTest::newRow("classes") << u"CLASSLITERARIA"_s << u"COD_CLASSLIT"_s << u"NOM_CLASS"_s;
        QTest::newRow("loans") << u"BIBL_LOCACOES"_s << u"SEQUENCIA"_s << u"COD_ALUNO"_s;
        QTest::newRow("renewals") << u"RENOVACAO"_s << u"SEQUENCIA"_s << u"QTD_DIAS"_s;
        QTest::newRow("reservations") << u"RESERVA"_s << u"COD_RESERVA"_s << u"COD_ALUNO"_s;
        QTest::newRow("users") << u"ZEL_USUARIO"_s << u"COD_USUARIO"_s << u"COD_PERFIL"_s;
        QTest::newRow("profiles") << u"ZEL_PERFIL"_s << u"COD_PERFIL"_s << u"DESCRICAO"_s;
        QTest::newRow("menu") << u"ZEL_MENU"_s << u"COD_MENU"_s << u"NIVEL1"_s;
        QTest::newRow("grants") << u"ZEL_ACESSO"_s << u"SEQUENCIA"_s << u"COD_MENU"_s;
        QTest::newRow("grant work table") << u"ZEL_ACESSO_X"_s << u"SEQUENCIA"_s << u"COD_MENU"_s;
    }
    void keyZeroOrNullTakesTheSequenceOtherKeysStay()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, otherColumn);
        TestDatabase database;
        const QSqlDatabase db = database.db();
        // All inserts share one transaction, so each draw follows the previous one.
        db::Transaction t(db);
        const QString withKey
            = u"insert into %1 (%2, %3) values (:K, 1) returning %2"_s.arg(table, key, otherColumn);
        // Leaves the key out of the column list and reads it back through returning.
        const QString withoutKey
            = u"insert into %1 (%2) values (1) returning %3"_s.arg(table, otherColumn, key);
        // Trace: 0 draws 1, null draws 2, and an omitted key draws 3. An explicit 77 is kept and
        // does not move the sequence, so the next 0 draws 4. Giving 77 a second time breaks the
        // key's uniqueness and throws.
        QCOMPARE(db::insertReturning(db, withKey, {{u"K"_s, 0}}), 1);
        QCOMPARE(db::insertReturning(db, withKey, {{u"K"_s, db::nullInt()}}), 2);
        QCOMPARE(db::insertReturning(db, withoutKey), 3);
        QCOMPARE(db::insertReturning(db, withKey, {{u"K"_s, 77}}), 77);
        QCOMPARE(db::insertReturning(db, withKey, {{u"K"_s, 0}}), 4);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::insertReturning(db, withKey, {{u"K"_s, 77}}));
    }

    void idiomasAndEditorasHaveTheirOwnSequences()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        // IDIOMAS already holds four seeded languages, so a new one gets 5. The first publisher
        // gets 1, so EDITORAS draws from a sequence of its own.
        QCOMPARE(db::insertReturning(
                     db, u"insert into IDIOMAS (IDIOMA) values ('Francês') returning COD_IDIOMA"_s),
            5);
        QCOMPARE(
            db::insertReturning(db,
                u"insert into EDITORAS (COD_EDITORA, NOM_EDITORA) values (0, 'Ática') returning COD_EDITORA"_s),
            1);
    }

    void alignmentFollowsTheHighestStoredKey()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        db::Transaction t(db);
        // The sequence stands at 120 while rows were stored with keys up to 500.
        db::scalar(db, u"select gen_id(GEN_AUTORES_ID, 120) from RDB$DATABASE"_s);
        for (int key : {10, 250, 500})
            db::run(db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (:K, 'x')"_s,
                {{u"K"_s, key}});
        // Moves the sequence up to the highest stored key, 500, so the next draw is 501.
        db::alignSequence(db, u"GEN_AUTORES_ID"_s, u"COD_AUTOR"_s, u"AUTORES"_s);
        QCOMPARE(
            db::insertReturning(db,
                u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (0, 'y') returning COD_AUTOR"_s),
            501);

        // A sequence already past the highest key (a key taken for a row not
        // committed yet, or deleted since) is never moved back.
        db::run(db, u"delete from AUTORES where COD_AUTOR >= 500"_s);
        // The highest key is now 250 while the sequence stands at 501, so it stays put and the
        // next draw is 502.
        db::alignSequence(db, u"GEN_AUTORES_ID"_s, u"COD_AUTOR"_s, u"AUTORES"_s);
        QCOMPARE(
            db::insertReturning(db,
                u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (0, 'z') returning COD_AUTOR"_s),
            502);

        // On an empty table nothing changes.
        db::scalar(db, u"select gen_id(GEN_CLASSLITERARIA_ID, 7) from RDB$DATABASE"_s);
        db::alignSequence(db, u"GEN_CLASSLITERARIA_ID"_s, u"COD_CLASSLIT"_s, u"CLASSLITERARIA"_s);
        // gen_id with an increment of 0 reads the current value without moving it.
        QCOMPARE(db::scalar(db, u"select gen_id(GEN_CLASSLITERARIA_ID, 0) from RDB$DATABASE"_s)
                     .toLongLong(),
            7);
    }

    // Expected columns for each listing source, in order. Each select runs as written, with its
    // filters and parameters.
    void listingColumnsInTheirOrder_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("P_RELLOCACOES")
            << u"select * from P_RELLOCACOES where DATA between '01.01.2020' and '31.01.2020' order by SEQUENCIA"_s
            << split(
                   "SEQUENCIA,DATA,DEVOLVIDO,USUARIO,TIPO_AF,TIPDES,COD_FUNCIONARIO,COD_ALUNO,NOME,"
                   "COD_LIVRO,COD_EXEMPLAR,NOME_LIVRO,DT_RETIRADA,QTD_RENOV,DT_DEVOLUCAO,TIPO,"
                   "DIASDEVOL,ATRASO,DT_RETORNO,OBSERVACAO,COD_BARRAS,SERIE");
        QTest::newRow("P_IMPRRECIBOLOC")
            << u"select * from P_IMPRRECIBOLOC(1)"_s
            << split("SEQUENCIA,DATA,USUARIO,TIPO_AF,COD_ALUNO,NOME,COD_FUNCIONARIO,COD_LIVRO,"
                     "COD_EXEMPLAR,DT_RETIRADA,DT_DEVOLUCAO,DT_RETORNO,DEVOLVIDO,OBSERVACAO,TIPDES,"
                     "ATRASO,TITULO,SUBTITULO,DIASDEVOL,NOM_AUTOR,NOM_CLASS,NOM_EDITORA,IDIOMA,"
                     "QTD_RENOV,TELEFONE,CELULAR,E_MAIL");
        QTest::newRow("P_RELRESERVAS")
            << u"select * from P_RELRESERVAS where SITUACAO='A' order by NOME"_s
            << split("COD_RESERVA,DATA,TIPO_AF,COD_FUNCIONARIO,COD_ALUNO,NOME,COD_LIVRO,TITULO,"
                     "SITUACAO,SIT_DES,CELULAR,TELEFONE");
        QTest::newRow("P_IMPRRESERVAS")
            << u"select * from P_IMPRRESERVAS(1)"_s
            << split("COD_RESERVA,DATA,TIPO_AF,COD_FUNCIONARIO,COD_ALUNO,NOME,COD_LIVRO,TITULO,"
                     "SITUACAO,SIT_DES,CELULAR,TELEFONE,E_MAIL,SUBTITULO,NOM_AUTOR,NOM_CLASS,"
                     "NOM_EDITORA,IDIOMA");
        QTest::newRow("P_ZELRELLOG")
            << u"SELECT * FROM P_ZELRELLOG(Current_Date) Where COD_USUARIO>1 Order by Upper(Nome),Data,IP"_s
            << split("DATA,COD_USUARIO,NOME,IP,NOMENETHOST,NOMENETUSER,ENTRADAS,SAIDAS,DIFERENCA");
    }
    // Compares names and order together, so an added, dropped or moved column fails the test.
    void listingColumnsInTheirOrder()
    {
        QFETCH(QString, select);
        QFETCH(QStringList, columns);
        TestDatabase database;
        QCOMPARE(columnsOf(database.db(), select), columns);
    }

    void loanListingAndReceipt()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        const QDate today = QDate::currentDate();
        {
            db::Transaction t(db);
            db::run(
                db, u"insert into AUTORES (COD_AUTOR, NOM_AUTOR) values (3, 'Machado de Assis')"_s);
            db::run(db,
                u"insert into BIBL_LIVROS (COD_LIVRO, NOME, SUBTITULO, TIPO, DIASDEVOL, COD_AUTOR, "
                u"AUTOR, "
                u"COD_IDIOMA, COD_BARRAS) values (5, 'Dom Casmurro', 'Romance', 'L', 15, 3, 'M. de Assis', 1, '9788572326971')"_s);
            db::run(db,
                u"insert into ALUNO (COD_ALUNO, NOME, SERIE, CELULAR, FONE_RESIDENCIAL, E_MAIL) "
                u"values (7, 'Ana Souza', '5A', '11999990000', '1133330000', 'ana@escola.br')"_s);
            db::run(db,
                u"insert into FUNCIONARIOS (MATRICULA, NOME, TELEFONE) values (2, 'Rui Lima', '1122223333')"_s);
            // One statement is reused for four loans. :D fills both DATA and DT_RETIRADA, and
            // every loan is for copy 1 of title 5.
            const QString loan = u"insert into BIBL_LOCACOES (SEQUENCIA, DATA, TIPO_AF, COD_ALUNO, "
                                 u"COD_FUNCIONARIO, NOME, "
                                 u"COD_LIVRO, COD_EXEMPLAR, DT_RETIRADA, DT_DEVOLUCAO, DT_RETORNO, "
                                 u"DEVOLVIDO, QTD_RENOV) "
                                 u"values (:S, :D, :T, :A, :F, :N, 5, 1, :D, :DV, :RT, :DEV, 0)"_s;
            // 1: reader, open, due tomorrow; 2: employee, open, due yesterday;
            // 3: reader, returned late; 4: reader, returned on time.
            db::run(db, loan,
                {{u"S"_s, 1}, {u"D"_s, today}, {u"T"_s, u"L"_s}, {u"A"_s, 7}, {u"F"_s, 0},
                    {u"N"_s, u"Ana Souza"_s}, {u"DV"_s, today.addDays(1)},
                    {u"RT"_s, db::nullDate()}, {u"DEV"_s, u"N"_s}});
            db::run(db, loan,
                {{u"S"_s, 2}, {u"D"_s, today.addDays(-20)}, {u"T"_s, u"F"_s}, {u"A"_s, 0},
                    {u"F"_s, 2}, {u"N"_s, u"Rui Lima"_s}, {u"DV"_s, today.addDays(-1)},
                    {u"RT"_s, db::nullDate()}, {u"DEV"_s, u"N"_s}});
            db::run(db, loan,
                {{u"S"_s, 3}, {u"D"_s, today.addDays(-40)}, {u"T"_s, u"L"_s}, {u"A"_s, 7},
                    {u"F"_s, 0}, {u"N"_s, u"Ana Souza"_s}, {u"DV"_s, today.addDays(-25)},
                    {u"RT"_s, today.addDays(-20)}, {u"DEV"_s, u"S"_s}});
            db::run(db, loan,
                {{u"S"_s, 4}, {u"D"_s, today.addDays(-40)}, {u"T"_s, u"L"_s}, {u"A"_s, 7},
                    {u"F"_s, 0}, {u"N"_s, u"Ana Souza"_s}, {u"DV"_s, today.addDays(-25)},
                    {u"RT"_s, today.addDays(-25)}, {u"DEV"_s, u"S"_s}});
            // The setup is committed before the listing is read in a new transaction.
            t.commit();
        }
        db::Transaction t(db);
        QSqlQuery q = db::run(db,
            u"select SEQUENCIA, TIPDES, ATRASO, NOME_LIVRO, SERIE, COD_BARRAS from P_RELLOCACOES "
            u"where DATA between :I and :F order by SEQUENCIA"_s,
            {{u"I"_s, today.addDays(-60)}, {u"F"_s, today}});
        // TIPDES reads Leitor for TIPO_AF L and Funcion. for F. ATRASO is Atrasado for loan 2,
        // open past its due date, and for loan 3, returned five days late. It is empty for loan 1,
        // not yet due, and for loan 4, returned on its due date. SERIE comes from the reader, so
        // it is empty for the employee loan.
        const QStringList expected = {u"1|Leitor||Dom Casmurro|5A|9788572326971"_s,
            u"2|Funcion.|Atrasado|Dom Casmurro||9788572326971"_s,
            u"3|Leitor|Atrasado|Dom Casmurro|5A|9788572326971"_s,
            u"4|Leitor||Dom Casmurro|5A|9788572326971"_s};
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << q.value(i).toString();
            rows << cells.join(u'|');
        }
        QCOMPARE(rows, expected);

        // The receipt for loan 1 joins the title with its author and language 1, and with the
        // reader's contact data. TELEFONE is the reader's FONE_RESIDENCIAL.
        QSqlQuery receipt = db::run(db,
            u"select TITULO, SUBTITULO, NOM_AUTOR, IDIOMA, TELEFONE, CELULAR, E_MAIL, DIASDEVOL "
            u"from P_IMPRRECIBOLOC(:S)"_s,
            {{u"S"_s, 1}});
        QVERIFY(receipt.next());
        QCOMPARE(receipt.value(0).toString(), u"Dom Casmurro"_s);
        QCOMPARE(receipt.value(1).toString(), u"Romance"_s);
        QCOMPARE(receipt.value(2).toString(), u"Machado de Assis"_s);
        QCOMPARE(receipt.value(3).toString(), u"Português"_s);
        QCOMPARE(receipt.value(4).toString(), u"1133330000"_s);
        QCOMPARE(receipt.value(5).toString(), u"11999990000"_s);
        QCOMPARE(receipt.value(6).toString(), u"ana@escola.br"_s);
        QCOMPARE(receipt.value(7).toInt(), 15);
        // Loan 1 gives exactly one receipt row.
        QVERIFY(!receipt.next());

        // Loan 2 belongs to an employee, so NOME and TELEFONE come from FUNCIONARIOS.
        QSqlQuery employee = db::run(db, u"select NOME, TELEFONE from P_IMPRRECIBOLOC(2)"_s);
        QVERIFY(employee.next());
        QCOMPARE(employee.value(0).toString(), u"Rui Lima"_s);
        QCOMPARE(employee.value(1).toString(), u"1122223333"_s);

        // An unknown loan yields no row rather than an error.
        QVERIFY(!db::exists(db, u"select * from P_IMPRRECIBOLOC(:S)"_s, {{u"S"_s, 999}}));
    }

    void reservationListingAndReceipt()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        exec(db,
            u"insert into BIBL_LIVROS (COD_LIVRO, NOME, EDITORA) values (5, 'Iracema', 'Ática')"_s);
        exec(db,
            u"insert into FUNCIONARIOS (MATRICULA, NOME, CELULAR, E_MAIL) values (2, 'Rui Lima', '11988887777', 'rui@escola.br')"_s);
        // All three reservations pass key 0, so the sequence numbers them 1, 2 and 3, in the order
        // A, F, C.
        for (const char *sit : {"A", "F", "C"})
            exec(db,
                u"insert into RESERVA (COD_RESERVA, DATA, TIPO_AF, COD_FUNCIONARIO, COD_ALUNO, "
                u"COD_LIVRO, SITUACAO) "
                u"values (0, current_date, 'F', 2, 0, 5, :S)"_s,
                {{u"S"_s, QString::fromLatin1(sit)}});
        // SIT_DES maps the situation codes A, F and C to their descriptions, read here in key
        // order.
        QCOMPARE(
            value(db,
                u"select list(SIT_DES, '|') from (select SIT_DES from P_RELRESERVAS order by COD_RESERVA)"_s)
                .toString(),
            u"Aberta|Finalizada|Cancelada"_s);
        db::Transaction t(db);
        QSqlQuery q = db::run(db,
            u"select NOME, TITULO, CELULAR, E_MAIL, NOM_EDITORA from P_IMPRRESERVAS(:C)"_s,
            {{u"C"_s, 1}});
        // Reservation 1 belongs to an employee, so the contact data comes from FUNCIONARIOS.
        // NOM_EDITORA returns the text stored in the title's EDITORA column.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"Rui Lima"_s);
        QCOMPARE(q.value(1).toString(), u"Iracema"_s);
        QCOMPARE(q.value(2).toString(), u"11988887777"_s);
        QCOMPARE(q.value(3).toString(), u"rui@escola.br"_s);
        QCOMPARE(q.value(4).toString(), u"Ática"_s);
        QVERIFY(!db::exists(db, u"select * from P_IMPRRESERVAS(:C)"_s, {{u"C"_s, 99}}));
    }

    void sessionLogCounts()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        const QString log
            = u"insert into ZEL_LOG (DATA, HORA, EXECUTAVEL, COD_USUARIO, NOME, IP, NOMENETHOST, "
              u"NOMENETUSER, SITUACAO) "
              u"values (:D, '08:00', 'Livrana', :U, :N, '10.0.0.5', 'BALCAO', 'ana', :S)"_s;
        const QDate today = QDate::currentDate();
        // Today's log holds an entry, an exit and a second entry for the same user.
        for (const char *s : {"E", "S", "E"})
            exec(db, log,
                {{u"D"_s, today}, {u"U"_s, 5}, {u"N"_s, u"Ana"_s},
                    {u"S"_s, QString::fromLatin1(s)}});
        // One entry yesterday and one tomorrow, which sit on either side of the date passed to the
        // procedure.
        exec(db, log,
            {{u"D"_s, today.addDays(-1)}, {u"U"_s, 5}, {u"N"_s, u"Ana"_s}, {u"S"_s, u"E"_s}});
        exec(db, log,
            {{u"D"_s, today.addDays(1)}, {u"U"_s, 5}, {u"N"_s, u"Ana"_s}, {u"S"_s, u"E"_s}});
        db::Transaction t(db);
        QSqlQuery q = db::run(db,
            u"SELECT DATA, ENTRADAS, SAIDAS, DIFERENCA FROM P_ZELRELLOG(Current_Date) "
            u"Where COD_USUARIO>1 Order by Upper(Nome),Data,IP"_s);
        QStringList rows;
        while (q.next())
            rows << u"%1 %2 %3 %4"_s.arg(q.value(0).toDate().toString(Qt::ISODate))
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toInt());
        // Per day, ENTRADAS counts E rows, SAIDAS counts S rows and DIFERENCA is their difference:
        // today gives 2, 1 and 1, and yesterday gives 1, 0 and 1. The row dated tomorrow is not
        // listed. User 5 passes the filter on COD_USUARIO.
        QCOMPARE(rows,
            (QStringList {u"%1 1 0 1"_s.arg(today.addDays(-1).toString(Qt::ISODate)),
                u"%1 2 1 1"_s.arg(today.toString(Qt::ISODate))}));
    }

    void grantWorkTableIsPrivateToEachConnection()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        // Committed on the first connection.
        exec(db,
            u"insert into ZEL_ACESSO_X (SEQUENCIA, COD_PERFIL, ITEM_MENU) values (0, 2, 'Livros1')"_s);
        {
            // The handle is scoped to this block, so no copy of it remains when closeConnection
            // closes that connection.
            const QSqlDatabase other = database.openSecondConnection(u"second"_s);
            // The second connection does not see the row the first one committed.
            QCOMPARE(value(other, u"select count(*) from ZEL_ACESSO_X"_s).toInt(), 0);
            exec(other,
                u"insert into ZEL_ACESSO_X (SEQUENCIA, COD_PERFIL, ITEM_MENU) values (0, 3, 'Leitores1')"_s);
        }
        // The first connection does not see the second one's row either, so each connection has
        // its own rows in ZEL_ACESSO_X.
        QCOMPARE(value(db, u"select count(*) from ZEL_ACESSO_X"_s).toInt(), 1);
        livrana::db::closeConnection(u"second"_s);
    }

    void widthsCountCharactersNotBytes()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        // Fifty characters fit NOME even though each ã takes two bytes in UTF-8, and a fifty-first
        // character is refused. The limit therefore counts characters.
        const QString accented = QString(50, u'ã');
        exec(db, u"insert into BIBL_LIVROS (COD_LIVRO, NOME) values (0, :N)"_s,
            {{u"N"_s, accented}});
        QCOMPARE(value(db, u"select NOME from BIBL_LIVROS"_s).toString(), accented);
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            exec(db, u"insert into BIBL_LIVROS (COD_LIVRO, NOME) values (0, :N)"_s,
                {{u"N"_s, accented + u'ã'}}));
    }

    void requiredColumnsAndUniqueKeys()
    {
        TestDatabase database;
        const QSqlDatabase db = database.db();
        // An ALUNO row without COD_ALUNO is refused.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, exec(db, u"insert into ALUNO (NOME) values ('Sem código')"_s));
        // ZEL_LOG refuses a row that gives only SEQUENCIA and SITUACAO.
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, exec(db, u"insert into ZEL_LOG (SEQUENCIA, SITUACAO) values (0, 'E')"_s));
        exec(db,
            u"insert into BIBL_LIVR_EX (COD_LIVRO, COD_EXEMPLAR, ATIVO, SEQ_LOCACAO) values (1, 1, 'S', 0)"_s);
        // The same title and copy number a second time breaks a unique key.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            exec(db,
                u"insert into BIBL_LIVR_EX (COD_LIVRO, COD_EXEMPLAR, ATIVO, SEQ_LOCACAO) values (1, 1, 'S', 0)"_s));
        // 'S' is already seeded, so a second 'S' row is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            exec(db, u"insert into Z_SIMNAO (TIPO_SN, DESCRICAO) values ('S', 'Yes')"_s));
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
