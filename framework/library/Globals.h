#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "framework/library/DictionaryTypes.h"
#include "framework/library/SecretText.h"
#include "framework/library/Types.h"

namespace zol {

class WaitWindow;

// The framework's process-wide state. The host application assigns the user, company,
// connection and skin after its log-in; until then they keep the values the start-up gives
// them. Main thread only: nothing here is locked.

// Current user and company.
extern QString XUsuario;
extern int XCodUsuario;
extern int XCodEmpresa;
extern TTipoBanco XTipoBanco;
extern bool xUsuarioAdministrador;
extern bool XSessaoSemEmpresa;      // settings sections carry only the user code
extern bool XOcultarBotoesUsuario;  // search windows hide their two user buttons

// The loaded data dictionary.
extern TArrayOfTabela XTabelasSistema;

// Look of the controls.
struct TLayoutLookAndFeel {
    bool NativeStyle = true;
    QString SkinName;
};
using TLayoutLookAndFeelList = std::vector<TLayoutLookAndFeel>;

// The grid's image list and the index of each navigator picture in it.
struct TImagensGrid {
    TImageList* Imagens = nullptr;
    int IndiceAgrupar = 0;
    int IndiceFiltro = 0;
    int IndiceTelaCheia = 0;
    int IndiceExportar = 0;
    int IndiceImprimir = 0;
    int IndiceSelecionarTodos = 0;
    int IndiceDuplicar = 0;
    int IndiceTreinamento = 0;
    int IndicePesquisa = 0;
};

extern QString XSkin;  // empty: no skin
extern QString XEstilo;
extern TColor XCorJanelaEstilo;
extern TColor XCorFonteEstilo;
extern TLayoutLookAndFeelList* XLookAndFeelLayout;  // entry 0 layout controls, entry 1 layout items
extern TImagensGrid XImagensGrid;
extern TImageList* XImagensMenuGrid;
extern bool XNaoCarregarUltimaVisao;
extern bool XIgnoraLogZOL;

// Editor colours and switches that scripts may read but not change.
inline const TColor clCorFundo = 0xF2DED5;
inline const TColor clCorHint = clInfoBk;
inline const TColor clCorFonteHint = clInfoText;
inline const TColor clCorDigitacao = clWindow;
inline const bool MudaCor = false;
inline const bool MudaCorState = false;
inline const QString xVersaoQEP = QStringLiteral("5.4.5.M");

// The wait window, created by the first Mensagem.
extern std::unique_ptr<WaitWindow> fmmsg;

// Script-visible objects and scratch values.
extern platform::IniFile* ZOL;
extern QString cTexto, cValor1, cPosicao1, cPosicao2, cPosicao3, cPosicao4;
extern int cTipoMoeda;
extern bool xPesquisaProdutoCodigoInterno;
extern quint16 Segment;
extern bool GMT, Suppress;
extern RCDadosAgenda DadosAgenda;
extern TForms Forms;

// E-mail settings. The two passwords are installation secrets: they are held as
// SecretText so that they never reach a log line or a script in clear.
extern int Xemail_UsarConfiguracaoQEPParaEnvio;  // 0 SMTP, 1 Outlook, 2 mail client, 3 MAPI
extern QString xemail_EMAIL, xemail_remetente;
extern QString xemail_SMTP_SERVIDOR, xemail_SMTP_PORTA, xemail_SMTP_CONTA;
extern SecretText xemail_SMTP_SENHA;
extern QString xemail_SMTP_TIPO_AUTENTICACAO, xemail_SMTP_AUTENTICACAO_SSL;
extern int xemail_SMTP_VersaoSSL;
extern QString xemail_POP_SERVIDOR, xemail_POP_PORTA, xemail_POP_CONTA;
extern SecretText xemail_POP_SENHA;
extern QString xemail_POP_AUTENTICACAO_SSL;
extern int xemail_POP_VersaoSSL;
extern QString xemail_assinatura_email;

// Company synchronisation: the last table synchronised and the fields never copied (the
// list exists from start-up to shut-down).
extern QString XUltimaTabelaSincronizada;
extern std::unique_ptr<QStringList> XCamposNaoSincronizados;

}  // namespace zol
