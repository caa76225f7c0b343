/*
 * Turns how a typing ended into the status bar's note, Thai then English, naming the target by its
 * title and putting a default text where the outcome carries no detail.
 */
#include "desk/KeyTyper.h"

namespace tolvik::desk {

std::u16string TypingNote(const TTypeTarget& target, const TTypingOutcome& outcome) {
    // A window without a title gets a generic name, so the Typed note never ends on an empty name.
    const std::u16string title = target.Title.empty() ? u"the program in front" : target.Title;
    switch (outcome.End) {
    case TTypingEnd::Typed:
        return u"พิมพ์แล้ว, typed into " + title;
    case TTypingEnd::FocusMoved:
        return u"หยุดพิมพ์, typing stopped: the focus moved";
    case TTypingEnd::ModifierHeld:
        return u"ไม่ได้พิมพ์, not typed: a Shift, Ctrl, Alt or logo key stayed held";
    case TTypingEnd::Elevated:
        return u"ไม่ได้พิมพ์, cannot type into an elevated program";
    case TTypingEnd::Unreachable:
        return u"ไม่ได้พิมพ์, not typed: " +
               (outcome.Detail.empty() ? std::u16string(u"the program in front is not reached")
                                       : outcome.Detail);
    case TTypingEnd::Failed:
        return u"ไม่ได้พิมพ์, not typed: " +
               (outcome.Detail.empty() ? std::u16string(u"the system refused") : outcome.Detail);
    }
    // Reached only for a value outside the enumerators; the note is then empty.
    return {};
}

} // namespace tolvik::desk
