#pragma once

#include "CirculationFixture.h"

namespace livrana::test {

using namespace Qt::StringLiterals;

inline const QDate kToday(2019, 3, 15);

struct Reserved
{
    int code;
    QDate date;
    QString kind;
    int holder;
    QVariant book;
    QString situation;
};

// Books 10 "Vidas Secas", 11 "Dom Casmurro", 12 without a title; readers 12
// "ANA", 13 "ÁLVARO D'ÁVILA" (the first in Portuguese order), 14
// with a name of 60 characters; employee 3 "CARLOS". Reservations around the
// default period (01/03/2018 to 15/03/2019) in every situation, one of a
// book that is gone.
inline void reservationListFixture(const QSqlDatabase &db)
{
    test::addBook(db, 10, {{u"NOME"_s, u"Vidas Secas"_s}});
    test::addBook(db, 11, {{u"NOME"_s, u"Dom Casmurro"_s}});
    test::addBook(db, 12, {{u"NOME"_s, QVariant()}});
    test::addReader(db, 12, u"ANA"_s);
    test::addReader(db, 13, u"ÁLVARO D'ÁVILA"_s);
    test::addReader(db, 14, u"BEATRIZ "_s + QString(46, u'X') + u"FIM"_s);
    test::addEmployee(db, 3, u"CARLOS"_s);
    const QList<Reserved> reservations = {
        {1, QDate(2018, 2, 28), u"L"_s, 12, 10, u"A"_s},
        {2, QDate(2018, 3, 1), u"L"_s, 13, 11, u"A"_s},
        {3, QDate(2018, 6, 1), u"F"_s, 3, 10, u"F"_s},
        {4, QDate(2018, 6, 1), u"L"_s, 12, 11, u"C"_s},
        {5, QDate(2019, 3, 15), u"L"_s, 14, 12, u"A"_s},
        {6, QDate(2019, 3, 16), u"L"_s, 12, 10, u"A"_s},
        {7, QDate(2019, 1, 2), u"F"_s, 3, 99, u"A"_s},
        {8, QDate(2018, 6, 1), u"L"_s, 12, 10, u"A"_s},
    };
    QList<QVariantMap> rows;
    for (const Reserved &r : reservations) {
        const bool reader = r.kind == u"L"_s;
        rows << QVariantMap {{u"COD_RESERVA"_s, r.code}, {u"DATA"_s, r.date},
            {u"TIPO_AF"_s, r.kind}, {u"COD_ALUNO"_s, reader ? r.holder : 0},
            {u"COD_FUNCIONARIO"_s, reader ? 0 : r.holder}, {u"COD_LIVRO"_s, r.book},
            {u"SITUACAO"_s, r.situation}};
    }
    test::insertRows(db, u"RESERVA"_s, rows);
}

} // namespace livrana::test
