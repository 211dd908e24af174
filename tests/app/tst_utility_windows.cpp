/*
 * Drives the program's small dialogs and shared resources under a real QApplication. It covers the
 * Portuguese toolkit texts, the drawn icons and logo, the calendar with a clock that tests can
 * replace, the about box with a replaceable URL opener, and the notes editor that loads and saves
 * a text file in the program folder. Dialogs are built on the stack, shown, and checked through
 * child widgets found by object name or through exposed members. The notes tests use a NotesFolder
 * temporary directory and watch a RecordingMessageService for reported errors.
 */
#include "RecordingMessageService.h"
#include "app/Language.h"
#include "app/Pictures.h"
#include "app/TFCalendario.h"
#include "app/TFSobre.h"
#include "app/TFVersao.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "Typing.h"

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace livrana;

namespace {
// Returns a marker rather than empty bytes when the file cannot be opened, so a missing file never
// equals expected empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// True only when the file opened, was truncated and took every byte. A short write counts as
// failure.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Stops at the first pixel with nonzero alpha. A fully transparent or zero-size pixmap gives
// false.
bool hasInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// A program folder with or without the notes file.
struct NotesFolder
{
    QTemporaryDir dir;
    // The trailing '/' lets notesPath add the file name with no separator, producing the path that
    // TFVersao is expected to read and write.
    QString dirAplic() const { return dir.path() + u'/'; }
    QString notesPath() const { return dirAplic() + u"Versao.TXT"_s; }
};
} // namespace

class TstUtilityWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The toolkit's own texts, dates and week in Brazilian Portuguese.
    void toolkitSpeaksPortuguese()
    {
        // usePortuguese has to affect both translations and the default locale. Button texts come
        // from the former, and month names and the first weekday from the latter. Yes carries an
        // '&' mnemonic while Cancel and Save do not.
        QVERIFY(app::usePortuguese(*qApp));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel
            | QDialogButtonBox::Yes | QDialogButtonBox::No);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), u"Cancelar"_s);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), u"Salvar"_s);
        QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), u"&Sim"_s);
        QCOMPARE(QLocale().monthName(12), u"dezembro"_s);
        QCOMPARE(QLocale().firstDayOfWeek(), Qt::Sunday);
        QCalendarWidget calendar;
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Sunday);
        QFileDialog files;
        // Only the non-native dialog shows the toolkit's own translated labels; a native one would
        // take its texts from the platform.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(files.labelText(QFileDialog::Reject), u"Cancelar"_s);
        QCOMPARE(files.labelText(QFileDialog::LookIn), u"Procurar em:"_s);
        QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), u"Pasta"_s);
    }

    void everyPictureIsDrawnAtTheMenuSizes()
    {
        // Each icon must list an explicit 16, 32 and 48 pixel size and draw something visible at
        // each of them.
        const QList<QIcon> icons {pictures::windowIcon(), pictures::calculator(), pictures::notes(),
            pictures::calendar(), pictures::logOff(), pictures::about(), pictures::exit(),
            pictures::menuItem(), pictures::internetSearch(), pictures::versionNotes()};
        for (const QIcon &icon : icons) {
            for (const int side : {16, 32, 48}) {
                QVERIFY(icon.availableSizes().contains(QSize(side, side)));
                QVERIFY(hasInk(icon.pixmap(side, side)));
            }
        }
        // A logo asked for in a wide space stays round, in the middle.
        const QImage wide = pictures::logo(QSize(300, 100)).toImage();
        QCOMPARE(wide.size(), QSize(300, 100));
        // The logo fills the whole requested size but stays round in the middle. With 300x100, a
        // circle no wider than the 100-pixel height, centred at x=150, spans at most x=100 to 200.
        // So x=10 is transparent and the centre is inked.
        QCOMPARE(qAlpha(wide.pixel(10, 50)), 0);
        QVERIFY(qAlpha(wide.pixel(150, 50)) > 0);
    }

    void calendarShowsTodayAndTheMoment()
    {
        app::TFCalendario calendar;
        // The replacement clock fixes the selected day and the label. The label shows day,
        // Portuguese month name, year and time.
        calendar.setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(14, 3, 9)); });
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.windowTitle(), u"Calendário"_s);
        QCOMPARE(calendar.size(), QSize(476, 419));
        QCOMPARE(calendar.Calendario->selectedDate(), QDate(2026, 12, 12));
        QCOMPARE(calendar.clockText(), u"12/dezembro/2026 - 14:03:09"_s);
        QCOMPARE(calendar.findChild<QLabel *>(u"LData"_s)->text(), calendar.clockText());
        // LData is reached both by object name and as a member, so the member must be the named
        // child.
        QCOMPARE(calendar.LData->font().pixelSize(), 19);

        // Whatever closes it, it was only looked at.
        calendar.accept();
        // Even accept() leaves the result Rejected: the calendar only displays and never reports
        // acceptance. Closing also stops the Relogio timer.
        QCOMPARE(calendar.result(), int(QDialog::Rejected));
        QVERIFY(!calendar.Relogio->isActive());
    }

    void calendarClockTicksIntoTheNextDay()
    {
        // Starts two seconds before the end of a year. The lambda captures now by reference, so
        // each one-second step is read on the next timer tick, crossing day, month and year at
        // once.
        QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 58));
        app::TFCalendario calendar;
        calendar.setClock([&now] { return now; });
        calendar.show();
        QCOMPARE(calendar.clockText(), u"31/dezembro/2026 - 23:59:58"_s);

        now = now.addSecs(1);
        // QTRY polls for up to three seconds, so the check passes as soon as a tick reads the
        // changed time. This only works because the clock is called on every tick, not once.
        QTRY_COMPARE_WITH_TIMEOUT(calendar.clockText(), u"31/dezembro/2026 - 23:59:59"_s, 3000);
        now = now.addSecs(1);
        QTRY_COMPARE_WITH_TIMEOUT(calendar.clockText(), u"01/janeiro/2027 - 00:00:00"_s, 3000);
    }

    void aboutShowsWhatItReceived()
    {
        NotesFolder folder;
        // The owner and version texts are shown exactly as passed. The program folder is where the
        // version button looks for the notes file.
        app::TFSobre about(u"Escola Modelo"_s, u"VERSÃO: 2.06 - 11/12/2018"_s, folder.dirAplic());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), u"Sobre"_s);
        QCOMPARE(about.size(), QSize(408, 482));
        QCOMPARE(about.findChild<QLabel *>(u"LTitulo"_s)->text(), u"Admin.de Bilbioteca"_s);
        QCOMPARE(about.findChild<QLabel *>(u"LVersao"_s)->text(), u"VERSÃO: 2.06 - 11/12/2018"_s);
        QCOMPARE(about.findChild<QLabel *>(u"LDono"_s)->text(), u"Escola Modelo"_s);
        QCOMPARE(about.findChild<QLabel *>(u"ImgPrograma"_s)->pixmap().size(), QSize(255, 255));
        QCOMPARE(about.findChild<QPushButton *>(u"BVersao"_s)->text(), u"&Versão"_s);

        // BOk accepts and hides the dialog. Showing it again and closing it through the window
        // still leaves the result Accepted.
        QTest::mouseClick(about.findChild<QPushButton *>(u"BOk"_s), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
        about.show();
        about.close();
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void aboutOpensTheSite_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::newRow("the picture") << u"ImgPrograma"_s;
        QTest::newRow("the address") << u"LSite"_s;
    }

    void aboutOpensTheSite()
    {
        QFETCH(QString, clicked);
        QList<QUrl> opened;
        // The opener is static, shared by every TFSobre, and swapped here for one that records
        // URLs. The scope guard restores the default even when a check returns early.
        app::TFSobre::setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        auto restore = qScopeGuard([] { app::TFSobre::setUrlOpener({}); });

        app::TFSobre about(u"Escola Modelo"_s, u"VERSÃO: 2.06 - 11/12/2018"_s, QString());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Both the picture and the address label open the same site and leave the about box open.
        QTest::mouseClick(about.findChild<QWidget *>(clicked), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl> {QUrl(u"https://www.livrana.example.com/"_s)});
        QVERIFY(about.isVisible());
    }

    void aboutVersionButtonOpensTheNotes()
    {
        NotesFolder folder;
        QVERIFY(writeAll(folder.notesPath(), "Versão 2.06"));
        app::TFSobre about(u"Escola Modelo"_s, u"VERSÃO: 2.06 - 11/12/2018"_s, folder.dirAplic());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        QString seenTitle;
        QString seenText;
        bool maximized = false;
        // The version button runs the notes dialog modally, so mouseClick does not return until it
        // closes. This zero timer, queued before the click, runs inside that modal loop, reads the
        // open TFVersao and rejects it to end the loop.
        QTimer::singleShot(0, this, [&] {
            if (auto *notes = qobject_cast<app::TFVersao *>(QApplication::activeModalWidget())) {
                seenTitle = notes->windowTitle();
                seenText = notes->Memo->toPlainText();
                maximized = notes->isMaximized();
                notes->reject();
            }
        });
        QTest::mouseClick(about.findChild<QPushButton *>(u"BVersao"_s), Qt::LeftButton);
        // The title uses the accented file name, and the notes dialog opens maximized.
        QCOMPARE(seenTitle, u"Versão.Txt"_s);
        QCOMPARE(seenText, u"Versão 2.06"_s);
        QVERIFY(maximized);
        QVERIFY(about.isVisible());
    }

    void notesWithoutTheFileStartEmptyAndCreateNone()
    {
        NotesFolder folder;
        test::RecordingMessageService messages;
        app::TFVersao notes(folder.dirAplic());
        // Text placed in Memo before show is cleared when no notes file exists, so showing reloads
        // rather than keeping old content.
        notes.Memo->setPlainText(u"sobra de antes"_s);
        notes.show();
        QCOMPARE(notes.Memo->toPlainText(), QString());
        QVERIFY(!notes.Memo->isReadOnly());
        QCOMPARE(notes.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // Typing and closing with no notes file creates no file and reports nothing.
        test::typeText(notes.Memo, u"texto novo"_s);
        notes.close();
        QVERIFY(!notes.isVisible());
        QVERIFY(!QFile::exists(folder.notesPath()));
        QCOMPARE(messages.texts(), QStringList());
    }

    // The same text as UTF-8 and as single-byte Latin-1 must show identically, and CRLF endings
    // show as LF.
    void notesLoadTheFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << u"Versão 2.06\nCorreções"_s.toUtf8()
                               << u"Versão 2.06\nCorreções"_s;
        QTest::newRow("Latin-1") << u"Versão 2.06\nCorreções"_s.toLatin1()
                                 << u"Versão 2.06\nCorreções"_s;
        QTest::newRow("Windows line ends")
            << QByteArray("linha 1\r\nlinha 2\r\n") << u"linha 1\nlinha 2\n"_s;
    }

    void notesLoadTheFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        NotesFolder folder;
        QVERIFY(writeAll(folder.notesPath(), bytes));
        app::TFVersao notes(folder.dirAplic());
        notes.show();
        QCOMPARE(notes.Memo->toPlainText(), shown);
    }

    void notesAreWrittenBackAndReloaded()
    {
        NotesFolder folder;
        test::RecordingMessageService messages;
        // The starting file is UTF-8 with a CRLF ending. The dialog is then closed with reject,
        // and the typed text is still saved.
        QVERIFY(writeAll(folder.notesPath(), "Vers\xc3\xa3o 2.05\r\n"));
        {
            app::TFVersao notes(folder.dirAplic());
            notes.show();
            notes.Memo->moveCursor(QTextCursor::End);
            test::typeText(notes.Memo, u"Versão 2.06 - acentuação"_s);
            notes.reject();
        }
        // The saved bytes keep the original CRLF and are UTF-8. Reloading shows the CRLF as LF.
        QCOMPARE(
            readAll(folder.notesPath()), u"Versão 2.05\r\nVersão 2.06 - acentuação"_s.toUtf8());

        app::TFVersao again(folder.dirAplic());
        again.show();
        QCOMPARE(again.Memo->toPlainText(), u"Versão 2.05\nVersão 2.06 - acentuação"_s);
        QCOMPARE(messages.texts(), QStringList());
    }

    void notesWriteFailureIsReported_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("read-only file") << false;
        QTest::newRow("full disk") << true;
    }

    void notesWriteFailureIsReported()
    {
        QFETCH(bool, fullDisk);
        NotesFolder folder;
        test::RecordingMessageService messages;
        QVERIFY(writeAll(folder.notesPath(), "Versão 2.05"));
        // Root ignores file permissions, so the read-only row would not fail and is skipped. The
        // full-disk row needs the /dev/full device, where every write fails for lack of space.
        if (!fullDisk) {
            if (geteuid() == 0)
                QSKIP("root writes read-only files");
            QVERIFY(QFile::setPermissions(folder.notesPath(), QFile::ReadOwner));
        } else if (!QFile::exists(u"/dev/full"_s)) {
            QSKIP("no /dev/full here");
        }

        app::TFVersao notes(folder.dirAplic());
        notes.show();
        test::typeText(notes.Memo, u"mudança"_s);
        if (fullDisk) {
            // The disk fills up while the notes are open.
            QVERIFY(QFile::remove(folder.notesPath()));
            QVERIFY(QFile::link(u"/dev/full"_s, folder.notesPath()));
        }
        notes.close();
        QVERIFY(!notes.isVisible());
        // Either failure gives one Error that starts with the file path followed by the system's
        // reason. The read-only file keeps its original bytes.
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, MessageService::Kind::Error);
        QVERIFY2(messages.lastText().startsWith(
                     u"Não foi possível gravar o arquivo "_s + folder.notesPath() + u": "_s),
            qPrintable(messages.lastText()));
        if (!fullDisk)
            QCOMPARE(readAll(folder.notesPath()), u"Versão 2.05"_s.toUtf8());
    }
};

QTEST_MAIN(TstUtilityWindows)
#include "tst_utility_windows.moc"
