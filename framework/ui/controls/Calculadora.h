#pragma once

#include <QChar>
#include <QFrame>
#include <QString>
#include <functional>

class QEvent;
class QLabel;
class QLineEdit;

namespace platform {
class Field;
}  // namespace platform

namespace zol {

// The arithmetic of a pocket calculator, key by key. Keys: the digits, the decimal
// separator (',' or '.'), '+', '-', '*', '/', '%', '=', 'C' (clear) and '\b' (backspace).
// Operations chain left to right (2 + 3 * 4 = 20). Percent takes the number typed as a
// share: of the number before it when adding or subtracting (200 + 10 % = 220), of one
// otherwise (200 * 10 % = 20). Dividing by zero shows "Erro" until the next digit or clear.
class TCalculadora {
public:
    explicit TCalculadora(QChar separador);

    // Starts from a value, shown; the next digit typed replaces it.
    void Inicia(double valor);
    void Tecla(QChar tecla);
    QString Visor() const;
    // The number and the operation waiting for the next number ("12 +"); empty when none.
    QString Pendente() const;
    double Valor() const { return FMostrado; }
    bool Erro() const { return FErro; }

private:
    void digito(QChar c);
    void operacao(QChar op);
    void iguala();
    void percentual();
    void apaga();
    double aplica(double a, QChar op, double b);
    QString numero(double valor) const;

    QChar FSeparador;
    double FMostrado = 0;
    double FAcumulado = 0;
    QChar FOperacao;         // pending; null when none
    QString FEntrada;        // the digits being typed; empty when the shown value is a result
    bool FOperando = false;  // a number was given since the last operation
    bool FErro = false;
};

// The calculator that drops down under an editor. Every key works from the keyboard as
// well; Enter and "=" finish: the result goes to OnResultado and the calculator closes.
// Escape closes it leaving the editor as it was.
class TCalculadoraPopup : public QFrame {
public:
    TCalculadoraPopup(QWidget* parent, QChar separador);
    TCalculadora& Calculadora() { return FCalculadora; }
    void Inicia(double valor);
    // Shows it under `editor`, inside the editor's screen.
    void Mostra(QWidget* editor);
    // What a key does, from its button or from the keyboard.
    void Tecla(QChar tecla);
    std::function<void(double)> OnResultado;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void atualiza();

    TCalculadora FCalculadora;
    QLabel* FPendente;
    QLabel* FVisor;
};

// The calculator of a calc edit, on any line edit: a button at the edit's right and
// Alt+Down drop it down on the edit's value (ValorInicial; the text read as a number when
// unset), and its result goes to OnResultado. Nothing drops down while the edit is
// read-only. The edit takes numbers, to the right. The field-bound calc edit and the grid's
// number cells share it.
class TCalculadoraDoEditor : public QObject {
public:
    explicit TCalculadoraDoEditor(QLineEdit& editor);
    void DropDown();
    TCalculadoraPopup* Popup() const { return FPopup; }  // null until dropped down
    std::function<double()> ValorInicial;
    std::function<void(double)> OnResultado;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit& FEditor;
    TCalculadoraPopup* FPopup = nullptr;
};

// Decimals of a result that goes into a field: a money field's, an exact amount's scale;
// -1 for a plain real, which keeps all of them.
int CasasDoResultado(const platform::Field* campo);
// A result as an edit shows it, rounded to `casas` decimals (-1: as many as it has).
QString TextoDoResultado(double valor, int casas);

}  // namespace zol
