/*
 * Checks the loan register's circulation logic against a fixture database: the default period and
 * opening choices, which loans each list lets through and in what order, the grid's columns and
 * cell colours, and the printed loan list. The listedLoans case reaches the same keys three ways,
 * through circulation::listedLoans, the P_RELLOCACOES view statement and the bare keys statement,
 * and requires all three to agree row for row. titlesFollowTheCatalogue commits catalogue changes
 * on a second connection between listings, so titles the register keeps must be re-read on each
 * listing. Each data-driven slot reads its _data rows through QFETCH columns of the same names and
 * types.
 */
#include "LoanRegisterFixture.h"
#include "TestDatabase.h"
#include "circulation/LoanRegister.h"
#include "db/Transaction.h"
#include "db/lists/PagedQueryModel.h"
#include "reports/LoanListing.h"
#include "reports/ReportLayout.h"

#include <QSqlField>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using circulation::LoanChoices;
using circulation::LoanList;
using test::kToday;
using test::loanFixture;

namespace {

// Builds a one-row record for a colour rule, one field per map entry; field order follows the
// map's key order, not the order the entries were written in.
QSqlRecord recordOf(const QVariantMap &values)
{
    QSqlRecord record;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The field's type comes from the value's metatype, so a null QVariant made from
        // QMetaType::fromType<QDate>() still gives a date-typed field whose value is null.
        QSqlField field(it.key(), it.value().metaType());
        field.setValue(it.value());
        record.append(field);
    }
    return record;
}

// The loans "select * from P_RELLOCACOES ..." lists for the choices.
QList<qint64> viewKeys(const QSqlDatabase &db, LoanList list, const LoanChoices &choices)
{
    // Runs the view statement built for the list and choices, as opposed to the keys statement
    // that listedLoans goes through.
    const circulation::LoanKeysStatement view = circulation::loanListStatement(list, choices);
    QList<qint64> keys;
    // The query runs inside a transaction, and it is finished before the commit so its result set
    // is released first.
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, view.sql, view.binds);
    while (query.next())
        keys << query.value(u"SEQUENCIA"_s).toLongLong();
    query.finish();
    transaction.commit();
    return keys;
}

// Always asks for the Register list and converts the std::vector to a QList so QCOMPARE can match
// it against QList literals.
QList<qint64> listed(const QSqlDatabase &db, const LoanChoices &choices)
{
    const std::vector<qint64> keys = circulation::listedLoans(db, LoanList::Register, choices);
    return QList<qint64>(keys.begin(), keys.end());
}

} // namespace

// Each slot that touches the database builds its own TestDatabase and fixture, so no test row sees
// changes made by another.
class TstLoanRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The period opens on the first day of the month of the day 365 days back.
    void defaultPeriod_data()
    {
        // Worked case: 15/03/2019 less 365 days is 15/03/2018, whose month opens on 01/03/2018.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::newRow("15/03/2019") << QDate(2019, 3, 15) << QDate(2018, 3, 1);
        QTest::newRow("10/01/2019") << QDate(2019, 1, 10) << QDate(2018, 1, 1);
        // 2020 is a leap year, so 365 days back from 01/03/2020 lands on 02/03/2019, still in
        // March, giving 01/03/2019.
        QTest::newRow("01/03/2020, after 29/02") << QDate(2020, 3, 1) << QDate(2019, 3, 1);
        QTest::newRow("31/12/2019") << QDate(2019, 12, 31) << QDate(2018, 12, 1);
        // Across the leap year 2020, 365 days back from 01/01/2021 is 02/01/2020, so the period
        // opens on 01/01/2020.
        QTest::newRow("01/01/2021, leap year back") << QDate(2021, 1, 1) << QDate(2020, 1, 1);
    }

    void defaultPeriod()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        const circulation::LoanPeriod period = circulation::defaultLoanPeriod(today);
        QCOMPARE(period.from, from);
        QCOMPARE(period.to, today);
        // The lists open on it, with open loans of everyone in loan order.
        const LoanChoices choices = circulation::initialLoanChoices(LoanList::Register, today);
        QCOMPARE(choices.period.from, from);
        QCOMPARE(choices.list.filters, (QList<int> {2, 0}));
        QCOMPARE(choices.list.order, 0);
    }

    // The loans each list lets through, in its order, from the database.
    void listedLoans_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("returned"); // "Devolv.": Todos, Sim, Não
        QTest::addColumn<int>("kind"); // "Tipo": Todos, Leitores, Funcionários
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<qint64>>("loans");
        // The list travels as an int through the data table and is cast back to LoanList in
        // listedLoans.
        const int reg = int(LoanList::Register);
        const QDate from(2018, 3, 1);
        // With filters {2, 0}, the opening row reproduces what initialLoanChoices yields apart
        // from the period's start.
        QTest::newRow("opening: open loans, both ends of the period")
            << reg << from << 2 << 0 << u""_s << 0 << QList<qint64> {2, 4, 5, 10, 11};
        QTest::newRow("Todos") << reg << from << 0 << 0 << u""_s << 0
                               << QList<qint64> {2, 3, 4, 5, 7, 8, 10, 11};
        QTest::newRow("Sim") << reg << from << 1 << 0 << u""_s << 0 << QList<qint64> {3, 7, 8};
        QTest::newRow("Todos, Leitores")
            << reg << from << 0 << 1 << u""_s << 0 << QList<qint64> {2, 5, 7, 8, 10};
        QTest::newRow("Não, Funcionários")
            << reg << from << 2 << 2 << u""_s << 0 << QList<qint64> {4, 11};
        QTest::newRow("a shorter period")
            << reg << QDate(2019, 1, 1) << 0 << 0 << u""_s << 0 << QList<qint64> {5, 7, 10, 11};
        QTest::newRow("'teste': borrower and remark")
            << reg << from << 2 << 0 << u"teste"_s << 0 << QList<qint64> {2, 4};
        // Exercises a single quote and an accented letter in the search text and a loan whose
        // remark is null, which must not drop the loan.
        QTest::newRow("quote and accents, null remark")
            << reg << from << 2 << 0 << u"d'ávila"_s << 0 << QList<qint64> {5};
        QTest::newRow("title") << reg << from << 0 << 0 << u"casmurro"_s << 0
                               << QList<qint64> {2, 4, 7, 10};
        QTest::newRow("bar code") << reg << from << 0 << 0 << u"0000010"_s << 0
                                  << QList<qint64> {3, 5, 8, 11};
        // The search text also matches the lateness text the grid shows, here "Atrasado".
        QTest::newRow("lateness") << reg << from << 0 << 0 << u"atrasado"_s << 0
                                  << QList<qint64> {2, 3, 4, 5, 10, 11};
        QTest::newRow("reader's name from the register")
            << reg << from << 2 << 0 << u"bruno"_s << 0 << QList<qint64> {10};
        QTest::newRow("employee's name from the register")
            << reg << from << 2 << 0 << u"zeca"_s << 0 << QList<qint64> {11};
        QTest::newRow("nothing") << reg << from << 0 << 0 << u"zzzz"_s << 0 << QList<qint64> {};
        // Order indices 1, 2 and 3 stand for "Nome Leitor", "Nome do Livro" and "Data Emprést.";
        // the keys are listed in that sort order, not by key.
        QTest::newRow("Nome Leitor")
            << reg << from << 0 << 0 << u""_s << 1 << QList<qint64> {7, 8, 10, 3, 4, 5, 2, 11};
        QTest::newRow("Nome do Livro")
            << reg << from << 0 << 0 << u""_s << 2 << QList<qint64> {2, 4, 7, 10, 3, 5, 8, 11};
        // Ties on the loan date are broken by the borrower's name, which puts 8 ahead of 2.
        QTest::newRow("Data Emprést., name on the same day")
            << reg << from << 0 << 0 << u""_s << 3 << QList<qint64> {8, 2, 3, 4, 7, 10, 11, 5};
        QTest::newRow("returns: open loans whatever Devolv. says") << int(
            LoanList::Returns) << from << 0 << 0 << u""_s << 0 << QList<qint64> {2, 4, 5, 10, 11};
        // Renewals still honours "Tipo": Leitores narrows the open set to {2, 5, 10}, the readers
        // among {2, 4, 5, 10, 11}.
        QTest::newRow("renewals: open loans whatever Devolv. says")
            << int(LoanList::Renewals) << from << 1 << 1 << u""_s << 0 << QList<qint64> {2, 5, 10};
    }

    void listedLoans()
    {
        QFETCH(int, list);
        QFETCH(QDate, from);
        QFETCH(int, returned);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, order);
        QFETCH(QList<qint64>, loans);
        test::TestDatabase database;
        loanFixture(database.db());
        // Starts from the opening choices so every field the row does not set, the period's end
        // among them, keeps its default before the row's values overwrite the rest.
        LoanChoices choices = circulation::initialLoanChoices(LoanList(list), kToday);
        choices.period.from = from;
        choices.list.filters = {returned, kind};
        choices.list.searchText = text;
        choices.list.order = order;
        const std::vector<qint64> keys
            = circulation::listedLoans(database.db(), LoanList(list), choices);
        QCOMPARE(QList<qint64>(keys.begin(), keys.end()), loans);
        // The loan table and the books kept in memory give what the view gives.
        QCOMPARE(viewKeys(database.db(), LoanList(list), choices), loans);
        // So does the keys statement alone, the search and the title order in it.
        const circulation::LoanKeysStatement statement
            = circulation::loanKeysStatement(LoanList(list), choices);
        QList<qint64> statementKeys;
        db::Transaction transaction(database.db());
        // The keys statement is read by position: its first column carries the loan key.
        QSqlQuery query = db::run(database.db(), statement.sql, statement.binds);
        while (query.next())
            statementKeys << query.value(0).toLongLong();
        query.finish();
        transaction.commit();
        QCOMPARE(statementKeys, loans);
    }

    // The titles a search or the title order met are kept between listings;
    // a book changed, added or removed at another workstation counts at the
    // next listing.
    void titlesFollowTheCatalogue()
    {
        test::TestDatabase database;
        loanFixture(database.db());
        const QSqlDatabase db = database.db();
        LoanChoices search = circulation::initialLoanChoices(LoanList::Register, kToday);
        search.list.searchText = u"casmurro"_s;
        LoanChoices byTitle = circulation::initialLoanChoices(LoanList::Register, kToday);
        byTitle.list.order = 2;
        // Before any change, "casmurro" matches books 2, 4 and 10, and the title order puts them
        // ahead of 5 and 11.
        QCOMPARE(listed(db, search), (QList<qint64> {2, 4, 10}));
        QCOMPARE(listed(db, byTitle), (QList<qint64> {2, 4, 10, 5, 11}));

        test::OtherWorkstation other(database);
        // Renaming book 11 from another connection must show up at the next listing, so "casmurro"
        // stops matching.
        other.commit(
            u"update BIBL_LIVROS set NOME = 'Amar, verbo intransitivo' where COD_LIVRO = 11"_s);
        // Loan 12 refers to book 99, which does not exist yet; its remark "sem livro" makes it
        // findable by text alone.
        other.commit(u"insert into BIBL_LOCACOES (SEQUENCIA, DATA, TIPO_AF, COD_ALUNO, NOME,"
                     u" COD_LIVRO, DEVOLVIDO, OBSERVACAO) values (12, '2019-03-01', 'L', 12,"
                     u" 'ANA BEATRIZ', 99, 'N', 'sem livro')"_s);
        QCOMPARE(listed(db, search), QList<qint64>());
        // The match ignores case: upper-case "AMAR, V" finds the renamed title.
        search.list.searchText = u"AMAR, V"_s;
        QCOMPARE(listed(db, search), (QList<qint64> {2, 4, 10}));
        search.list.searchText = u"sem livro"_s;
        QCOMPARE(listed(db, search), (QList<qint64> {12}));
        // A loan without its book sorts first, as the view's null title.
        QCOMPARE(listed(db, byTitle), (QList<qint64> {12, 2, 4, 10, 5, 11}));
        QCOMPARE(viewKeys(db, LoanList::Register, byTitle), (QList<qint64> {12, 2, 4, 10, 5, 11}));

        // Once book 99 exists, loan 12 gains a title, and the accented upper-case "ZÉL" must match
        // "Zélia".
        other.commit(u"insert into BIBL_LIVROS (COD_LIVRO, ATIVO, NOME, COD_BARRAS)"
                     u" values (99, 'S', 'Zélia', '99')"_s);
        // Book 10's title set to null moves loans 5 and 11 to the front of the title order, ahead
        // of "Amar…" (2, 4, 10) and "Zélia" (12).
        other.commit(u"update BIBL_LIVROS set NOME = null where COD_LIVRO = 10"_s);
        search.list.searchText = u"ZÉL"_s;
        QCOMPARE(listed(db, search), (QList<qint64> {12}));
        QCOMPARE(listed(db, byTitle), (QList<qint64> {5, 11, 2, 4, 10, 12}));
        QCOMPARE(viewKeys(db, LoanList::Register, byTitle), (QList<qint64> {5, 11, 2, 4, 10, 12}));
        // Deleting book 99 again empties the "ZÉL" search, so removals count too.
        other.commit(u"delete from BIBL_LIVROS where COD_LIVRO = 99"_s);
        QCOMPARE(listed(db, search), QList<qint64>());
    }

    // The grid's titles and a loan as the grid shows it, read by key.
    void gridShowsALoan()
    {
        test::TestDatabase database;
        loanFixture(database.db());
        lists::PagedQueryModel model;
        const QList<lists::GridColumn> columns = circulation::loanGridColumns();
        model.setColumns(columns);
        // Rows follow the order of the keys given, so row 0 is loan 5 and row 1 is loan 3.
        model.setKeys(database.db(), u"P_RELLOCACOES"_s, u"SEQUENCIA"_s, {5, 3});
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles,
            (QStringList {u"Sequen"_s, u"Data"_s, u"Dev"_s, u"Tipo"_s, u"Funcion"_s, u"Código"_s,
                u"Nome do Leitor"_s, u"Cód.Livro"_s, u"Ex"_s, u"Título do Livro"_s,
                u"Dt.Retirada"_s, u"Q.Renov"_s, u"Dt.Devolução"_s, u"Dias"_s, u"Atraso"_s,
                u"Dt.Retorno"_s, u"Observação"_s}));
        QCOMPARE(model.rowCount(), 2);
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.formatted(0, c);
        QCOMPARE(cells,
            (QStringList {u"5"_s, u"15/03/2019"_s, u"N"_s, u"Leitor"_s, u"00000"_s, u"00000014"_s,
                u"JOÃO D'ÁVILA"_s, u"10"_s, u"02"_s, u"Vidas Secas"_s, u"15/03/2019"_s, u"0"_s,
                u"22/03/2019"_s, u"7"_s, u"Atrasado"_s, QString(), QString()}));
        // Loan 3 is an employee's: "Tipo" reads "Funcion." and "Funcion" shows the employee code
        // zero-padded to five digits.
        QCOMPARE(model.formatted(1, 3), u"Funcion."_s);
        QCOMPARE(model.formatted(1, 4), u"00003"_s);
        // Hidden columns are read all the same.
        QCOMPARE(model.record(0).value(u"COD_BARRAS"_s).toString(), u"7890000000010"_s);
        QCOMPARE(model.record(0).value(u"USUARIO"_s).toInt(), 1);
    }

    // The loan list report: the listed loans read in the list's order (a loan
    // gone meanwhile left out), laid out in landscape with the column header
    // on every page and the count in the footer.
    void loanListReport()
    {
        test::TestDatabase database;
        loanFixture(database.db());
        // Key 99 has no loan, so it is dropped, leaving two rows in the order asked for, 5 then 3.
        const QList<reports::Row> rows = reports::loanListRows(database.db(), {5, 99, 3});
        QCOMPARE(rows.size(), 2);
        QList<reports::Row> many;
        // Fifty copies of the two rows give 100 rows, enough to force at least three pages.
        for (int i = 0; i < 50; ++i)
            many << rows;
        const reports::LaidOutReport report
            = reports::layOut(reports::loanListTemplate(), many, {}, kToday);
        QCOMPARE(report.orientation, QPageLayout::Landscape);
        QCOMPARE(report.rowCount, 100);
        QCOMPARE(report.dataRows.first(),
            (QStringList {u"5"_s, u"15/03/2019"_s, u"10"_s, u"02"_s, u"Vidas Secas"_s,
                u"JOÃO D'ÁVILA"_s, u"15/03/2019"_s, u"0"_s, u"22/03/2019"_s, u"7"_s, u"Atrasado"_s,
                QString(), QString()}));
        QCOMPARE(report.dataRows.at(1).mid(0, 6),
            (QStringList {
                u"3"_s, u"10/06/2018"_s, u"10"_s, u"02"_s, u"Vidas Secas"_s, u"CARLOS FUNC"_s}));
        QVERIFY(report.pages.size() >= 3);
        const QStringList header
            = {u"Empr."_s, u"Data"_s, u"Cód."_s, u"Ex"_s, u"Título"_s, u"Leitor"_s, u"Retirada"_s,
                u"Ren"_s, u"Devolução"_s, u"Dias"_s, u"Atraso"_s, u"Retorno"_s, u"Observação"_s};
        for (const reports::Page &page : report.pages)
            QCOMPARE(page.texts(reports::BandKind::ColumnHeader), header);
        QCOMPARE(
            report.pages.first().texts(reports::BandKind::PageHeader).first(), u"Empréstimos "_s);
        // The footer on the last page carries the row count, 100.
        QCOMPARE(report.pages.last().texts(reports::BandKind::Footer), QStringList {u"100"_s});
    }

    // Colours by cell: returned state in "Data"/"Dev", borrower kind in
    // "Tipo", due date against today in "Dt.Devolução"/"Dias"/"Atraso".
    void colours_data()
    {
        QTest::addColumn<QString>("returned");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QColor>("text"); // invalid: the grid's own colours
        QTest::addColumn<QColor>("background");
        // Green is (0, 128, 0) and white is Qt::white; open loans and late due dates get yellow
        // backgrounds.
        const QColor blue(0, 0, 255), green(0, 128, 0), white(Qt::white), yellow(255, 255, 0);
        const QDate yesterday = kToday.addDays(-1);
        QTest::newRow("open: Data") << u"N"_s << u"L"_s << kToday << u"Data"_s << blue << yellow;
        QTest::newRow("open: Dev") << u"N"_s << u"L"_s << kToday << u"Dev"_s << blue << yellow;
        QTest::newRow("returned: Data") << u"S"_s << u"L"_s << kToday << u"Data"_s << blue << white;
        QTest::newRow("reader: Tipo") << u"N"_s << u"L"_s << kToday << u"Tipo"_s << blue << white;
        QTest::newRow("employee: Tipo")
            << u"N"_s << u"F"_s << kToday << u"Tipo"_s << green << white;
        QTest::newRow("due today: Dt.Devolução")
            << u"N"_s << u"L"_s << kToday << u"Dt.Devolução"_s << blue << white;
        // A due date before today paints "Dias" and "Atraso" yellow.
        QTest::newRow("due yesterday: Dias")
            << u"N"_s << u"L"_s << yesterday << u"Dias"_s << blue << yellow;
        QTest::newRow("due yesterday: Atraso")
            << u"N"_s << u"L"_s << yesterday << u"Atraso"_s << blue << yellow;
        // A past due date paints "Dt.Devolução" yellow even for a returned loan.
        QTest::newRow("returned, due yesterday: Dt.Devolução")
            << u"S"_s << u"L"_s << yesterday << u"Dt.Devolução"_s << blue << yellow;
        // With a null due date the rule gives no colours for "Atraso".
        QTest::newRow("no due date: Atraso")
            << u"N"_s << u"L"_s << QDate() << u"Atraso"_s << QColor() << QColor();
        // A column outside the rule gets no colours whatever the row holds.
        QTest::newRow("other column")
            << u"N"_s << u"F"_s << yesterday << u"Nome do Leitor"_s << QColor() << QColor();
    }

    void colours()
    {
        QFETCH(QString, returned);
        QFETCH(QString, kind);
        QFETCH(QDate, due);
        QFETCH(QString, column);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        const QList<lists::GridColumn> columns = circulation::loanGridColumns();
        const lists::ColourRule rule = circulation::loanColours(columns, kToday);
        // Finds the column by its grid title; the QVERIFY below fails the row if no title matches.
        int index = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).title == column)
                index = i;
        }
        QVERIFY(index >= 0);
        const QSqlRecord row = recordOf({{u"DEVOLVIDO"_s, returned}, {u"TIPO_AF"_s, kind},
            {u"DT_DEVOLUCAO"_s,
                due.isValid() ? QVariant(due) : QVariant(QMetaType::fromType<QDate>())}});
        const std::optional<lists::CellColours> colours = rule(row, index);
        // An invalid text colour in the data row stands for "no colours", so the rule's result
        // must be empty exactly then.
        QCOMPARE(colours.has_value(), text.isValid());
        if (colours) {
            QCOMPARE(colours->text, text);
            QCOMPARE(colours->background, background);
        }
    }
};

QTEST_MAIN(TstLoanRegister)
#include "tst_loan_register.moc"
