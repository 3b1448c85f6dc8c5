/*
 * Makes library routines and globals reachable by name from scripts. The registration functions
 * pair a script name with a Pascal-style parameter declaration and the address of a C++ function,
 * or tie a script variable to a C++ global. Init runs these groups one after another on one
 * engine, then passes it to four further Define functions for system routines, interface routines,
 * work objects and records. The globals belong to the process rather than to the engine, so a
 * database type that one script stores in XTipoBanco stays in force after that script ends.
 */
#include "framework/ui/script/FuncoesLibrary.h"

#include "framework/data/table/DecimalMasksFromDatabase.h"
#include "framework/library/AnsiText.h"
#include "framework/library/Codes.h"
#include "framework/library/Dates.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/HtmlText.h"
#include "framework/library/Messages.h"
#include "framework/library/Numbers.h"
#include "framework/library/TextRoutines.h"
#include "framework/library/Validators.h"
#include "framework/ui/script/ScriptRoutines.h"

namespace zol {
namespace {

// Gives IIF one concrete signature over QVariant, so that defineNumeros can take its address and
// the two branches may hold values of different types. Both values arrive already computed: the
// condition chooses which one is returned, but does not keep the other from being evaluated.
QVariant iif(bool condicao, const QVariant& seVerdadeiro, const QVariant& seFalso)
{
    return IIF(condicao, seVerdadeiro, seFalso);
}

// A plain function with a single int parameter, matching the one-parameter declaration it is
// registered under in defineNumeros.
QString retornaMascaraCasasDecimais(int casas)
{
    return TPrecisaoDecimal::RetornaMascaraCasasDecimais(casas);
}

// The declaration strings are what a script author sees of a routine, and they are matched to the
// C++ function by position. When a parameter is added to a routine or moved, its string here has
// to change with it, because the compiler does not compare the text with the signature.
void defineTextos(ScriptEngine& e)
{
    // Shared by the routines that take one string, so their parameter has the same name throughout
    // the group.
    const QString texto = QStringLiteral("pTexto: string");
    DefineRotina(e, "ASC", texto, &ASC);
    DefineRotina(e, "Left", "pTexto: string; pQuantidade: integer", &Left);
    DefineRotina(e, "Right", "pTexto: string; pQuantidade: integer", &Right);
    DefineRotina(e, "SubStr", "pTexto: string; pInicio: integer; pQuantidade: integer", &SubStr);
    DefineRotina(e, "Len", texto, &Len);
    DefineRotina(e, "Empty", texto, &Empty);
    DefineRotina(e, "Lower", texto, &Lower);
    DefineRotina(e, "Upper", texto, &Upper);
    DefineRotina(e, "Maiusculo", texto, &Maiusculo);
    DefineRotina(e, "Minusculo", texto, &Minusculo);
    DefineRotina(e, "Alltrim", texto, &Alltrim);
    DefineRotina(e, "Rtrim", texto, &Rtrim);
    DefineRotina(e, "Ltrim", texto, &Ltrim);
    // The character comes first here, while ContaCaracter and TiraCaracter take the text first.
    DefineRotina(e, "BuscaDireita", "pCaracter: char; pTexto: string", &BuscaDireita);
    DefineRotina(e, "BuscaTroca", "pTexto: string; pBusca: string; pTroca: string", &BuscaTroca);
    DefineRotina(e, "SubstituiTexto", "pTexto: string; pBusca: string; pTroca: string",
                 &SubstituiTexto);
    DefineRotina(e, "Replicate", "pCaracter: char; pQuantidade: integer", &Replicate);
    DefineRotina(e, "Repete", "pCaracter: char; pQuantidade: integer", &Repete);
    DefineRotina(e, "StrZero", "pValor: double; pLargura: integer; pDecimais: integer", &StrZero);
    DefineRotina(e, "d", "pValor: double; pLargura: integer", &d);
    DefineRotina(e, "center", "pTexto: string; pLargura: integer", &center);
    DefineRotina(e, "Centra", "pTexto: string; pLargura: integer", &Centra);
    DefineRotina(e, "Formata",
                 "pTexto: string; pLinhas: integer; pLargura: integer; pPreenche: char", &Formata);
    DefineRotina(e, "ContaCaracter", "pTexto: string; pCaracter: char", &ContaCaracter);
    DefineRotina(e, "IncrementaString", texto, &IncrementaString);
    DefineRotina(e, "TiraEnter", texto, &TiraEnter);
    DefineRotina(e, "TiraAcento", texto, &TiraAcento);
    DefineRotina(e, "tira_espaco", texto, &tira_espaco);
    DefineRotina(e, "TiraCaracter", "pTexto: string; pCaracter: char", &TiraCaracter);
    DefineRotina(e, "TiraTudo", texto, &TiraTudo);
    DefineRotina(e, "TiraAspasEPontoeVirgula", texto, &TiraAspasEPontoeVirgula);
    DefineRotina(e, "TiraLetra", texto, &TiraLetra);
    DefineRotina(e, "TiraCaracterFloat", texto, &TiraCaracterFloat);
    DefineRotina(
        e, "PreencheTexto",
        "pTexto: string; pLado: string; pPreenche: string; pCorta: boolean; pLargura: integer",
        &PreencheTexto);
    DefineRotina(e, "TextosIguais", "pTexto1: string; pTexto2: string", &TextosIguais);
    DefineRotina(e, "TextoVazio", texto, &TextoVazio);
    DefineRotina(e, "TrocaVirgPPto", texto, &TrocaVirgPPto);
    DefineRotina(e, "TextoParaHTML", texto, &TextoParaHTML);
    // An empty declaration registers a routine without parameters.
    DefineRotina(e, "CodigoGUID", "", &CodigoGUID);
    DefineRotina(e, "CodigoUnico", "", &CodigoUnico);
}

void defineNumeros(ScriptEngine& e)
{
    // The number of decimals precedes the value in both rounding routines, so a script rounds
    // 3.14159 to two places with ArredondaValor(2, 3.14159).
    DefineRotina(e, "ArredondaValor", "pDecimais: integer; pValor: double", &ArredondaValor);
    DefineRotina(e, "ArredondaCurr", "pDecimais: integer; pValor: double", &ArredondaCurr);
    DefineRotina(e, "ArredondaPraCima", "pValor: double", &ArredondaPraCima);
    DefineRotina(e, "ConverteBase36", "pNumero: string", &ConverteBase36);
    DefineRotina(e, "Extcem", "pCentena: string", &Extcem);
    DefineRotina(e, "Converte", "pGrupo: string; pTipo: integer", &Converte);
    DefineRotina(e, "ArrumaValorExtenso", "pTexto: string", &ArrumaValorExtenso);
    DefineRotina(
        e, "PMT",
        "pValorPresente: double; pTaxa: double; pPeriodos: integer; pPagamentoNoInicio: boolean",
        &PMT);
    // Periods come before the rate here, the reverse of PMT, which takes the rate first.
    DefineRotina(e, "ValorPresente", "pValorFuturo: double; pPeriodos: integer; pTaxa: double",
                 &ValorPresente);
    DefineRotina(e, "TaxaMesPeriodo", "pTaxaMensal: double; pDias: double", &TaxaMesPeriodo);
    DefineRotina(e, "Percentual", "pValor: double; pPercentual: double; pPorDentro: boolean",
                 &Percentual);
    DefineRotina(e, "PercentualInverso", "pBase: double; pValor: double", &PercentualInverso);
    DefineRotina(e, "FormataMoeda", "pValor: double", &FormataMoeda);
    // Registers the local QVariant wrapper under the library's name; the two variant parameters
    // are what let a script pass text, numbers or objects.
    DefineRotina(e, "IIF", "pCondicao: boolean; pVerdadeiro: variant; pFalso: variant", &iif);
    DefineRotina(e, "RetornaMascaraCasasDecimais", "xNumCasasDecimais: Integer",
                 &retornaMascaraCasasDecimais);
}

void defineDatasEValidacoes(ScriptEngine& e)
{
    const QString texto = QStringLiteral("pTexto: string");
    // The first pair is spelled out because its type becomes the type of the whole list, and the
    // braced entries after it are converted to that type. A routine can therefore join this list
    // only if its signature is that of VDATA; one with other parameters does not compile here and
    // needs its own DefineRotina line, as VerificaCEP has below.
    for (auto [nome, rotina] : {std::pair{"VDATA", &VDATA},
                                {"VMES_ANO2", &VMES_ANO2},
                                {"VANO", &VANO},
                                {"VMES", &VMES},
                                {"VMES_ANO1", &VMES_ANO1},
                                {"VH24", &VH24},
                                {"VHM24", &VHM24},
                                {"VHMS24", &VHMS24},
                                {"VNULO", &VNULO},
                                {"VESTADO", &VESTADO},
                                {"VerificaUF", &VerificaUF},
                                {"VCGC", &VCGC},
                                {"VCPF", &VCPF},
                                {"VerificaCPF_CNPJ", &VerificaCPF_CNPJ},
                                {"VPIS", &VPIS},
                                {"VerificaCFOPRetorno", &VerificaCFOPRetorno},
                                {"VerificaCST", &VerificaCST},
                                {"VerificaCSO", &VerificaCSO},
                                {"VerificaSitTributaria", &VerificaSitTributaria}})
        DefineRotina(e, QString::fromLatin1(nome), texto, rotina);
    DefineRotina(e, "VerificaCEP", "pCEP: string; pUF: string", &VerificaCEP);
    DefineRotina(e, "VerificaCFOP", "pCFOP: integer", &VerificaCFOP);
    // The boolean that selects outgoing operations comes before the code being checked.
    DefineRotina(e, "VerificaCST_IPI", "pSaida: boolean; pCST: string", &VerificaCST_IPI);
    DefineRotina(e, "VerificaIE", "pInscricao: string; pUF: string; pMostrarMensagens: boolean",
                 &VerificaIE);
    // NomeMes and DATA_EXTENSO take the date as text, whereas DataAmericana, dif and UtlDiaMes
    // take a TDateTime.
    DefineRotina(e, "NomeMes", "pData: string", &NomeMes);
    DefineRotina(e, "DATA_EXTENSO", "pData: string", &DATA_EXTENSO);
    DefineRotina(e, "DataAmericana", "pData: TDateTime", &DataAmericana);
    DefineRotina(e, "dif", "pData1: TDateTime; pData2: TDateTime", &dif);
    DefineRotina(e, "UtlDiaMes", "pData: TDateTime", &UtlDiaMes);
    DefineRotina(e, "AjustaHoraHMS", "pHora: string", &AjustaHoraHMS);
    DefineRotina(e, "HorasParaTexto", "pHoras: double", &HorasParaTexto);
    DefineRotina(e, "TextoParaHoras", "pHora: string", &TextoParaHoras);
    DefineRotina(e, "ConverteFloatTime", "pHoras: double", &ConverteFloatTime);
    DefineRotina(e, "ConverteHoraFloat", "pHora: string", &ConverteHoraFloat);
}

// Default values have to be written in the declaration strings, since a C++ function pointer
// carries none. They fill in from the right: MsgInfo('x') runs with 396, 860 and false, and a
// script that wants pHTML must also give the height and width before it.
void defineMensagens(ScriptEngine& e)
{
    // Scripts' message boxes are 396 high and 860 wide unless they say otherwise.
    DefineRotina(
        e, "MsgInfo",
        "pTexto: string; pAltura: integer = 396; pLargura: integer = 860; pHTML: boolean = false",
        &MsgInfo);
    // The title sits between the text and the height, so a call written for MsgInfo with a height
    // as second argument does not fit MsgInfo2.
    DefineRotina(e, "MsgInfo2",
                 "pTexto: string; pTitulo: string; pAltura: integer = 396; pLargura: integer = "
                 "860; pHTML: boolean = false",
                 &MsgInfo2);
    DefineRotina(e, "MsgErro",
                 "pTexto: string; pTitulo: string; pAltura: integer = 396; pLargura: integer = 860",
                 &MsgErro);
    DefineRotina(
        e, "MsgConfirmacao",
        "pTexto: string; pAltura: integer = 396; pLargura: integer = 860; pHTML: boolean = false",
        &MsgConfirmacao);
    DefineRotina(
        e, "MsgConfirmacao2",
        "pTexto: string; pAltura: integer = 396; pLargura: integer = 860; pHTML: boolean = false",
        &MsgConfirmacao2);
    DefineRotina(e, "Mensagem", "pTexto: string; pPosicao: integer = 0; pMaximo: integer = 0",
                 &Mensagem);
    DefineRotina(e, "FechaMensagem", "", &FechaMensagem);
}

void defineGlobais(ScriptEngine& e)
{
    DefineGlobal(e, "XUsuario", XUsuario);
    DefineGlobal(e, "XCodUsuario", XCodUsuario);
    DefineGlobal(e, "XCodEmpresa", XCodEmpresa);
    DefineGlobal(e, "xUsuarioAdministrador", xUsuarioAdministrador);
    DefineGlobal(e, "XSkin", XSkin);
    // The list holds pointers so that *global is the library's variable itself; a list of values
    // would hand DefineGlobal a copy that ends with the loop. The six variables must share one
    // type for the list to compile.
    for (auto [nome, global] : {std::pair{"cTexto", &cTexto},
                                {"cValor1", &cValor1},
                                {"cPosicao1", &cPosicao1},
                                {"cPosicao2", &cPosicao2},
                                {"cPosicao3", &cPosicao3},
                                {"cPosicao4", &cPosicao4}})
        DefineGlobal(e, QString::fromLatin1(nome), *global);
    DefineGlobal(e, "cTipoMoeda", cTipoMoeda);
    DefineGlobal(e, "xPesquisaProdutoCodigoInterno", xPesquisaProdutoCodigoInterno);
    DefineGlobal(e, "Segment", Segment);
    DefineGlobal(e, "GMT", GMT);
    DefineGlobal(e, "Suppress", Suppress);
    // The enum crosses to scripts as an int and is written by hand because the number coming back
    // has to be checked before it is cast.
    e.DefineVariable(
        "XTipoBanco", [] { return QVariant(int(XTipoBanco)); },
        [](const QVariant& valor) {
            const int tipo = valor.toInt();
            // Both ends of the range are accepted. The throw comes before the assignment, so a
            // refused number leaves the current database type in place.
            if (tipo < tbInterbase || tipo > tbODBC)
                throw Exception(QStringLiteral("Tipo de banco inválido: %1").arg(valor.toString()));
            XTipoBanco = TTipoBanco(tipo);
        });
    // The constants are numbered by their place in the list: tbInterbase is 0, tbMySQL 1, tbOracle
    // 2, tbSQLServer 3 and tbODBC 4. The order has to follow TTipoBanco, because XTipoBanco is
    // read and written as the bare number; a name inserted in the middle shifts the ones after it.
    int ordem = 0;
    for (const char* nome : {"tbInterbase", "tbMySQL", "tbOracle", "tbSQLServer", "tbODBC"})
        e.DefineConstant(QString::fromLatin1(nome), ordem++);
    DefineGlobalSomenteLeitura(e, "clCorFundo", clCorFundo);
    DefineGlobalSomenteLeitura(e, "clCorHint", clCorHint);
    DefineGlobalSomenteLeitura(e, "clCorFonteHint", clCorFonteHint);
    DefineGlobalSomenteLeitura(e, "clCorDigitacao", clCorDigitacao);
    DefineGlobalSomenteLeitura(e, "MudaCor", MudaCor);
    DefineGlobalSomenteLeitura(e, "MudaCorState", MudaCorState);
    DefineGlobalSomenteLeitura(e, "xVersaoQEP", xVersaoQEP);
}

}  // namespace

// Meant to run once for an engine: DefineObjetosBiblioteca and DefineRegistrosBiblioteca create
// view objects with the engine as parent, and a second call would create another set that lives as
// long as the engine.
void TatFuncoesLibrary::Init(ScriptEngine& engine)
{
    defineTextos(engine);
    defineNumeros(engine);
    defineDatasEValidacoes(engine);
    defineMensagens(engine);
    defineGlobais(engine);
    DefineFuncoesSistema(engine);
    DefineFuncoesInterface(engine);
    DefineObjetosBiblioteca(engine);
    DefineRegistrosBiblioteca(engine);
}

}  // namespace zol
