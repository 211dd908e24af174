/*
 * Helpers for one title's record: the defaults of a new row, title cleaning and its length check,
 * digit extraction, the bar-code verdict (the only function that reads the database) and the
 * clamps of days and copies. Both clamps share one helper that parses the value's text.
 */
#include "TitleRecord.h"

#include "db/Sql.h"

using namespace Qt::StringLiterals;

namespace livrana::collection {

QList<std::pair<QString, QVariant>> newTitleDefaults(const QDate &today)
{
    QList<std::pair<QString, QVariant>> defaults = {{u"COD_LIVRO"_s, 0}};
    for (const QString &text : {u"COD_BARRAS"_s, u"NOME"_s, u"SUBTITULO"_s, u"ISBN"_s, u"AUTOR"_s,
             u"GENERO"_s, u"EDITORA"_s, u"ASSUNTO"_s, u"CDD"_s, u"LOCAL"_s, u"EDICAO_DT"_s, u"ID"_s,
             u"LINKMINIATURA"_s})
        defaults.append({text, QString()});
    defaults.append({{u"ATIVO"_s, u"S"_s}, {u"VERIFICADO"_s, u"N"_s}, {u"TIPO"_s, u"L"_s},
        {u"IDIOMA"_s, u"Português"_s}, {u"DIASDEVOL"_s, 7}, {u"QTD_EXEMPLARES"_s, 1}});
    for (const QString &zero : {u"QPAGINAS"_s, u"COD_AUTOR"_s, u"COD_CLASSLIT"_s, u"COD_EDITORA"_s,
             u"COD_IDIOMA"_s, u"TOMBO"_s})
        defaults.append({zero, 0});
    defaults.append({u"DT_AQUISICAO"_s, today});
    return defaults;
}

QString cleanTitle(const QString &title, const QString &aspas)
{
    QString cleaned = title;
    // Only leading spaces are removed; trailing blanks and leading tabs stay.
    while (cleaned.startsWith(u' '))
        cleaned.remove(0, 1);
    cleaned.remove(u'"');
    if (!aspas.isEmpty())
        cleaned.remove(aspas);
    return cleaned;
}

bool titleInformed(const QString &title)
{
    // Five characters fail and six pass; the caller checks the title after cleanTitle.
    return title.size() >= kShortestTitle;
}

QString SoNum(const QString &text)
{
    QString digits;
    // Only the ASCII digits 0 to 9 are kept; every other character is dropped.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

BarcodeVerdict checkBarcode(const QSqlDatabase &db, const QString &digits, qint64 ownCode)
{
    if (digits.isEmpty())
        return BarcodeVerdict::Empty;
    // The length is checked before the query, so the database is read only for 13-digit codes.
    if (digits.size() != 13)
        return BarcodeVerdict::WrongLength;
    // Excluding ownCode lets a title be saved again with its own bar code; a new title passes 0.
    const bool taken = db::exists(db,
        u"select COD_LIVRO from BIBL_LIVROS where COD_BARRAS = :BARRA and COD_LIVRO <> :LIVRO"_s,
        {{u"BARRA"_s, digits}, {u"LIVRO"_s, ownCode}});
    return taken ? BarcodeVerdict::Taken : BarcodeVerdict::Free;
}

QString isbnFromBarcode(const QString &digits)
{
    // Drops the first three digits and keeps the next ten, the 4th to the 13th of a 13-digit code.
    return digits.mid(3, 10);
}

namespace {
int clamp(const QVariant &value, int lowest, int highest)
{
    bool ok = false;
    // The text form is parsed, so " 12 " gives 12, while "12.5", "abc" or a null value give the
    // lowest.
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (value.isNull() || !ok || number < lowest)
        return lowest;
    // Example with days: 0 gives 1, 45 gives 45 and 90 gives 60; a value beyond int range is still
    // held in qlonglong and clamps to the highest.
    return number > highest ? highest : int(number);
}
} // namespace

int clampDays(const QVariant &days)
{
    return clamp(days, kFewestDays, kMostDays);
}

int clampCopies(const QVariant &copies)
{
    return clamp(copies, kFewestCopies, kMostCopies);
}

} // namespace livrana::collection
