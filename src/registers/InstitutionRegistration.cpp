/*
 * Maps an Institution to and from an EMPRESAS record and drives the registration screen. open
 * loads row 1 into the owned RecordWriter, or prepares a new one. check judges the edited row
 * without touching the record. save copies the edited row into the record and lets the
 * RecordWriter write it. The record therefore keeps the values of open until save, which makes a
 * row cleared by open reach the database only on save.
 */
#include "InstitutionRegistration.h"

using namespace Qt::StringLiterals;

namespace livrana::registers {

namespace {

// The text columns, in the order of the table.
const QList<std::pair<QString, QString Institution::*>> &textColumns()
{
    // Pairs of column name and member pointer, so fromRecord and toRecord walk the same list and
    // cannot disagree on a column.
    static const QList<std::pair<QString, QString Institution::*>> columns = {
        {u"RAZAO_SOCIAL"_s, &Institution::RAZAO_SOCIAL},
        {u"FANTASIA"_s, &Institution::FANTASIA},
        {u"ENDERECO"_s, &Institution::ENDERECO},
        {u"BAIRRO"_s, &Institution::BAIRRO},
        {u"CIDADE"_s, &Institution::CIDADE},
        {u"UF"_s, &Institution::UF},
        {u"CEP"_s, &Institution::CEP},
        {u"FONE_1"_s, &Institution::FONE_1},
        {u"FONE_2"_s, &Institution::FONE_2},
        {u"CELULAR"_s, &Institution::CELULAR},
        {u"FAX"_s, &Institution::FAX},
        {u"CPF"_s, &Institution::CPF},
        {u"CNPJ"_s, &Institution::CNPJ},
        {u"INS_ESTADUAL"_s, &Institution::INS_ESTADUAL},
        {u"E_MAIL"_s, &Institution::E_MAIL},
    };
    return columns;
}

} // namespace

db::RecordWriter InstitutionRegistration::newRecord(const QSqlDatabase &db)
{
    return db::RecordWriter(
        db, u"EMPRESAS"_s, u"COD_EMPRESA"_s, db::RecordWriter::KeySource::Database);
}

Institution InstitutionRegistration::fromRecord(const QSqlRecord &record)
{
    Institution row;
    row.COD_EMPRESA = record.value(u"COD_EMPRESA"_s).toInt();
    for (const auto &[column, member] : textColumns())
        row.*member = record.value(column).toString();
    // Read separately because toString turns a null into an empty string, which would hide the
    // null.
    row.cpfIsNull = record.value(u"CPF"_s).isNull();
    row.cnpjIsNull = record.value(u"CNPJ"_s).isNull();
    row.IMGFUNDO = record.value(u"IMGFUNDO"_s).toByteArray();
    row.IMGLOGO = record.value(u"IMGLOGO"_s).toByteArray();
    return row;
}

void InstitutionRegistration::toRecord(const Institution &row, db::RecordWriter &record)
{
    record.setValue(u"COD_EMPRESA"_s, row.COD_EMPRESA);
    for (const auto &[column, member] : textColumns()) {
        const QString &text = row.*member;
        // A null QString is written as an empty string, so the text columns are never set to null
        // from here.
        record.setValue(column, text.isNull() ? u""_s : text);
    }
    record.setValue(u"IMGFUNDO"_s, row.IMGFUNDO);
    record.setValue(u"IMGLOGO"_s, row.IMGLOGO);
}

InstitutionRegistration::InstitutionRegistration(const QSqlDatabase &db)
    : m_record(newRecord(db))
{ }

Institution InstitutionRegistration::open(bool markerPresent)
{
    // On a missing row the blank row is copied into the prepared record, so a save inserts it with
    // its defaults.
    if (!m_record.load(kInstitutionCode)) {
        m_record.prepareNew();
        Institution row = blankInstitution();
        toRecord(row, m_record);
        return row;
    }
    Institution row = fromRecord(m_record.record());
    // Only the returned row is cleared; the record still holds the stored sample until save
    // overwrites it.
    if (registrationClearsSample(row, markerPresent))
        clearForRegistration(row);
    return row;
}

std::optional<Problem> InstitutionRegistration::check(const Institution &edited) const
{
    const QString failure = confirmationFailure(edited);
    if (failure.isEmpty())
        return std::nullopt;
    return Problem::error(failure);
}

db::SaveResult InstitutionRegistration::save(const Institution &edited)
{
    // Every mapped column is set from the edited row before the write, not only the fields that
    // changed.
    toRecord(edited, m_record);
    return m_record.save();
}

} // namespace livrana::registers
