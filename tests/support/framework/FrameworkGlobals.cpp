/*
 * Copies the framework's globals on construction and writes the copies back on destruction. Each
 * keep call adds to `restores_` a function that holds a reference to the global and its saved
 * value, and the destructor runs them. A global not listed here is left as the test changed it,
 * unless the test names it, so a new one needs its own keep call.
 */
#include "tests/support/framework/FrameworkGlobals.h"

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/PhysicalLookup.h"
#include "framework/library/Globals.h"
#include "framework/library/Numbers.h"

namespace testsupport {

// The template constructor delegates here, so the globals a test names are saved after these and
// restored before them.
FrameworkGlobals::FrameworkGlobals()
{
    using namespace zol;
    // The library's.
    keep(XUsuario);
    keep(XCodUsuario);
    keep(XCodEmpresa);
    keep(XTipoBanco);
    keep(xUsuarioAdministrador);
    keep(XSessaoSemEmpresa);
    keep(XOcultarBotoesUsuario);
    keep(XTabelasSistema);
    keep(XSkin);
    keep(XEstilo);
    keep(XCorJanelaEstilo);
    keep(XCorFonteEstilo);
    keep(XLookAndFeelLayout);
    keep(XImagensGrid);
    keep(XImagensMenuGrid);
    keep(XNaoCarregarUltimaVisao);
    keep(XIgnoraLogZOL);
    keep(ZOL);
    // The list holds addresses because keep must bind to the global itself: a list of QString
    // values would hold copies, and the restore would write to those.
    for (QString* texto : {&cTexto, &cValor1, &cPosicao1, &cPosicao2, &cPosicao3, &cPosicao4})
        keep(*texto);
    keep(cTipoMoeda);
    keep(xPesquisaProdutoCodigoInterno);
    keep(Segment);
    keep(GMT);
    keep(Suppress);
    keep(DadosAgenda);
    keep(Forms);
    keep(XIncrementos);
    keep(Xemail_UsarConfiguracaoQEPParaEnvio);
    for (QString* texto :
         {&xemail_EMAIL, &xemail_remetente, &xemail_SMTP_SERVIDOR, &xemail_SMTP_PORTA,
          &xemail_SMTP_CONTA, &xemail_SMTP_TIPO_AUTENTICACAO, &xemail_SMTP_AUTENTICACAO_SSL,
          &xemail_POP_SERVIDOR, &xemail_POP_PORTA, &xemail_POP_CONTA, &xemail_POP_AUTENTICACAO_SSL,
          &xemail_assinatura_email})
        keep(*texto);
    keep(xemail_SMTP_SENHA);
    keep(xemail_POP_SENHA);
    keep(xemail_SMTP_VersaoSSL);
    keep(xemail_POP_VersaoSSL);
    keep(XUltimaTabelaSincronizada);

    // The data layer's.
    keep(XConexao);
    keep(XTBEmpresa);
    for (int* precisao : {&XPrecisaoValor, &XPrecisaoQuantidade, &XPrecisaoPercentual,
                          &XPrecisaoFatorConversao, &XPrecisaoDecimal4})
        keep(*precisao);
    for (QString* mascara : {&XMascaraValor, &XMascaraQuantidade, &XMascaraPercentual,
                             &XMascaraFatorConversao, &XMascaraDecimal4})
        keep(*mascara);
    keep(XProcessoAmbienteDesenvolvimento);
}

FrameworkGlobals::~FrameworkGlobals()
{
    // Newest first, so a global kept twice would end with the value saved first.
    for (auto restore = restores_.rbegin(); restore != restores_.rend(); ++restore)
        (*restore)();
}

}  // namespace testsupport
