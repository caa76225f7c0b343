#pragma once

#include "app/TForm2.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace tolvik::test {

// The sample swipe with its Enter, and one whose birth date (30 February 1987) cannot be.
inline const QString GoodSwipe =
    QStringLiteral("%^DOE$JOHN$MR.^^?;6007641234567890123=251219870515?+1100 1 12345678 10000?\r");
inline const QString ImpossibleBirthDateSwipe =
    QStringLiteral("%^ROE$JANE$MS.^^?;6007641234567890123=251219870230?+1100 1 12345678 10000?\r");

// The window's eight edit boxes, top to bottom.
inline QList<QLineEdit*> Boxes(const app::TForm2& form) {
    return {form.EdtDRIVING_NO(),  form.EdtDRIVING_TYPE(), form.EdtCID(),
            form.EdtOWNERNAME(),   form.EdtSEX(),          form.EdtBIRTHDATE(),
            form.EdtEXPIRE_DATE(), form.EdtISSUE_BY()};
}

inline QStringList BoxTexts(const app::TForm2& form) {
    QStringList texts;
    for (const QLineEdit* box : Boxes(form)) {
        texts << box->text();
    }
    return texts;
}

// What GoodSwipe shows in the boxes, with "/" as the date separator.
inline void ExpectGoodSwipeShown(const app::TForm2& form) {
    QCOMPARE(BoxTexts(form), (QStringList{"12345678", QStringLiteral(u"ผู้ขับรถส่วนบุคคลชนิดที่ 1"),
                                          "1234567890123", "MR. JOHN DOE", QStringLiteral(u"ชาย"),
                                          "15/05/1987", "2512", QStringLiteral(u"ชัยนาท")}));
}

} // namespace tolvik::test
