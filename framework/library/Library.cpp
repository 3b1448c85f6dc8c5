#include "framework/library/Library.h"

#include "framework/library/Globals.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Numbers.h"
#include "framework/library/Style.h"

namespace zol {
namespace {

int startUps = 0;

// The texts scripts leave for each other, empty at start-up and again at shut-down.
void clearScriptTexts()
{
    for (QString* texto : {&cTexto, &cValor1, &cPosicao1, &cPosicao2, &cPosicao3, &cPosicao4})
        texto->clear();
}

}  // namespace

void libraryStartUp()
{
    if (startUps++ > 0)
        return;
    XUsuario.clear();
    XCodUsuario = 0;
    XCodEmpresa = 0;
    XTipoBanco = tbInterbase;
    xUsuarioAdministrador = false;
    XSessaoSemEmpresa = false;
    XOcultarBotoesUsuario = false;
    XNaoCarregarUltimaVisao = false;
    XIgnoraLogZOL = false;
    clearScriptTexts();
    cTipoMoeda = 0;
    xPesquisaProdutoCodigoInterno = false;
    Segment = 0;
    GMT = false;
    Suppress = false;
    ConfiguraEstilo(QStringLiteral("ZOL"));
    XIncrementos.clear();
    if (!XCamposNaoSincronizados)
        XCamposNaoSincronizados = std::make_unique<QStringList>();
}

void libraryShutDown()
{
    if (startUps == 0 || --startUps > 0)
        return;
    fmmsg.reset();  // the global is null before the window goes
    XCamposNaoSincronizados.reset();
    XEstilo.clear();
    XUltimaTabelaSincronizada.clear();
    clearScriptTexts();
    XUsuario.clear();
    DadosAgenda = {};
    XSkin.clear();
    XTabelasSistema.clear();
    Xemail_UsarConfiguracaoQEPParaEnvio = 0;
    for (QString* text :
         {&xemail_EMAIL, &xemail_remetente, &xemail_SMTP_SERVIDOR, &xemail_SMTP_PORTA,
          &xemail_SMTP_CONTA, &xemail_SMTP_TIPO_AUTENTICACAO, &xemail_SMTP_AUTENTICACAO_SSL,
          &xemail_POP_SERVIDOR, &xemail_POP_PORTA, &xemail_POP_CONTA, &xemail_POP_AUTENTICACAO_SSL,
          &xemail_assinatura_email})
        text->clear();
    xemail_SMTP_SENHA.clear();
    xemail_POP_SENHA.clear();
    xemail_SMTP_VersaoSSL = 0;
    xemail_POP_VersaoSSL = 0;
    Forms.clear();
    XIncrementos.clear();
}

}  // namespace zol
