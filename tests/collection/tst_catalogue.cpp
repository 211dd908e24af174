/*
 * Tests the book catalogue screens and the catalogue repair against a fresh TestDatabase for each
 * test. Each test seeds rows with addTitle, addCopy or insertRow, builds a TFCadLivros list or a
 * TFConsLivros lookup, drives its widgets, and compares what the grid lists with what is stored.
 * Most tests create a RecordingMessageService, which records every dialog shown and supplies
 * answers queued in advance, so message texts and their order are checked along with database
 * state. The last test, and the end of the one before it, call collection::repairCatalogue
 * directly to check its counters.
 */
#include "CatalogueFixture.h"
#include "ModalDriver.h"
#include "RecordingMessageService.h"
#include "TestDatabase.h"
#include "Typing.h"
#include "collection/Catalogue.h"
#include "screens/Navigator.h"
#include "screens/collection/TFCadLivros.h"
#include "screens/collection/TFConsLivros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace livrana;
using collection::TFCadLivros;
using collection::TFConsLivros;
using screens::Navigator;
using Kind = MessageService::Kind;

namespace {

// Reads COD_LIVRO from every row the screen's model holds, in model order, so one comparison
// checks both which titles pass the filters and the order they come in.
QList<int> listedCodes(const screens::ListScreen &screen)
{
    QList<int> codes;
    for (int row = 0; row < screen.model()->rowCount(); ++row)
        codes << screen.model()->record(row).value(u"COD_LIVRO"_s).toInt();
    return codes;
}

// Entries in more are inserted last and replace any of the five defaults, as the CD type does in
// gridTitlesAndColours.
void addTitle(const QSqlDatabase &db, int code, const QString &nome, const QString &autor,
    const QString &ativo, const QVariantMap &more = {})
{
    QVariantMap row = {{u"COD_LIVRO"_s, code}, {u"NOME"_s, nome}, {u"AUTOR"_s, autor},
        {u"ATIVO"_s, ativo}, {u"TIPO"_s, u"L"_s}};
    row.insert(more);
    test::insertRow(db, u"BIBL_LIVROS"_s, row);
}

// Each copy is stored active and with SEQ_LOCACAO 0.
void addCopy(const QSqlDatabase &db, int title, int copy)
{
    test::insertRow(db, u"BIBL_LIVR_EX"_s,
        {{u"COD_LIVRO"_s, title}, {u"COD_EXEMPLAR"_s, copy}, {u"ATIVO"_s, u"S"_s},
            {u"SEQ_LOCACAO"_s, 0}});
}

// Titles of the search cases. GENERO and the other searched columns stay null
// on most of them: a null column must not hide a row.
void addSearchFixture(const QSqlDatabase &db)
{
    addTitle(db, 1, u"A ROSA DO POVO"_s, u"DRUMMOND"_s, u"S"_s);
    addTitle(db, 2, u"MEMORIAS"_s, u"ROSA, J."_s, u"S"_s);
    addTitle(db, 3, u"ZEBRA"_s, u"MARIANA"_s, u"S"_s, {{u"GENERO"_s, u"Poesia"_s}});
    addTitle(db, 4, u"BETO"_s, u"ANA"_s, u"N"_s);
    addTitle(db, 5, u"BETO"_s, u"OUTRO"_s, u"S"_s);
    addTitle(db, 6, u"D'ÁVILA CONTOS"_s, u"SILVA"_s, u"S"_s, {{u"GENERO"_s, u"Conto"_s}});
    for (const QString &name : {u"ANA"_s, u"MARIANA"_s})
        test::insertRow(db, u"AUTORES"_s, {{u"COD_AUTOR"_s, 0}, {u"NOM_AUTOR"_s, name}});
    for (const QString &name : {u"Conto"_s, u"Poesia"_s})
        test::insertRow(db, u"CLASSLITERARIA"_s, {{u"COD_CLASSLIT"_s, 0}, {u"NOM_CLASS"_s, name}});
}

} // namespace

class TstCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchFiltersAndOrders_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("autor");
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QList<int>>("codes");
        const QString all = u"Todos"_s, byName = u"Título/Class."_s;
        // Title order gives A ROSA (1), BETO (5), D'ÁVILA (6), MEMORIAS (2), ZEBRA (3); title 4 is
        // left out because it is inactive.
        QTest::newRow("opening: active, by title then code")
            << QString() << all << all << u"Ativos"_s << byName << QList<int> {1, 5, 6, 2, 3};
        // Titles 4 and 5 are both BETO, so the code breaks the tie and 4 comes before 5.
        QTest::newRow("Todos adds the inactive")
            << QString() << all << all << all << byName << QList<int> {1, 4, 5, 6, 2, 3};
        QTest::newRow("inactive only")
            << QString() << all << all << u"Inativos"_s << byName << QList<int> {4};
        // Case is ignored, and both the title of 1 and the author "ROSA, J." of 2 match.
        QTest::newRow("rosa: title and author")
            << u"rosa"_s << all << all << u"Ativos"_s << byName << QList<int> {1, 2};
        // A lowercase search with an apostrophe and an accent must still find "D'ÁVILA CONTOS".
        QTest::newRow("a quote and an accent, upper on both sides")
            << u"d'ávila"_s << all << all << u"Ativos"_s << byName << QList<int> {6};
        // "ANA" matches both ANA (4) and MARIANA (3), and the inactive 4 is kept. By title, BETO
        // (4) comes before ZEBRA (3).
        QTest::newRow("author filter is a pattern")
            << QString() << u"ANA"_s << all << all << byName << QList<int> {4, 3};
        QTest::newRow("class filter")
            << QString() << all << u"Poesia"_s << all << byName << QList<int> {3};
        QTest::newRow("by code") << QString() << all << all << all << u"Código"_s
                                 << QList<int> {1, 2, 3, 4, 5, 6};
        // Authors sort as DRUMMOND (1), MARIANA (3), OUTRO (5), "ROSA, J." (2), SILVA (6); ANA (4)
        // is inactive.
        QTest::newRow("by author") << QString() << all << all << u"Ativos"_s << u"Autor/Título"_s
                                   << QList<int> {1, 3, 5, 2, 6};
    }

    // First checks the defaults the screen opens with, then applies every filter before typing the
    // search text. The expected codes must appear with no message raised by any combination.
    void searchFiltersAndOrders()
    {
        QFETCH(QString, search);
        QFETCH(QString, autor);
        QFETCH(QString, classe);
        QFETCH(QString, ativo);
        QFETCH(QString, ordem);
        QFETCH(QList<int>, codes);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addSearchFixture(database.db());
        TFCadLivros screen(database.db());
        screen.show();
        QCOMPARE(screen.windowTitle(), u"Consulta de Acervo de Livros"_s);
        QCOMPARE(screen.GOrd->currentText(), u"Título/Class."_s);
        QCOMPARE(screen.GAti->currentText(), u"Ativos"_s);
        QCOMPARE(screen.GAutor->currentText(), u"Todos"_s);
        QCOMPARE(screen.GAutor->count(), 3);
        QCOMPARE(screen.GClass->itemText(2), u"Poesia"_s);
        screen.GAutor->setCurrentText(autor);
        screen.GClass->setCurrentText(classe);
        screen.GAti->setCurrentText(ativo);
        screen.GOrd->setCurrentText(ordem);
        test::typeText(screen.GDes, search);
        QCOMPARE(listedCodes(screen), codes);
        QVERIFY(messages.entries().isEmpty());
    }

    void gridTitlesAndColours()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addTitle(database.db(), 1, u"UM CD"_s, u"X"_s, u"S"_s,
            {{u"TIPO"_s, u"C"_s}, {u"COD_IDIOMA"_s, 2}});
        addTitle(database.db(), 2, u"UM LIVRO"_s, u"X"_s, u"N"_s, {{u"COD_IDIOMA"_s, 9}});
        TFCadLivros list(database.db());
        list.show();
        list.GAti->setCurrentText(u"Todos"_s);
        const QStringList titles = {u"Código"_s, u"Tp"_s, u"At"_s, u"Título"_s, u"Subtítulo"_s,
            u"Pag."_s, u"Local"_s, u"Class.Literária"_s, u"Autor"_s, u"Editora"_s, u"Edição"_s,
            u"Idiona"_s, u"Assunto"_s, u"Tombo"_s, u"Dias Dev"_s, u"Dt.Aquisição"_s,
            u"Cód.Barras"_s, u"ISBN"_s, u"CDD"_s, u"V"_s};
        // The header texts are compared exactly and in column order, including the spelling
        // "Idiona".
        QAbstractItemModel *model = list.DBGrid1->model();
        QCOMPARE(model->columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                titles.at(column));
        const auto colours = [model](int row, int column) {
            return std::pair(model->index(row, column).data(Qt::ForegroundRole).value<QColor>(),
                model->index(row, column).data(Qt::BackgroundRole).value<QColor>());
        };
        using Pair = std::pair<QColor, QColor>;
        // The Tp column shows a CD as red on yellow and a book as blue on white.
        QCOMPARE(colours(0, 1), Pair(QColor(0xFF0000), QColor(0xFFFF00))); // CD
        QCOMPARE(colours(1, 1), Pair(QColor(0x0000FF), QColor(0xFFFFFF))); // book
        // The At column colours the text blue for the active title 1 and red for the inactive
        // title 2.
        QCOMPARE(colours(0, 2), Pair(QColor(0x0000FF), QColor(0xFFFFFF)));
        QCOMPARE(colours(1, 2), Pair(QColor(0xFF0000), QColor(0xFFFFFF)));
        // Language code 2 gets a red background, while code 9 gets no background role at all; the
        // Título column sets no foreground.
        QCOMPARE(colours(0, 11), Pair(QColor(0x0000FF), QColor(0xFF0000))); // language 2
        QVERIFY(!model->index(1, 11).data(Qt::BackgroundRole).isValid()); // language 9
        QVERIFY(!model->index(0, 3).data(Qt::ForegroundRole).isValid());

        // The lookup grid has one column fewer than the list, and it has no BNovo button.
        TFConsLivros lookup(database.db());
        QCOMPARE(lookup.DBGrid1->model()->columnCount(), titles.size() - 1);
        QVERIFY(!lookup.BNovo);
    }

    void deleting_data()
    {
        // "N" or "S" is stored as DEVOLVIDO on a loan of copy 1 of title 2; an empty value stores
        // no loan.
        QTest::addColumn<QString>("loan"); // "", "open", "returned"
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("deleted");
        const QString toolkit = u"Exclui o registro?"_s;
        const QString refusal = u"Este Livro tem locações registradas e não pode ser excluído..."_s;
        const QString question = u"Exclui este Livro e seus exemplares?"_s;
        // Any loan, returned or not, stops deletion after the first confirmation, so only one
        // answer is consumed.
        QTest::newRow("open loan")
            << u"N"_s << QList<bool> {true} << QStringList {toolkit, refusal} << false;
        QTest::newRow("returned loan")
            << u"S"_s << QList<bool> {true} << QStringList {toolkit, refusal} << false;
        // With no loan there are two questions, and the second answer decides whether the title
        // and its copies go.
        QTest::newRow("no loan, yes")
            << QString() << QList<bool> {true, true} << QStringList {toolkit, question} << true;
        QTest::newRow("no loan, no")
            << QString() << QList<bool> {true, false} << QStringList {toolkit, question} << false;
    }

    // Title 2 has three copies and title 1 has one, so the test can show that deletion removes
    // only the selected title's rows.
    void deleting()
    {
        QFETCH(QString, loan);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, asked);
        QFETCH(bool, deleted);
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        addTitle(db, 1, u"PRIMEIRO"_s, u"X"_s, u"S"_s);
        addTitle(db, 2, u"SEGUNDO"_s, u"X"_s, u"S"_s);
        for (int copy : {1, 2, 3})
            addCopy(db, 2, copy);
        addCopy(db, 1, 1);
        if (!loan.isEmpty())
            test::insertRow(db, u"BIBL_LOCACOES"_s,
                {{u"SEQUENCIA"_s, 0}, {u"TIPO_AF"_s, u"L"_s}, {u"COD_ALUNO"_s, 1},
                    {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, 2}, {u"COD_EXEMPLAR"_s, 1},
                    {u"DEVOLVIDO"_s, loan}});
        TFConsLivros screen(db); // the lookup deletes as the list does
        screen.show();
        // Row 1 is SEGUNDO (code 2), because the grid orders PRIMEIRO before it by title.
        screen.DBGrid1->selectRow(1);
        QCOMPARE(screen.currentKey().toInt(), 2);
        // Answers are queued before the click because the dialogs are modal and take the answers
        // in order.
        for (bool answer : answers)
            messages.answer({answer});
        screen.DBNavigator1->button(Navigator::Delete)->click();

        QCOMPARE(messages.texts(), asked);
        const auto &second = messages.entries().at(1);
        // In the refusal cases the second entry is not a Question, so only the confirmation
        // question is checked for its title and its No default.
        if (second.kind == Kind::Question) {
            QCOMPARE(second.title, u"ATENÇÃO:"_s);
            QCOMPARE(second.defaultYes, false);
        }
        QCOMPARE(test::storedTitle(db, 2).isEmpty(), deleted);
        QCOMPARE(test::copiesOf(db, 2), (deleted ? QList<int>() : QList<int>({1, 2, 3})));
        QCOMPARE(test::copiesOf(db, 1), QList<int> {1});
        // The list reloads after a deletion, so the deleted code no longer shows.
        QCOMPARE(listedCodes(screen), (deleted ? QList<int>({1}) : QList<int>({1, 2})));
    }

    // The first lookup is scoped so that it is destroyed before the second one is built.
    void lookupHandsBackTheChosenCode()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        addTitle(database.db(), 7, u"SETE"_s, u"X"_s, u"S"_s);
        addTitle(database.db(), 9, u"TREZE"_s, u"X"_s, u"S"_s);
        {
            TFConsLivros lookup(database.db());
            // A value set before show is reset to 0, and closing without a choice leaves it at 0.
            lookup.VCODIGO = 5;
            lookup.show();
            QCOMPARE(lookup.VCODIGO, 0);
            lookup.close();
            QCOMPARE(lookup.VCODIGO, 0);
        }
        TFConsLivros lookup(database.db());
        lookup.show();
        // Row 1 is TREZE (code 9), after SETE by title. The double-click returns its code and
        // accepts the dialog.
        lookup.DBGrid1->selectRow(1);
        Q_EMIT lookup.DBGrid1->doubleClicked(lookup.DBGrid1->model()->index(1, 3));
        QCOMPARE(lookup.VCODIGO, 9);
        QCOMPARE(lookup.result(), int(QDialog::Accepted));
    }

    // Panel1DblClick runs the repair and ends with a single closing message.
    void repairLinksNamesAndCompletesCopies()
    {
        test::TestDatabase database;
        test::RecordingMessageService messages;
        const QSqlDatabase db = database.db();
        test::insertRow(
            db, u"AUTORES"_s, {{u"COD_AUTOR"_s, 7}, {u"NOM_AUTOR"_s, u"Machado de Assis"_s}});
        test::insertRow(
            db, u"AUTORES"_s, {{u"COD_AUTOR"_s, 8}, {u"NOM_AUTOR"_s, u"Machado de Assis Jr"_s}});
        const qint64 english
            = test::scalarOf(db, u"select COD_IDIOMA from IDIOMAS where IDIOMA = 'Inglês'"_s)
                  .toLongLong();
        const int languages = test::scalarOf(db, u"select count(*) from IDIOMAS"_s).toInt();
        // Three copies wanted, only number 2 stored; none wanted; count never set;
        // a copy above the count.
        addTitle(db, 1, u"TRES"_s, u"X"_s, u"S"_s, {{u"QTD_EXEMPLARES"_s, 3}, {u"COD_AUTOR"_s, 1}});
        addCopy(db, 1, 2);
        addTitle(
            db, 2, u"NENHUM"_s, u"X"_s, u"S"_s, {{u"QTD_EXEMPLARES"_s, 0}, {u"COD_AUTOR"_s, 1}});
        addTitle(db, 3, u"SEM CONTAGEM"_s, u"X"_s, u"N"_s, {{u"COD_AUTOR"_s, 1}});
        addTitle(
            db, 4, u"UM SO"_s, u"X"_s, u"S"_s, {{u"QTD_EXEMPLARES"_s, 1}, {u"COD_AUTOR"_s, 1}});
        addCopy(db, 4, 5);
        // Names to codes: whole name, case ignored; a missing class is added;
        // an empty publisher keeps its code.
        addTitle(db, 5, u"DOM CASMURRO"_s, u" machado de assis "_s, u"S"_s,
            {{u"QTD_EXEMPLARES"_s, 1}, {u"COD_AUTOR"_s, 0}, {u"GENERO"_s, u"Romance"_s},
                {u"EDITORA"_s, QString()}, {u"COD_EDITORA"_s, 4}, {u"IDIOMA"_s, u"INGLÊS"_s}});
        // A title that has its author code keeps everything.
        addTitle(db, 6, u"OUTRO"_s, u"Fulano"_s, u"S"_s,
            {{u"QTD_EXEMPLARES"_s, 0}, {u"COD_AUTOR"_s, 9}, {u"GENERO"_s, u"Romance"_s}});

        TFCadLivros list(db);
        list.show();
        list.Panel1DblClick();

        QCOMPARE(messages.texts(), QStringList {u"Fim de verificação!!!"_s});
        // Title 1 wants 3 copies but has only copy 2, so copies 1 and 3 are added. Title 2 wants
        // none and gets none.
        QCOMPARE(test::copiesOf(db, 1), (QList<int> {1, 2, 3}));
        QCOMPARE(test::copiesOf(db, 2), QList<int> {});
        // Title 3 has no count, so it gets one copy and a count of 1, and that copy is inactive
        // like the title.
        QCOMPARE(test::copiesOf(db, 3), QList<int> {1});
        QCOMPARE(test::storedTitle(db, 3).value(u"QTD_EXEMPLARES"_s).toInt(), 1);
        QCOMPARE(
            test::scalarOf(db, u"select ATIVO from BIBL_LIVR_EX where COD_LIVRO = 3"_s).toString(),
            u"N"_s);
        // Title 4 wants one copy and holds copy 5 above that count, so copy 1 is added and copy 5
        // is kept.
        QCOMPARE(test::copiesOf(db, 4), (QList<int> {1, 5}));

        const QSqlRecord linked = test::storedTitle(db, 5);
        // " machado de assis " matches code 7 once trimmed and with case ignored, and not code 8,
        // because the whole name must match.
        QCOMPARE(linked.value(u"COD_AUTOR"_s).toInt(), 7);
        const qint64 romance = test::scalarOf(
            db, u"select COD_CLASSLIT from CLASSLITERARIA where NOM_CLASS = 'Romance'"_s)
                                   .toLongLong();
        QVERIFY(romance > 0);
        // "Romance" was not in CLASSLITERARIA, so it was added and linked; the empty EDITORA keeps
        // publisher code 4.
        QCOMPARE(linked.value(u"COD_CLASSLIT"_s).toLongLong(), romance);
        QCOMPARE(linked.value(u"COD_EDITORA"_s).toInt(), 4);
        // "INGLÊS" links to the language already stored, and no author or language row is added.
        QCOMPARE(linked.value(u"COD_IDIOMA"_s).toLongLong(), english);
        QCOMPARE(test::scalarOf(db, u"select count(*) from AUTORES"_s).toInt(), 2);
        QCOMPARE(test::scalarOf(db, u"select count(*) from IDIOMAS"_s).toInt(), languages);
        // Title 6 already has author code 9, so it is not relinked even though its GENERO is set.
        const QSqlRecord untouched = test::storedTitle(db, 6);
        QCOMPARE(untouched.value(u"COD_AUTOR"_s).toInt(), 9);
        QVERIFY(untouched.value(u"COD_CLASSLIT"_s).isNull());

        // A second run finds nothing to do.
        const collection::RepairResult again = collection::repairCatalogue(db);
        QCOMPARE(again.copiesCreated, 0);
        QCOMPARE(again.namesCreated, 0);
    }

    // Three titles each want two copies and have author names that are not yet stored.
    void repairUndoesAFailingTitleAlone()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        for (int code = 1; code <= 3; ++code)
            addTitle(db, code, u"TITULO %1"_s.arg(code), u"Autor Novo %1"_s.arg(code), u"S"_s,
                {{u"QTD_EXEMPLARES"_s, 2}, {u"COD_AUTOR"_s, 0}});
        // The second title's link cannot be stored, and neither can its
        // copies: the server refuses every change to it.
        for (const QString &statement : {u"create exception E_TESTE 'título bloqueado'"_s,
                 u"create trigger T_TESTE for BIBL_LIVROS before update as begin "
                 u"if (new.COD_LIVRO = 2) then exception E_TESTE; end"_s,
                 u"create trigger T_TESTE_EX for BIBL_LIVR_EX before insert as begin "
                 u"if (new.COD_LIVRO = 2) then exception E_TESTE; end"_s}) {
            // Each statement runs in its own committed transaction, so the exception and both
            // triggers exist before the repair starts.
            db::Transaction transaction(db);
            db::runDirect(db, statement);
            transaction.commit();
        }

        const collection::RepairResult result = collection::repairCatalogue(db);
        // Title 2 fails twice, once when its author link is updated and once when its copies are
        // inserted, while titles 1 and 3 are still linked and completed.
        QCOMPARE(result.failures, 2); // its link, then its copies
        QCOMPARE(result.titlesLinked, 2);
        QCOMPARE(result.titlesCompleted, 2);
        QCOMPARE(test::copiesOf(db, 1), (QList<int> {1, 2}));
        QCOMPARE(test::copiesOf(db, 2), QList<int> {});
        QCOMPARE(test::copiesOf(db, 3), (QList<int> {1, 2}));
        QVERIFY(test::storedTitle(db, 1).value(u"COD_AUTOR"_s).toInt() > 0);
        // Title 2 keeps author code 0 and gets no copies, because its changes are undone together.
        QCOMPARE(test::storedTitle(db, 2).value(u"COD_AUTOR"_s).toInt(), 0);
        QVERIFY(test::storedTitle(db, 3).value(u"COD_AUTOR"_s).toInt() > 0);
        // The author the failed title created went with it.
        QCOMPARE(
            test::scalarOf(db, u"select count(*) from AUTORES where NOM_AUTOR = 'Autor Novo 2'"_s)
                .toInt(),
            0);
    }
};

QTEST_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
