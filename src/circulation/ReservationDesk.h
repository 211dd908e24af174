#pragma once

#include "BookPicker.h"
#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace livrana::circulation {

inline const QString kSomeCopyAvailable
    = QStringLiteral("ATENÇÃO: Há pelo menos um exemplar disponível.");

// The rules of the reservation entry: a new reservation or an existing one
// (to finish or cancel it by hand), the book and its copies' availability,
// the holder's name, and the confirmation that stores it. A reservation is
// never refused for a lent book or for a person who already reserved it; a
// book or a holder that is not active is refused for a new reservation (and
// when an existing one is changed to them), and nothing is stored.
// DbError carries the server's message.
class ReservationDesk
{
public:
    explicit ReservationDesk(QSqlDatabase db);

    db::RecordWriter &record() { return m_reservation; }
    const db::RecordWriter &record() const { return m_reservation; }
    bool isNew() const { return m_reservation.isNew(); }
    const PickedBook &book() const { return m_book; }
    // The holder's name shown beside the codes (not stored).
    const QString &holderName() const { return m_name; }

    // Opening the screen: moves the reservation sequence past the highest
    // stored number. Throws DbError.
    void alignSequence();
    // A blank open reservation of a reader, dated `today`, with no book.
    void Novo(const QDate &today);
    // An existing reservation; false when it is not stored.
    bool open(qint64 codReserva);

    // Leaving the book field: picks the active book with that code or bar
    // code (false when there is none) and warns when a copy is not lent.
    struct BookExit
    {
        bool found = false;
        std::optional<Problem> available;
    };
    BookExit bookExit(qint64 typed);
    // A book chosen in the lookup: picked without the warning.
    bool bookChosen(qint64 code);

    // Leaving the reader or employee code: the active holder's name, or the
    // refusal. A code of 0 or less keeps the cursor there silently.
    std::optional<Problem> readerExit();
    std::optional<Problem> employeeExit();
    BorrowerFields MostraTipo() const;

    // Stores the reservation in one transaction: a new one gets its number
    // from the database, an existing one is updated only while nobody changed
    // it meanwhile (otherwise the problem says so and it is read again).
    struct Confirmation
    {
        std::optional<Problem> problem;
        qint64 number = 0; // the stored reservation's, for its receipt
    };
    Confirmation confirm();

private:
    void Carrega();
    void pick(qint64 typed);
    std::optional<Problem> holderExit(bool reader);

    QSqlDatabase m_db;
    db::RecordWriter m_reservation;
    PickedBook m_book;
    QString m_name;
};

} // namespace livrana::circulation
