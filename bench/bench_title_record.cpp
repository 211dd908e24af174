// Times what the operator of the title record waits for with large code
// tables (20,000 authors by default): opening a stored title until the screen
// is shown with its fields filled, opening a new title, and the first and a
// later keystroke in the author field (the first one reads the authors' names,
// which opening no longer does). For comparison, "whole lists" times what
// filling the author, class and publisher drop-downs with every row of their
// tables takes, which opening the screen used to do.

#include "BenchSupport.h"

#include "collection/TitleRegistration.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/NamePicker.h"
#include "screens/collection/TFCadLivros1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace livrana;
using collection::TFCadLivros1;

namespace {

const QString kConnection = u"bench-title-record"_s;

const QStringList kFirst = {u"Cecília"_s, u"Patrícia"_s, u"João"_s, u"Mário"_s, u"Ana"_s, u"José"_s,
    u"Érico"_s, u"Lygia"_s, u"Clarice"_s, u"Graciliano"_s};
const QStringList kLast = {u"Meireles"_s, u"Machado"_s, u"Quintana"_s, u"Veríssimo"_s, u"Telles"_s,
    u"Lispector"_s, u"Ramos"_s, u"Andrade"_s, u"Assis"_s, u"Gonçalves"_s};

// `count` rows named "<first> <last> <n>" into a code table, in one transaction.
void fill(const QSqlDatabase &db, const QString &table, const QString &codeColumn,
    const QString &nameColumn, int count)
{
    db::Transaction transaction(db);
    QSqlQuery query(db);
    query.prepare(u"insert into %1 (%2, %3) values (?, ?)"_s.arg(table, codeColumn, nameColumn));
    for (int i = 1; i <= count; ++i) {
        query.bindValue(0, i);
        query.bindValue(1,
            u"%1 %2 %3"_s.arg(kFirst.at(i % kFirst.size()), kLast.at((i / 10) % kLast.size()))
                .arg(i));
        if (!query.exec())
            qFatal("insert: %s", qPrintable(query.lastError().text()));
    }
    transaction.commit();
}

void waitShown(QWidget &screen)
{
    while (!screen.windowHandle() || !screen.windowHandle()->isExposed())
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::Options options(QCoreApplication::arguments(),
        {{u"authors"_s, 20'000}, {u"publishers"_s, 2'000}, {u"classes"_s, 100}, {u"runs"_s, 15}},
        u"bench_title_record [--authors N] [--publishers N] [--classes N] [--runs N]"_s);
    const int authors = options.value(u"authors"_s);
    const int runs = options.value(u"runs"_s);

    bench::ScratchDatabase database(kConnection);
    const QSqlDatabase db = database.db();
    try {
        fill(db, u"AUTORES"_s, u"COD_AUTOR"_s, u"NOM_AUTOR"_s, authors);
        fill(db, u"EDITORAS"_s, u"COD_EDITORA"_s, u"NOM_EDITORA"_s, options.value(u"publishers"_s));
        fill(db, u"CLASSLITERARIA"_s, u"COD_CLASSLIT"_s, u"NOM_CLASS"_s,
            options.value(u"classes"_s));
        db::Transaction transaction(db);
        db::run(db,
            u"insert into BIBL_LIVROS (COD_LIVRO, NOME, COD_AUTOR, COD_CLASSLIT, COD_EDITORA, "
            u"COD_IDIOMA, QTD_EXEMPLARES) values (1, 'Ou isto ou aquilo', :A, 1, 1, 1, 1)"_s,
            {{u"A"_s, authors / 2}});
        transaction.commit();
    } catch (const db::DbError &e) {
        qFatal("seed: %s", qPrintable(e.message()));
    }
    bench::out() << u"%1 autores, %2 editoras, %3 classificações; %4 execuções\n"_s.arg(authors)
                        .arg(options.value(u"publishers"_s))
                        .arg(options.value(u"classes"_s))
                        .arg(runs);

    bench::Timings stored, fresh, firstKey, laterKey;
    for (int run = 0; run < runs; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            TFCadLivros1 edit(db);
            if (!edit.open(false, 1))
                qFatal("the title is gone");
            edit.show();
            waitShown(edit);
            if (edit.GAutor->currentText().isEmpty() || edit.GTit->text().isEmpty())
                qFatal("the title's fields are empty");
            stored.ms.push_back(bench::elapsedMs(timer));

            // Keystrokes in the author field: the first one reads the names.
            edit.GAutor->setFocus();
            timer.restart();
            Q_EMIT edit.GAutor->lineEdit()->textEdited(u"c"_s);
            QCoreApplication::processEvents();
            firstKey.ms.push_back(bench::elapsedMs(timer));
            timer.restart();
            Q_EMIT edit.GAutor->lineEdit()->textEdited(u"ce"_s);
            QCoreApplication::processEvents();
            laterKey.ms.push_back(bench::elapsedMs(timer));
        }
        {
            QElapsedTimer timer;
            timer.start();
            TFCadLivros1 edit(db);
            edit.open(true, QVariant());
            edit.show();
            waitShown(edit);
            fresh.ms.push_back(bench::elapsedMs(timer));
        }
    }

    // What opening used to add: every row of the three tables in its drop-down.
    bench::Timings whole;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        db::RecordWriter record = collection::TitleRegistration::newRecord(db);
        const collection::TitleRegistration registration(record, QString());
        const collection::TitleRegistration::Choices choices = registration.choices();
        QWidget holder;
        for (const auto *entries : {&choices.authors, &choices.classes, &choices.publishers}) {
            auto *combo = new QComboBox(&holder);
            for (const auto &[shown, stored] : *entries)
                combo->addItem(shown, stored);
        }
        holder.show();
        waitShown(holder);
        whole.ms.push_back(bench::elapsedMs(timer));
    }

    const auto line = [](const QString &what, const bench::Timings &t) {
        bench::out() << u"%1: mediana %2 ms, máximo %3 ms\n"_s.arg(what)
                            .arg(t.median(), 0, 'f', 1)
                            .arg(t.max(), 0, 'f', 1);
    };
    line(u"abrir um título gravado"_s, stored);
    line(u"abrir um título novo"_s, fresh);
    line(u"primeira tecla no autor (lê os nomes)"_s, firstKey);
    line(u"tecla seguinte no autor"_s, laterKey);
    line(u"listas inteiras (como a abertura fazia)"_s, whole);
    bench::out().flush();
    return 0;
}
