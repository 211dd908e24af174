#include "TFVersao.h"

#include "Pictures.h"
#include "screens/MessageService.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::app {

namespace {
// The notes were written over the years with more than one editor: UTF-8 when
// the bytes are valid UTF-8, Latin-1 (the old Windows default) otherwise.
QString decodeNotes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}
} // namespace

TFVersao::TFVersao(const QString &dirAplic, QWidget *parent)
    : QDialog(parent)
    , m_filePath(dirAplic + u"Versao.TXT"_s)
{
    setObjectName(u"FVersao"_s);
    setWindowTitle(u"Versão.Txt"_s);
    setWindowIcon(pictures::versionNotes());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowState(Qt::WindowMaximized);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(u"Memo"_s);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

void TFVersao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    load();
}

void TFVersao::load()
{
    Memo->clear();
    m_windowsLineEnds = false;
    QFile file(m_filePath);
    if (!QFileInfo::exists(m_filePath))
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(
            u"Não foi possível ler o arquivo %1: %2"_s.arg(m_filePath, file.errorString()));
        return;
    }
    QString text = decodeNotes(file.readAll());
    // The editor works with "\n"; the file keeps the line ends it came with.
    m_windowsLineEnds = text.contains(u"\r\n"_s);
    text.replace(u"\r\n"_s, u"\n"_s);
    Memo->setPlainText(text);
}

void TFVersao::save()
{
    QFile file(m_filePath);
    if (!QFileInfo::exists(m_filePath))
        return;
    QString text = Memo->toPlainText();
    if (m_windowsLineEnds)
        text.replace(u'\n', u"\r\n"_s);
    // Written in place (not through a new file renamed over it), so that a
    // file the operator may not change stays as it is.
    const QByteArray bytes = text.toUtf8();
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        messages().error(
            u"Não foi possível gravar o arquivo %1: %2"_s.arg(m_filePath, file.errorString()));
}

void TFVersao::done(int result)
{
    save();
    QDialog::done(result);
}

} // namespace livrana::app
