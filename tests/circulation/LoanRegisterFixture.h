/*
 * Seeds two books, an extra reader and employee, and a fixed set of loans for loan-register tests.
 * Every loan is on copy 2 and is due seven days after its withdrawal date. kToday is the day these
 * tests treat as the current one.
 */
#pragma once

#include "Fixtures.h"

#include <QDate>
#include <QSqlDatabase>
#include <QVariant>

namespace livrana::test {

using namespace Qt::StringLiterals;

// Loans fall before, on and after this day, so tests can check which ones a period includes.
inline const QDate kToday(2019, 3, 15);

struct RegisterLoan
{
    int sequencia;
    QDate date;
    // S or N, copied into DEVOLVIDO; S also gives the loan a return date.
    QString returned;
    // L for a reader, F for an employee; this decides which borrower column gets the code.
    QString kind;
    int borrower;
    QString name;
    int book;
    // Loan 5 passes a null QVariant instead, so its OBSERVACAO is stored as NULL rather than as
    // empty text.
    QVariant remark = u""_s;
    int lateDays = 0; // a returned loan came back this many days after its due date
};

// Ten loans around the period the register opens with on 15/03/2019
// (01/03/2018 to 15/03/2019): open and returned, readers and an employee,
// two books.
inline void loanFixture(const QSqlDatabase &db)
{
    test::insertRow(db, u"BIBL_LIVROS"_s,
        {{u"COD_LIVRO"_s, 10}, {u"ATIVO"_s, u"S"_s}, {u"NOME"_s, u"Vidas Secas"_s},
            {u"DIASDEVOL"_s, 7}, {u"COD_BARRAS"_s, u"7890000000010"_s}});
    test::insertRow(db, u"BIBL_LIVROS"_s,
        {{u"COD_LIVRO"_s, 11}, {u"ATIVO"_s, u"S"_s}, {u"NOME"_s, u"Dom Casmurro"_s},
            {u"DIASDEVOL"_s, 7}});
    const QList<RegisterLoan> loans = {
        {1, QDate(2018, 2, 28), u"N"_s, u"L"_s, 12, u"ANA BEATRIZ"_s, 10},
        {2, QDate(2018, 3, 1), u"N"_s, u"L"_s, 13, u"LEITOR TESTE"_s, 11},
        {3, QDate(2018, 6, 10), u"S"_s, u"F"_s, 3, u"CARLOS FUNC"_s, 10, u""_s, 3},
        {4, QDate(2018, 12, 20), u"N"_s, u"F"_s, 3, u"CARLOS FUNC"_s, 11, u"Teste de capa"_s},
        {5, QDate(2019, 3, 15), u"N"_s, u"L"_s, 14, u"JOÃO D'ÁVILA"_s, 10, QVariant()},
        {6, QDate(2019, 3, 16), u"N"_s, u"L"_s, 12, u"ANA BEATRIZ"_s, 10},
        {7, QDate(2019, 1, 5), u"S"_s, u"L"_s, 12, u"ANA BEATRIZ"_s, 11},
        {8, QDate(2018, 3, 1), u"S"_s, u"L"_s, 12, u"ANA BEATRIZ"_s, 10},
        // No name on the loan: the view takes the borrower's from the register.
        {10, QDate(2019, 2, 1), u"N"_s, u"L"_s, 15, u""_s, 11},
        {11, QDate(2019, 2, 2), u"N"_s, u"F"_s, 4, u""_s, 10},
    };
    test::insertRow(db, u"ALUNO"_s,
        {{u"COD_ALUNO"_s, 15}, {u"NOME"_s, u"BRUNO ALUNO"_s}, {u"ATIVO"_s, u"S"_s}});
    test::insertRow(db, u"FUNCIONARIOS"_s,
        {{u"MATRICULA"_s, 4}, {u"NOME"_s, u"ZECA FUNCIONARIO"_s}, {u"ATIVO"_s, u"S"_s}});
    QList<QVariantMap> rows;
    for (const RegisterLoan &loan : loans) {
        // Returned loans get DT_RETORNO = due + lateDays, and open loans a null return date. For
        // example, loan 3 with lateDays 3 came back ten days after withdrawal.
        const QDate due = loan.date.addDays(7);
        const bool returned = loan.returned == u"S"_s;
        // The borrower code goes only into the column that matches the kind, and the other column
        // gets 0. An empty NOME is stored as given.
        rows << QVariantMap {{u"SEQUENCIA"_s, loan.sequencia}, {u"DATA"_s, loan.date},
            {u"USUARIO"_s, 1}, {u"TIPO_AF"_s, loan.kind},
            {u"COD_ALUNO"_s, loan.kind == u"L"_s ? loan.borrower : 0},
            {u"COD_FUNCIONARIO"_s, loan.kind == u"F"_s ? loan.borrower : 0}, {u"NOME"_s, loan.name},
            {u"COD_LIVRO"_s, loan.book}, {u"COD_EXEMPLAR"_s, 2}, {u"DT_RETIRADA"_s, loan.date},
            {u"DT_DEVOLUCAO"_s, due},
            {u"DT_RETORNO"_s, returned ? QVariant(due.addDays(loan.lateDays)) : QVariant()},
            {u"DEVOLVIDO"_s, loan.returned}, {u"OBSERVACAO"_s, loan.remark}, {u"QTD_RENOV"_s, 0}};
    }
    test::insertRows(db, u"BIBL_LOCACOES"_s, rows);
}

} // namespace livrana::test
