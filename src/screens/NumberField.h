#pragma once

#include "registers/PunctuatedNumbers.h"

#include <QObject>
#include <QString>

class QLineEdit;

namespace livrana::screens {

// A line edit for a number typed with punctuation (CPF, CNPJ, CEP, telephone).
// It takes the usual writing whole, pasted blanks included: no mask and no
// length cut it. On leaving the field, text typed since it was last shown is
// brought to the stored form of its kind; text that cannot be is left as
// typed, for the screen's confirmation to refuse with normalised()'s message.
class NumberField : public QObject
{
    Q_OBJECT

public:
    // Gives `edit` the behaviour of a field of `kind` whose column is `width`
    // characters wide (0: no limit); `label` names it in the messages.
    static NumberField *attach(
        QLineEdit *edit, registers::NumberKind kind, int width, const QString &label);
    // The behaviour of `edit`, or null when it is an ordinary field.
    static NumberField *of(const QObject *edit);

    registers::NumberKind kind() const { return m_kind; }
    // The field's text brought to the stored form, or its refusal.
    registers::NormalisedNumber normalised() const;
    // Shows a stored value in the field's shown form.
    void show(const QString &stored);
    // Replaces text typed since it was shown by its shown form; false, leaving
    // the text as it is, when the text is refused.
    bool settle();

private:
    NumberField(QLineEdit *edit, registers::NumberKind kind, int width, const QString &label);

    QLineEdit *m_edit;
    registers::NumberKind m_kind;
    int m_width;
    QString m_label;
};

} // namespace livrana::screens
