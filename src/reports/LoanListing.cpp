/*
 * Builds the loan and reservation list reports and reads their rows by key, in the order the keys
 * are given. rowsByKey splits the keys into groups of kKeysPerRead and has P_CHAVES turn each
 * group's comma-separated text into rows joined to the view. It then puts the results back in key
 * order. loanListRows also formats the copy number before printing. Both templates come from
 * listTemplate, with one header title widened afterwards.
 */
#include "LoanListing.h"

#include "Listings.h"

#include "db/lists/ListColumns.h"

#include <QHash>
#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;

namespace livrana::reports {

namespace {
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// Keys per statement: P_CHAVES takes them as one text of up to 4,000
// characters. The keys are the outer stream of the join (see
// PagedQueryModel::setKeys).
constexpr std::size_t kKeysPerRead = 300;
} // namespace

ReportTemplate loanListTemplate()
{
    // The columns from "Retirada" on pass false for boldTitle, so their titles print in regular
    // weight.
    ReportTemplate report = listTemplate(u"Empréstimos "_s, QPageLayout::Landscape,
        {
            {u"Empr."_s, u"SEQUENCIA"_s, 0, 10, kRight},
            {u"Data"_s, u"DATA"_s, 11, 11, kRight},
            {u"Cód."_s, u"COD_LIVRO"_s, 22.8, 8, kRight},
            {u"Ex"_s, u"COD_EXEMPLAR"_s, 31.2, 5, kCentre},
            {u"Título"_s, u"NOME_LIVRO"_s, 36.9, 74, kLeft, true},
            {u"Leitor"_s, u"NOME"_s, 112.5, 54, kLeft, true},
            {u"Retirada"_s, u"DT_RETIRADA"_s, 167.5, 11, kRight, false, false},
            {u"Ren"_s, u"QTD_RENOV"_s, 179.5, 6, kRight, false, false},
            {u"Devolução"_s, u"DT_DEVOLUCAO"_s, 186.1, 11, kRight, false, false},
            {u"Dias"_s, u"DIASDEVOL"_s, 197.9, 8, kRight, false, false},
            {u"Atraso"_s, u"ATRASO"_s, 206.5, 11, kRight, false, false},
            {u"Retorno"_s, u"DT_RETORNO"_s, 218.2, 11, kRight, false, false},
            {u"Observação"_s, u"OBSERVACAO"_s, 230, 47, kLeft, true},
        },
        36.9, 74);
    // "Devolução" needs 13.3 mm in Arial 8 pt, more than its 11 mm column: its
    // title reaches over the gap before the right-aligned "Dias".
    for (Element &title : report.columnHeader.elements) {
        // Found by its title text rather than by position; the box becomes 185.6 to 199.4 mm,
        // starting 0.5 mm left of its column.
        if (title.kind == Element::Kind::Text && title.source.text == u"Devolução"_s)
            title.rect = QRectF(185.6, 0, 13.8, 6);
    }
    return report;
}

namespace {

// The rows of `view` with these keys, in their order; `adjust` prepares a row
// for printing. Rows gone meanwhile are left out.
QList<Row> rowsByKey(const QSqlDatabase &db, const QString &view, const QString &key,
    const std::vector<qint64> &keys, const std::function<void(Row &)> &adjust = {})
{
    QList<Row> rows;
    rows.reserve(qsizetype(keys.size()));
    // 650 keys are read as three statements of 300, 300 and 50 keys.
    for (std::size_t first = 0; first < keys.size(); first += kKeysPerRead) {
        const std::size_t last = std::min(keys.size(), first + kKeysPerRead);
        QStringList listed;
        for (std::size_t i = first; i < last; ++i)
            listed << QString::number(keys[i]);
        QHash<qint64, Row> read;
        for (Row &row : readRows(db,
                 u"select T.* from P_CHAVES(:LISTA) K left join %1 T on T.%2 = K.CHAVE_LISTA"_s.arg(
                     view, key),
                 {{u"LISTA"_s, listed.join(u',')}})) {
            // A null key column therefore marks a key whose row is gone; it is skipped.
            if (row.value(key).isNull())
                continue;
            if (adjust)
                adjust(row);
            // Rows are indexed by key, so the order the statement returns does not matter.
            read.insert(row.value(key).toLongLong(), row);
        }
        // Walking the keys rather than the rows restores the caller's order, and a key given twice
        // appears twice.
        for (std::size_t i = first; i < last; ++i) {
            const auto at = read.constFind(keys[i]);
            if (at != read.cend())
                rows.append(*at);
        }
    }
    return rows;
}

} // namespace

QList<Row> loanListRows(const QSqlDatabase &db, const std::vector<qint64> &loans)
{
    return rowsByKey(db, u"P_RELLOCACOES"_s, u"SEQUENCIA"_s, loans, [](Row &row) {
        // The pattern "00" prints copy 3 as "03".
        row.insert(u"COD_EXEMPLAR"_s, lists::formatCell(row.value(u"COD_EXEMPLAR"_s), u"00"_s));
    });
}

ReportTemplate reservationListTemplate()
{
    // The first column, "Reserva", prints the reservation's number.
    return listTemplate(u"Reservas no Acervo de Livros"_s, QPageLayout::Portrait,
        {
            {u"Reserva"_s, u"COD_RESERVA"_s, 0, 12, kCentre},
            {u"Data"_s, u"DATA"_s, 12.4, 13, kCentre},
            {u"Situação"_s, u"SIT_DES"_s, 25.8, 13, kCentre},
            {u"Nome"_s, u"NOME"_s, 39.2, 53, kLeft, true},
            {u"Código"_s, u"COD_LIVRO"_s, 93, 11, kCentre},
            {u"Título"_s, u"TITULO"_s, 105, 53, kLeft, true},
            {u"Telefone"_s, u"TELEFONE"_s, 159.3, 15, kRight},
            {u"Celular"_s, u"CELULAR"_s, 174.4, 15, kRight},
        },
        39.2, 53);
}

QList<Row> reservationListRows(const QSqlDatabase &db, const std::vector<qint64> &reservations)
{
    // No adjustment: reservation rows print as the view gives them.
    return rowsByKey(db, u"P_RELRESERVAS"_s, u"COD_RESERVA"_s, reservations);
}

} // namespace livrana::reports
