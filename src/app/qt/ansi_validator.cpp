/*
 * Accepts an edit only when the whole resulting text, as UTF-8, passes textBoxAccepts; the cursor
 * position is never used.
 */
#include "app/qt/ansi_validator.h"

#include "app/text_entry.h"

namespace morvane {

QValidator::State AnsiValidator::validate(QString& input, int&) const {
    return textBoxAccepts(input.toStdString()) ? Acceptable : Invalid;
}

}  // namespace morvane
