/*
 * Helpers that seed circulation tables: books with their copies, readers, employees, and open
 * loans whose sequence is written back into the copy row. They also read back a single row or a
 * copy's loan link. Writes go through insertRow, insertRows and execute from the shared fixtures,
 * and rowOf reads inside its own committed transaction.
 */
#pragma once

#include "Fixtures.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace livrana::test {

using namespace Qt::StringLiterals;

// An active book with a lending period and copies; `copies` maps each copy
// number to its ATIVO and SEQ_LOCACAO ("S", 0 unless told).
struct CopyRow
{
    int copy;
    QString ativo = u"S"_s;
    // Stored as SEQ_LOCACAO. addOpenLoan later overwrites it with the loan's SEQUENCIA, and being
    // a QVariant it can also hold a null.
    QVariant link = 0;
};

inline void addBook(
    const QSqlDatabase &db, int code, const QVariantMap &columns, const QList<CopyRow> &copies = {})
{
    // Defaults give an active book with a seven-day lending period. columns replaces any of them
    // or adds more; for example, {NOME: null} stores a book without a title.
    QVariantMap row {{u"COD_LIVRO"_s, code}, {u"ATIVO"_s, u"S"_s}, {u"NOME"_s, u"Vidas Secas"_s},
        {u"DIASDEVOL"_s, 7}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row.insert(it.key(), it.value());
    insertRow(db, u"BIBL_LIVROS"_s, row);
    QList<QVariantMap> rows;
    for (const CopyRow &copy : copies)
        rows << QVariantMap {{u"COD_LIVRO"_s, code}, {u"COD_EXEMPLAR"_s, copy.copy},
            {u"ATIVO"_s, copy.ativo}, {u"SEQ_LOCACAO"_s, copy.link}};
    // Copies are inserted only when given, so a book can exist with none.
    if (!rows.isEmpty())
        insertRows(db, u"BIBL_LIVR_EX"_s, rows);
}

inline void addReader(
    const QSqlDatabase &db, int code, const QString &name, const QString &ativo = u"S"_s)
{
    insertRow(db, u"ALUNO"_s, {{u"COD_ALUNO"_s, code}, {u"NOME"_s, name}, {u"ATIVO"_s, ativo}});
}

inline void addEmployee(
    const QSqlDatabase &db, int code, const QString &name, const QString &ativo = u"S"_s)
{
    insertRow(
        db, u"FUNCIONARIOS"_s, {{u"MATRICULA"_s, code}, {u"NOME"_s, name}, {u"ATIVO"_s, ativo}});
}

// An open loan of a reader, linked to its copy.
inline void addOpenLoan(const QSqlDatabase &db, int sequencia, int book, int copy,
    const QDate &withdrawal, const QVariant &remark = u""_s)
{
    // The loan is always a reader's (TIPO_AF L, reader 12, employee 0), not returned, and due
    // seven days after withdrawal. The update that follows links the copy to the loan, keeping
    // both rows consistent.
    insertRow(db, u"BIBL_LOCACOES"_s,
        {{u"SEQUENCIA"_s, sequencia}, {u"DATA"_s, withdrawal}, {u"USUARIO"_s, 1},
            {u"TIPO_AF"_s, u"L"_s}, {u"COD_ALUNO"_s, 12}, {u"NOME"_s, u"LEITOR DOZE"_s},
            {u"COD_FUNCIONARIO"_s, 0}, {u"COD_LIVRO"_s, book}, {u"COD_EXEMPLAR"_s, copy},
            {u"DT_RETIRADA"_s, withdrawal}, {u"DT_DEVOLUCAO"_s, withdrawal.addDays(7)},
            {u"DEVOLVIDO"_s, u"N"_s}, {u"OBSERVACAO"_s, remark}, {u"QTD_RENOV"_s, 0}});
    execute(db,
        u"update BIBL_LIVR_EX set SEQ_LOCACAO = :S where COD_LIVRO = :L and COD_EXEMPLAR = :E"_s,
        {{u"S"_s, sequencia}, {u"L"_s, book}, {u"E"_s, copy}});
}

inline QSqlRecord rowOf(const QSqlDatabase &db, const QString &sql, const db::Binds &binds = {})
{
    // The record is copied and the query finished before the commit, so no open cursor remains.
    // With no matching row, an empty QSqlRecord is returned.
    db::Transaction transaction(db);
    QSqlQuery query = db::run(db, sql, binds);
    const QSqlRecord record = query.next() ? query.record() : QSqlRecord();
    query.finish();
    transaction.commit();
    return record;
}

inline QSqlRecord loanRow(const QSqlDatabase &db, int sequencia)
{
    return rowOf(db, u"select * from BIBL_LOCACOES where SEQUENCIA = :S"_s, {{u"S"_s, sequencia}});
}

inline QVariant copyLink(const QSqlDatabase &db, int book, int copy)
{
    return scalarOf(db,
        u"select SEQ_LOCACAO from BIBL_LIVR_EX where COD_LIVRO = :L and COD_EXEMPLAR = :E"_s,
        {{u"L"_s, book}, {u"E"_s, copy}});
}

} // namespace livrana::test

Q_DECLARE_METATYPE(livrana::test::CopyRow)
