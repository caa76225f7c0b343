// The About dialog: layout, texts and its OK button.

#include "app/TfrmAbout.h"

#include "tests/app/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using tolvik::app::TfrmAbout;

class TfrmAboutTest : public QObject {
    Q_OBJECT

private slots:
    void layoutAndTexts() {
        TfrmAbout dialog;
        QCOMPARE(dialog.size(), QSize(418, 408));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("เกี่ยวกับ..."));
        QCOMPARE(dialog.Image1()->geometry(), QRect(8, 19, 24, 24));
        QVERIFY(!dialog.Image1()->pixmap().isNull());
        QCOMPARE(dialog.Image1()->pixmap().size(), QSize(24, 24));
        QCOMPARE(dialog.Label1()->pos(), QPoint(38, 19));
        QCOMPARE(dialog.Label1()->width(), 366);
        QVERIFY(dialog.Label1()->height() >= 231);
        QCOMPARE(dialog.Button1()->geometry(), QRect(116, 359, 160, 30));
        QCOMPARE(dialog.Button1()->text(), QStringLiteral("&OK"));
        for (const QWidget* control :
             {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(dialog.Label1()),
              static_cast<QWidget*>(dialog.Button1())}) {
            QCOMPARE(control->font().family(), QStringLiteral("FontAwesome"));
            QCOMPARE(control->font().pixelSize(), 21);
        }

        const QStringList lines = dialog.Label1()->text().remove(QChar(0x200B)).split(u'\n');
        QCOMPARE(
            lines.mid(0, 3),
            (QStringList{"Tolvik Thai Driving License Reader Version Alpha.",
                         QStringLiteral("โปรแกรมอ่านข้อมูลจากใบอนุญาตขับรถ (ประเทไทย)"), "2017-09-29"}));
        QCOMPARE(lines.value(3), QString());
        const QString rest = lines.mid(4).join(u' ');
        QVERIFY2(rest.contains(QStringLiteral("tolvik-reader " TOLVIK_VERSION)), qPrintable(rest));
        QVERIFY(rest.contains(
            QStringLiteral("free software under the GNU General Public License, version 3")));
    }

    // Everything the label says fits in it, and it stays clear of the button.
    void textFitsTheLabel() {
        TfrmAbout dialog;
        const QLabel* label = dialog.Label1();
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                 qPrintable(QString::number(label->heightForWidth(label->width()))));
        QVERIFY(label->geometry().bottom() < dialog.Button1()->y());
    }

    void okClosesWithResultOne() {
        TfrmAbout dialog;
        QTimer::singleShot(0, &dialog,
                           [&] { QTest::mouseClick(dialog.Button1(), Qt::LeftButton); });
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(!dialog.isVisible());
    }

    // A card swiped at the dialog is absorbed, its spaces too; its Enter closes it.
    void aSwipeAtTheDialogIsAbsorbedUntilItsEnter() {
        TfrmAbout dialog;
        QStringList typedWhileOpen;
        QTimer::singleShot(0, &dialog, [&] {
            QTRY_COMPARE(QApplication::focusWidget(), dialog.Button1());
            tolvik::test::Type(QStringLiteral("%^DOE$JOHN$MR.^^?+1100 1 12345678 10000?"));
            typedWhileOpen << (dialog.isVisible() ? "open" : "closed");
            tolvik::test::Type(QStringLiteral("\r"));
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(typedWhileOpen, QStringList{"open"});
    }

    void centresOverItsOwnerOrTheMainWindow() {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 80, 736, 639);
        TfrmAbout unowned;
        unowned.CenterOver(&mainWindow);
        QVERIFY(
            (unowned.geometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <=
            2);
        QWidget owner;
        owner.setGeometry(300, 200, 800, 700);
        auto* owned = new TfrmAbout(&owner);
        owned->CenterOver(&mainWindow);
        QVERIFY((owned->geometry().center() - owner.frameGeometry().center()).manhattanLength() <=
                2);
    }
};

TOLVIK_APP_TEST_MAIN(TfrmAboutTest)
#include "TfrmAboutTest.moc"
