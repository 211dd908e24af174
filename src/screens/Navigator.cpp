/*
 * Builds a horizontal bar of tool buttons, one for each Button in the order given, labelled by
 * look(). A click emits clicked() with that button's kind, and the screen decides what it means.
 * Buttons are kept by kind for button(), and a kind not in the list gives null.
 */
#include "Navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace livrana::screens {

namespace {
struct ButtonLook
{
    const char *name;
    const char *hint;
    const char *text;
};

ButtonLook look(Navigator::Button button)
{
    switch (button) {
    case Navigator::First:
        return {"First", "Primeiro", "|◀"};
    case Navigator::Prior:
        return {"Prior", "Anterior", "◀"};
    case Navigator::Next:
        return {"Next", "Próximo", "▶"};
    case Navigator::Last:
        return {"Last", "Último", "▶|"};
    case Navigator::Insert:
        return {"Insert", "Novo", "+"};
    case Navigator::Delete:
        return {"Delete", "Exclui", "−"};
    case Navigator::Edit:
        return {"Edit", "Alterar", "▲"};
    case Navigator::Post:
        return {"Post", "Salvar", "✔"};
    case Navigator::Cancel:
        return {"Cancel", "Cancela", "✖"};
    case Navigator::Refresh:
        return {"Refresh", "Refresca", "↻"};
    }
    // A value outside the enum gets an empty name, hint and text.
    return {"", "", ""};
}
} // namespace

Navigator::Navigator(QWidget *parent, const QList<Button> &buttons)
    : QWidget(parent)
{
    setObjectName(u"DBNavigator1"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Button which : buttons) {
        const ButtonLook l = look(which);
        auto *button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(l.name));
        button->setToolTip(QString::fromUtf8(l.hint));
        button->setText(QString::fromUtf8(l.text));
        button->setMinimumSize(32, 24);
        // Clicking a button leaves focus where it was, such as in the search field or the grid.
        button->setFocusPolicy(Qt::NoFocus);
        // Each lambda captures its own kind, so one signal serves every button.
        connect(button, &QToolButton::clicked, this, [this, which] { Q_EMIT clicked(which); });
        layout->addWidget(button);
        // A kind listed twice makes two buttons, and the hash keeps the later one.
        m_buttons.insert(which, button);
    }
    // The stretch keeps the buttons packed to the left.
    layout->addStretch();
}

} // namespace livrana::screens
