#include "framework/library/Globals.h"

#include "framework/library/MessagePresenter.h"

namespace zol {

QString XUsuario;
int XCodUsuario = 0;
int XCodEmpresa = 0;
TTipoBanco XTipoBanco = tbInterbase;
bool xUsuarioAdministrador = false;
bool XSessaoSemEmpresa = false;
bool XOcultarBotoesUsuario = false;

TArrayOfTabela XTabelasSistema;

QString XSkin;
QString XEstilo;
TColor XCorJanelaEstilo = 0;
TColor XCorFonteEstilo = 0;
TLayoutLookAndFeelList* XLookAndFeelLayout = nullptr;
TImagensGrid XImagensGrid;
TImageList* XImagensMenuGrid = nullptr;
bool XNaoCarregarUltimaVisao = false;
bool XIgnoraLogZOL = false;

std::unique_ptr<WaitWindow> fmmsg;

platform::IniFile* ZOL = nullptr;
QString cTexto, cValor1, cPosicao1, cPosicao2, cPosicao3, cPosicao4;
int cTipoMoeda = 0;
bool xPesquisaProdutoCodigoInterno = false;
quint16 Segment = 0;
bool GMT = false, Suppress = false;
RCDadosAgenda DadosAgenda;
TForms Forms;

int Xemail_UsarConfiguracaoQEPParaEnvio = 0;
QString xemail_EMAIL, xemail_remetente;
QString xemail_SMTP_SERVIDOR, xemail_SMTP_PORTA, xemail_SMTP_CONTA;
SecretText xemail_SMTP_SENHA;
QString xemail_SMTP_TIPO_AUTENTICACAO, xemail_SMTP_AUTENTICACAO_SSL;
int xemail_SMTP_VersaoSSL = 0;
QString xemail_POP_SERVIDOR, xemail_POP_PORTA, xemail_POP_CONTA;
SecretText xemail_POP_SENHA;
QString xemail_POP_AUTENTICACAO_SSL;
int xemail_POP_VersaoSSL = 0;
QString xemail_assinatura_email;

QString XUltimaTabelaSincronizada;
std::unique_ptr<QStringList> XCamposNaoSincronizados;

}  // namespace zol
