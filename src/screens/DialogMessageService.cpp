/*
 * Implements MessageService with blocking QMessageBox dialogs over the active window. An empty
 * title falls back to the application's display name, except in error(), which uses "Erro"
 * instead.
 */
#include "DialogMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace livrana {

namespace {
QString titleOrName(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void showBox(QMessageBox::Icon icon, const QString &text, const QString &title)
{
    QMessageBox box(icon, titleOrName(title), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
} // namespace

void DialogMessageService::information(const QString &text, const QString &title)
{
    showBox(QMessageBox::NoIcon, text, title);
}

void DialogMessageService::warning(const QString &text, const QString &title)
{
    showBox(QMessageBox::Warning, text, title);
}

void DialogMessageService::error(const QString &text, const QString &title)
{
    showBox(QMessageBox::Critical, text, title.isEmpty() ? u"Erro"_s : title);
}

bool DialogMessageService::question(const QString &text, const QString &title, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, titleOrName(title), text,
        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // Yes and No are relabelled in Portuguese with & shortcuts.
    box.button(QMessageBox::Yes)->setText(u"&Sim"_s);
    box.button(QMessageBox::No)->setText(u"&Não"_s);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape answers No, whichever button is the default, so dismissing the box never counts as
    // Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace livrana
