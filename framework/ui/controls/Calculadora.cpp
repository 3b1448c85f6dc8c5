#include "framework/ui/controls/Calculadora.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "framework/library/Numbers.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/NumericFields.h"

namespace zol {
namespace {

constexpr int kDigitosMaximos = 15;

// Sums of decimals carry binary noise (0.1 + 0.2); a calculator shows 15 digits at most.
double limpa(double valor)
{
    const double limpo = QString::number(valor, 'g', kDigitosMaximos).toDouble();
    return limpo == 0 ? 0 : limpo;  // no "-0"
}

}  // namespace

// ---------------------------------------------------------------- TCalculadora

TCalculadora::TCalculadora(QChar separador) : FSeparador(separador) {}

void TCalculadora::Inicia(double valor)
{
    *this = TCalculadora(FSeparador);
    FMostrado = std::isfinite(valor) ? limpa(valor) : 0;
}

void TCalculadora::Tecla(QChar tecla)
{
    const char16_t c = tecla.unicode();
    if (tecla.isDigit() || c == ',' || c == '.') {
        digito(tecla);
    } else if (c == 'C' || c == 'c') {
        Inicia(0);
    } else if (FErro) {
        return;  // only a digit or clear leaves the error
    } else if (c == '+' || c == '-' || c == '*' || c == '/') {
        operacao(tecla);
    } else if (c == '=') {
        iguala();
    } else if (c == '%') {
        percentual();
    } else if (c == '\b') {
        apaga();
    }
}

void TCalculadora::digito(QChar c)
{
    if (FErro)
        Inicia(0);
    const bool separador = c == u',' || c == u'.';
    if (FEntrada.isEmpty())
        FEntrada = QStringLiteral("0");
    if (separador) {
        if (!FEntrada.contains(FSeparador))
            FEntrada += FSeparador;
    } else {
        int digitos = 0;
        for (const QChar d : FEntrada)
            digitos += d.isDigit();
        if (digitos >= kDigitosMaximos)
            return;
        if (FEntrada == QStringLiteral("0"))
            FEntrada = c;
        else
            FEntrada += c;
    }
    FMostrado = QString(FEntrada).replace(FSeparador, QLatin1Char('.')).toDouble();
    FOperando = true;
}

void TCalculadora::operacao(QChar op)
{
    if (!FOperacao.isNull() && FOperando) {
        FMostrado = aplica(FAcumulado, FOperacao, FMostrado);
        if (FErro)
            return;
    }
    // An operation right after another replaces it.
    FAcumulado = FMostrado;
    FOperacao = op;
    FEntrada.clear();
    FOperando = false;
}

void TCalculadora::iguala()
{
    if (!FOperacao.isNull())
        FMostrado = aplica(FAcumulado, FOperacao, FMostrado);
    FOperacao = QChar();
    FEntrada.clear();
    FOperando = false;
}

void TCalculadora::percentual()
{
    const bool parcela = FOperacao == u'+' || FOperacao == u'-';
    FMostrado = limpa((parcela ? FAcumulado : 1) * FMostrado / 100);
    FEntrada.clear();
    FOperando = true;
}

void TCalculadora::apaga()
{
    if (FEntrada.isEmpty())
        return;  // a result is not typed: nothing to take back
    FEntrada.chop(1);
    if (FEntrada.isEmpty())
        FEntrada = QStringLiteral("0");
    FMostrado = QString(FEntrada).replace(FSeparador, QLatin1Char('.')).toDouble();
}

double TCalculadora::aplica(double a, QChar op, double b)
{
    double r = 0;
    switch (op.unicode()) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        default:
            r = b == 0 ? NAN : a / b;
            break;
    }
    if (!std::isfinite(r)) {
        FErro = true;
        FOperacao = QChar();
        FEntrada.clear();
        return 0;
    }
    return limpa(r);
}

QString TCalculadora::Visor() const
{
    if (FErro)
        return QStringLiteral("Erro");
    if (!FEntrada.isEmpty())
        return FEntrada;
    return numero(FMostrado);
}

QString TCalculadora::Pendente() const
{
    if (FOperacao.isNull())
        return {};
    const char16_t op = FOperacao.unicode();
    const QChar simbolo = op == '*'   ? QChar(u'×')
                          : op == '/' ? QChar(u'÷')
                          : op == '-' ? QChar(u'−')
                                      : FOperacao;
    return numero(FAcumulado) + QLatin1Char(' ') + simbolo;
}

QString TCalculadora::numero(double valor) const
{
    return QString::number(valor, 'g', kDigitosMaximos).replace(QLatin1Char('.'), FSeparador);
}

// ---------------------------------------------------------------- TCalculadoraPopup

TCalculadoraPopup::TCalculadoraPopup(QWidget* parent, QChar separador)
    : QFrame(parent, Qt::Popup),
      FCalculadora(separador),
      FPendente(new QLabel(this)),
      FVisor(new QLabel(this))
{
    setObjectName(QStringLiteral("Calculadora"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    FPendente->setObjectName(QStringLiteral("Pendente"));
    FPendente->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FPendente->setForegroundRole(QPalette::PlaceholderText);
    FPendente->setMinimumHeight(FPendente->fontMetrics().height());
    layout->addWidget(FPendente);
    FVisor->setObjectName(QStringLiteral("Visor"));
    FVisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FVisor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FVisor->setMinimumHeight(26);
    FVisor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(FVisor);
    auto* teclas = new QGridLayout();
    teclas->setSpacing(2);
    struct Botao {
        QString rotulo;
        QChar tecla;
        int linha, coluna, largura;
    };
    const QString sep(separador);
    const Botao botoes[] = {
        {"C", 'C', 0, 0, 1}, {"←", '\b', 0, 1, 1},      {"%", '%', 0, 2, 1}, {"÷", '/', 0, 3, 1},
        {"7", '7', 1, 0, 1}, {"8", '8', 1, 1, 1},       {"9", '9', 1, 2, 1}, {"×", '*', 1, 3, 1},
        {"4", '4', 2, 0, 1}, {"5", '5', 2, 1, 1},       {"6", '6', 2, 2, 1}, {"−", '-', 2, 3, 1},
        {"1", '1', 3, 0, 1}, {"2", '2', 3, 1, 1},       {"3", '3', 3, 2, 1}, {"+", '+', 3, 3, 1},
        {"0", '0', 4, 0, 2}, {sep, separador, 4, 2, 1}, {"=", '=', 4, 3, 1},
    };
    for (const Botao& b : botoes) {
        auto* botao = new QPushButton(b.rotulo, this);
        botao->setObjectName(QStringLiteral("Tecla") + QString::number(b.tecla.unicode()));
        botao->setFocusPolicy(Qt::NoFocus);
        botao->setFixedHeight(28);
        botao->setMinimumWidth(34);
        const QChar tecla = b.tecla;
        connect(botao, &QPushButton::clicked, this, [this, tecla] { Tecla(tecla); });
        teclas->addWidget(botao, b.linha, b.coluna, 1, b.largura);
    }
    layout->addLayout(teclas);
    atualiza();
}

void TCalculadoraPopup::Inicia(double valor)
{
    FCalculadora.Inicia(valor);
    atualiza();
}

void TCalculadoraPopup::Mostra(QWidget* editor)
{
    adjustSize();
    QPoint posicao = editor->mapToGlobal(QPoint(editor->width() - width(), editor->height()));
    if (const QScreen* tela = editor->screen()) {
        const QRect area = tela->availableGeometry();
        posicao.setX(
            std::clamp(posicao.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (posicao.y() + height() > area.bottom())
            posicao.setY(editor->mapToGlobal(QPoint(0, 0)).y() - height());
    }
    move(posicao);
    show();
    setFocus(Qt::PopupFocusReason);
}

void TCalculadoraPopup::Tecla(QChar tecla)
{
    FCalculadora.Tecla(tecla);
    atualiza();
    if (tecla == u'=' && !FCalculadora.Erro()) {
        const double resultado = FCalculadora.Valor();
        close();
        if (OnResultado)
            OnResultado(resultado);
    }
}

void TCalculadoraPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Equal:
            Tecla(u'=');
            return;
        case Qt::Key_Backspace:
            Tecla(u'\b');
            return;
        case Qt::Key_Delete:
            Tecla(u'C');
            return;
        default:
            break;
    }
    const QString texto = event->text();
    if (texto.size() == 1 && QStringLiteral("0123456789,.+-*/%cC").contains(texto.at(0))) {
        Tecla(texto.at(0));
        return;
    }
    QFrame::keyPressEvent(event);
}

void TCalculadoraPopup::atualiza()
{
    FPendente->setText(FCalculadora.Pendente());
    FVisor->setText(FCalculadora.Visor());
}

// ---------------------------------------------------------------- TCalculadoraDoEditor

TCalculadoraDoEditor::TCalculadoraDoEditor(QLineEdit& editor) : QObject(&editor), FEditor(editor)
{
    editor.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor.setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9.]*,?[0-9]*")), &editor));
    QAction* botao = editor.addAction(editor.style()->standardIcon(QStyle::SP_ArrowDown),
                                      QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("BotaoCalculadora"));
    botao->setToolTip(QStringLiteral("Calculadora (Alt+Seta abaixo)"));
    connect(botao, &QAction::triggered, this, [this] { DropDown(); });
    editor.installEventFilter(this);
}

void TCalculadoraDoEditor::DropDown()
{
    if (FEditor.isReadOnly())
        return;
    const double valor = ValorInicial ? ValorInicial() : TryStrToFloat(FEditor.text()).value_or(0);
    if (!FPopup) {
        FPopup = new TCalculadoraPopup(&FEditor, platform::formatSettings().decimalSeparator);
        FPopup->OnResultado = [this](double resultado) {
            if (OnResultado)
                OnResultado(resultado);
        };
    }
    FPopup->Inicia(valor);
    FPopup->Mostra(&FEditor);
}

bool TCalculadoraDoEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &FEditor && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        if (tecla->key() == Qt::Key_Down && tecla->modifiers() == Qt::AltModifier) {
            DropDown();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int CasasDoResultado(const platform::Field* campo)
{
    if (const auto* exato = dynamic_cast<const platform::CurrencyField*>(campo))
        return exato->currency() ? platform::formatSettings().currencyDecimals : exato->scale();
    if (const auto* real = dynamic_cast<const platform::FloatField*>(campo);
        real && real->currency())
        return platform::formatSettings().currencyDecimals;
    return -1;
}

QString TextoDoResultado(double valor, int casas)
{
    QString texto = casas >= 0 ? QString::number(ArredondaCurr(casas, valor), 'f', casas)
                               : QString::number(valor, 'g', 15);
    return texto.replace(QLatin1Char('.'), platform::formatSettings().decimalSeparator);
}

}  // namespace zol
