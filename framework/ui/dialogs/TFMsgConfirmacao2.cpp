#include "framework/ui/dialogs/TFMsgConfirmacao2.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "framework/library/HtmlText.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"

namespace zol {
namespace {

constexpr TColor kCorFundo = 15329769;  // light grey

QPushButton* botao(QWidget* parent, const char* nome, QSize tamanho)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumSize(tamanho);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

QString TFMsgConfirmacao2::MontaHTML(const QString& texto, bool textoEmHTMLPuro)
{
    QString html = texto;
    if (!html.toUpper().contains(QLatin1String("<HTML>"))) {
        if (!textoEmHTMLPuro) {
            html = EscapaHTML(html);
            // Line breaks of any platform; the old form only knew the carriage return.
            html.replace(QLatin1String("\r\n"), QLatin1String("\r"));
            html.replace(QChar('\n'), QChar('\r'));
            html = BuscaTroca(html, QStringLiteral("\r"), QStringLiteral("<br />"));
        }
        html = QStringLiteral("<HTML>") + html + QStringLiteral("</HTML>");
    }
    if (!textoEmHTMLPuro)
        html = TextoParaHTML(html);
    return html;
}

TFMsgConfirmacao2::TFMsgConfirmacao2(const TDialogoMensagem& dialogo, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FMsgConfirmacao2"));
    setWindowTitle(QStringLiteral("Confirmação de Sistema"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, toQColor(kCorFundo));
    setPalette(fundo);
    setAutoFillBackground(true);

    texto = new QTextBrowser(this);
    texto->setObjectName(QStringLiteral("texto"));
    texto->setReadOnly(true);
    texto->setFocusPolicy(Qt::NoFocus);
    texto->setOpenLinks(false);
    QPalette papel = texto->palette();
    papel.setColor(QPalette::Base, papel.color(QPalette::Button));
    texto->setPalette(papel);

    eTexto = new QLineEdit(this);
    eTexto->setObjectName(QStringLiteral("eTexto"));
    btn1 = botao(this, "btn1", {167, 35});
    btn2 = botao(this, "btn2", {184, 35});
    btn3 = botao(this, "btn3", {184, 35});
    cbConcordar = new QCheckBox(QStringLiteral("Deseja realmente executar esta função."), this);
    cbConcordar->setObjectName(QStringLiteral("cbConcordar"));

    XBotaoClicado = -1;
    FTextoMensagem = MontaHTML(dialogo.pTexto, dialogo.pTextoEmHTMLPuro);

    cbConcordar->setVisible(dialogo.pMostraCheckBoxConfirmacao);
    btn1->setText(dialogo.PCaptionBtn1);
    btn1->setVisible(dialogo.pMostraBtn1);
    btn2->setText(dialogo.pCaptionBtn2);
    btn2->setVisible(dialogo.pMostrarBtn2);
    btn3->setText(dialogo.pCaptionBtn3);
    btn3->setVisible(dialogo.pMostrarBtn3);
    if (!dialogo.pTituloJanela.isEmpty())
        setWindowTitle(dialogo.pTituloJanela);
    eTexto->setVisible(dialogo.pMostrarTextoConfirmacao);
    eTexto->setText(dialogo.pTextoConfirmacao);

    // Buttons sit on the right; the only button of a plain message sits in the middle.
    const bool centraBtn1 =
        !dialogo.pMostrarBtn2 && !dialogo.pMostrarBtn3 && !dialogo.pMostraCheckBoxConfirmacao;
    auto* linha = new QHBoxLayout;
    linha->addStretch(dialogo.pMostrarTextoConfirmacao ? 0 : 1);
    linha->addWidget(eTexto, 1);
    linha->addWidget(btn1);
    linha->addWidget(btn2);
    linha->addWidget(btn3);
    linha->addWidget(cbConcordar);
    if (centraBtn1)
        linha->addStretch(1);
    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(texto, 1);
    coluna->addLayout(linha);

    texto->setHtml(FTextoMensagem);
    resize(dialogo.pWidth, dialogo.pHeight);

    btn1->setEnabled(!dialogo.pMostraCheckBoxConfirmacao);
    if (dialogo.pMostrarBtn3)
        btn2->setEnabled(!dialogo.pMostraCheckBoxConfirmacao);

    connect(cbConcordar, &QCheckBox::toggled, this, &TFMsgConfirmacao2::concordarClicado);
    connect(btn1, &QPushButton::clicked, this, [this] { botaoClicado(1); });
    connect(btn2, &QPushButton::clicked, this, [this] { botaoClicado(2); });
    connect(btn3, &QPushButton::clicked, this, [this] { botaoClicado(3); });
}

TRespostaDialogo TFMsgConfirmacao2::Executa(const TDialogoMensagem& dialogo, QWidget* parent)
{
    TFMsgConfirmacao2 janela(dialogo, parent);
    janela.exec();
    return {janela.GetBotaoClicado(), janela.TextoConfirmacao()};
}

QString TFMsgConfirmacao2::TextoConfirmacao() const
{
    return eTexto->text();
}

void TFMsgConfirmacao2::concordarClicado(bool marcado)
{
    btn1->setEnabled(marcado);
    if (!btn3->isHidden())
        btn2->setEnabled(marcado);
}

void TFMsgConfirmacao2::botaoClicado(int botao)
{
    XBotaoClicado = botao;
    accept();
}

}  // namespace zol
