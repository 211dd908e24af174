/*
 * Gives an existing QLineEdit the behaviour of a punctuated-number field by making a child object
 * named "NumberField", which of() finds again from the edit alone. attach() removes the mask and
 * length cut, sizes the edit, and settles the text when editing ends after a change. normalised(),
 * show() and settle() all go through the registers functions for the field's kind.
 */
#include "NumberField.h"

#include <QLineEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace livrana::screens {

using registers::NormalisedNumber;

NumberField::NumberField(
    QLineEdit *edit, registers::NumberKind kind, int width, const QString &label)
    : QObject(edit)
    , m_edit(edit)
    , m_kind(kind)
    , m_width(width)
    , m_label(label)
{
    // of() looks the behaviour up by this name among the edit's direct children.
    setObjectName(u"NumberField"_s);
}

NumberField *NumberField::attach(
    QLineEdit *edit, registers::NumberKind kind, int width, const QString &label)
{
    auto *field = new NumberField(edit, kind, width, label);
    // Pasted text of any length is taken whole and judged afterwards.
    edit->setMaxLength(32767);
    edit->setInputMask(QString());
    const int chars = std::max(registers::punctuatedWidth(kind), width) + 1;
    // Room for the wider of the punctuated form and the column, plus one spare character and 16
    // pixels: a punctuated width of 14 and a column of 11 give 15 zero widths plus 16.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u'0') * chars + 16);
    connect(edit, &QLineEdit::editingFinished, field, [field] {
        // Text set by show() or settle() is not marked modified, so leaving the field without
        // typing does not settle it again.
        if (field->m_edit->isModified())
            field->settle();
    });
    return field;
}

NumberField *NumberField::of(const QObject *edit)
{
    return edit ? edit->findChild<NumberField *>(u"NumberField"_s, Qt::FindDirectChildrenOnly)
                : nullptr;
}

NormalisedNumber NumberField::normalised() const
{
    return registers::normaliseNumber(m_kind, m_edit->text(), m_width, m_label);
}

void NumberField::show(const QString &stored)
{
    m_edit->setText(registers::shownNumber(m_kind, stored));
}

bool NumberField::settle()
{
    const NormalisedNumber number = normalised();
    if (!number.accepted())
        return false;
    const QString shown = registers::shownNumber(m_kind, number.value);
    // Setting unchanged text is skipped, so the cursor stays where it is.
    if (shown != m_edit->text())
        m_edit->setText(shown);
    // Cleared so the next editingFinished does nothing until the operator types again.
    m_edit->setModified(false);
    return true;
}

} // namespace livrana::screens
