#pragma once

#include <QString>
#include <QValidator>

namespace zol {

// The picture masks of the dictionary's text fields: "#" a digit, "?" a letter, "&" a
// letter made upper-case, "!" any character made upper-case, "@" any character, "*" the
// next item repeated ("*3#" three times), "[...]" optional, "{a,b}" one of the choices,
// ";" the next character as it is; anything else stands for itself.
class PictureValidator : public QValidator {
public:
    explicit PictureValidator(const QString& mascara, QObject* parent = nullptr);
    // False when the mask cannot be read; such a validator accepts every text.
    bool valida() const { return valida_; }
    State validate(QString& input, int& pos) const override;

private:
    QRegularExpression expressao_;
    bool valida_ = false;
    bool maiusculas_ = false;
};

}  // namespace zol
