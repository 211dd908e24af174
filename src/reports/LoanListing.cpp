#include "LoanListing.h"

#include "Listings.h"

#include "db/lists/ListColumns.h"

#include <QHash>
#include <QStringList>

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
        if (title.kind == Element::Kind::Text && title.source.text == u"Devolução"_s)
            title.rect = QRectF(185.6, 0, 13.8, 6);
    }
    return report;
}

QList<Row> loanListRows(const QSqlDatabase &db, const std::vector<qint64> &loans)
{
    QList<Row> rows;
    rows.reserve(qsizetype(loans.size()));
    for (std::size_t first = 0; first < loans.size(); first += kKeysPerRead) {
        const std::size_t last = std::min(loans.size(), first + kKeysPerRead);
        QStringList keys;
        for (std::size_t i = first; i < last; ++i)
            keys << QString::number(loans[i]);
        QHash<qint64, Row> read;
        for (Row &row : readRows(db,
                 u"select T.* from P_CHAVES(:LISTA) K"
                 u" left join P_RELLOCACOES T on T.SEQUENCIA = K.CHAVE_LISTA"_s,
                 {{u"LISTA"_s, keys.join(u',')}})) {
            if (row.value(u"SEQUENCIA"_s).isNull())
                continue; // a loan gone meanwhile
            row.insert(u"COD_EXEMPLAR"_s, lists::formatCell(row.value(u"COD_EXEMPLAR"_s), u"00"_s));
            read.insert(row.value(u"SEQUENCIA"_s).toLongLong(), row);
        }
        for (std::size_t i = first; i < last; ++i) {
            const auto at = read.constFind(loans[i]);
            if (at != read.cend())
                rows.append(*at);
        }
    }
    return rows;
}

} // namespace livrana::reports
