// A text box on Qt holds what text_entry.h accepts: typing or pasting
// anything else changes nothing.
#pragma once

#include <QValidator>

namespace morvane {

class AnsiValidator : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

}  // namespace morvane
