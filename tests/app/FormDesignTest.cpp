// The main window's design, written twice: the form the Qt window is built from
// (resources/TForm2.ui) and desk/FormDesign.h, which the Windows window is built from. Each
// control's geometry and caption, the window's size and title must be the same in both.

#include "desk/FormDesign.h"

#include <QFile>
#include <QMap>
#include <QRect>
#include <QTest>
#include <QXmlStreamReader>

using namespace tolvik;

namespace {

// One widget's geometry and caption as the form gives them; a widget without these properties
// keeps a default QRect and empty text, and those must still equal its design.
struct TFormWidget {
    QRect Geometry;
    QString Text; // "text" or, for the window, "windowTitle"
};

// Each widget of the form by its name.
QMap<QString, TFormWidget> ReadForm(const QString& path) {
    QFile file(path);
    // An unreadable form stops the whole test run, not just one check.
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    QMap<QString, TFormWidget> widgets;
    // Each property belongs to names.last(), the innermost widget still open, so a label's text is
    // never given to the window around it.
    QStringList names; // the widgets open, innermost last
    QString property;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto tag = xml.name();
            if (tag == u"widget") {
                names << xml.attributes().value(QStringLiteral("name")).toString();
                // Looking the name up inserts it, so a widget with no geometry or text still
                // appears in form.keys() for the comparison of names; a repeated name shares one
                // entry.
                widgets[names.last()];
            } else if (tag == u"property") {
                // Set at a property's start and cleared at its end, so x, y, width, height and
                // string count only inside geometry, text or windowTitle.
                property = xml.attributes().value(QStringLiteral("name")).toString();
            } else if (!names.isEmpty() && property == u"geometry" &&
                       (tag == u"x" || tag == u"y" || tag == u"width" || tag == u"height")) {
                QRect& rect = widgets[names.last()].Geometry;
                const int value = xml.readElementText().toInt();
                if (tag == u"x") {
                    // moveLeft keeps the width and setWidth keeps the left, so the four values may
                    // come in any order: x 10 and then width 80, or the reverse, both give left 10
                    // and width 80.
                    rect.moveLeft(value);
                } else if (tag == u"y") {
                    rect.moveTop(value);
                } else if (tag == u"width") {
                    rect.setWidth(value);
                } else {
                    rect.setHeight(value);
                }
            } else if (!names.isEmpty() && tag == u"string" &&
                       (property == u"text" || property == u"windowTitle")) {
                widgets[names.last()].Text = xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            if (xml.name() == u"widget") {
                names.removeLast();
            } else if (xml.name() == u"property") {
                property.clear();
            }
        }
    }
    // A malformed file ends the loop at its error, and the run stops here.
    if (xml.hasError()) {
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    }
    return widgets;
}

QRect ToQRect(const desk::TRect& rect) {
    // Built from left, top, width and height, so the comparison does not depend on how either type
    // places its right and bottom edges.
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

QString ToQString(std::u16string_view text) {
    return QStringView(text).toString();
}

} // namespace

class FormDesignTest : public QObject {
    Q_OBJECT

private slots:
    void formAndDesignAgree() {
        const QMap<QString, TFormWidget> form =
            ReadForm(QStringLiteral(TOLVIK_TEST_DATA_DIR "/../../resources/TForm2.ui"));
        QVERIFY(form.contains(QStringLiteral("TForm2")));
        // Only the window's size is compared, not its position.
        QCOMPARE(form["TForm2"].Geometry.size(),
                 QSize(desk::form::ClientSize.Width, desk::form::ClientSize.Height));
        QCOMPARE(form["TForm2"].Text, ToQString(desk::form::Caption));

        // The fixed controls first, then each box row's label and edit box.
        std::vector<desk::TControlDesign> designs = {desk::form::Label1,  desk::form::Label4,
                                                     desk::form::Button1, desk::form::Button3,
                                                     desk::form::Button2, desk::form::StatusBar1};
        for (const desk::TBoxDesign& row : desk::form::Boxes) {
            designs.push_back(row.Label);
            designs.push_back(row.Edit);
        }
        // The window is a widget in the form but not one of the designs, so it is added by hand.
        QStringList designed{QStringLiteral("TForm2")};
        for (const desk::TControlDesign& design : designs) {
            const QString name = QString::fromLatin1(design.Name);
            designed << name;
            QVERIFY2(form.contains(name), qPrintable(name));
            QCOMPARE(form[name].Geometry, ToQRect(design.Geometry));
            QCOMPARE(form[name].Text, ToQString(design.Caption));
        }
        // Nothing in the form that the design leaves out.
        QStringList formNames = form.keys();
        // Sorted, so the order of widgets in either source does not matter, while a name missing
        // or repeated on one side still fails.
        formNames.sort();
        designed.sort();
        QCOMPARE(formNames, designed);
    }

    // Each label names the box below it, its design's box.
    void labelsAreTheBuddiesOfTheirBoxes() {
        QFile file(QStringLiteral(TOLVIK_TEST_DATA_DIR "/../../resources/TForm2.ui"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString ui = QString::fromUtf8(file.readAll());
        for (const desk::TBoxDesign& row : desk::form::Boxes) {
            const QString label = QString::fromLatin1(row.Label.Name);
            const qsizetype at =
                ui.indexOf(QStringLiteral("name=\"") + label + QStringLiteral("\""));
            // The label's element ends at the next closing tag, so its buddy must lie between its
            // name and that tag.
            const qsizetype end = ui.indexOf(QStringLiteral("</widget>"), at);
            QVERIFY2(at >= 0 && end > at, qPrintable(label));
            QVERIFY2(ui.mid(at, end - at)
                         .contains(QStringLiteral("<cstring>") +
                                   QString::fromLatin1(row.Edit.Name) +
                                   QStringLiteral("</cstring>")),
                     qPrintable(label));
        }
    }
};

// Only files and XML are read, so no widgets are needed.
QTEST_GUILESS_MAIN(FormDesignTest)
#include "FormDesignTest.moc"
