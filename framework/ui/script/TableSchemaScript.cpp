// The table's members that work on more than its records, as scripts call them on a TTB:
// its structure, keys and indexes from the dictionary, the change history, the physical
// lookups, the references to its record, the field search and the small utilities.
// Applications call them from scripts as they do from their code; a routine with an out
// argument gives it back in an object with the routine's names ({ Result, pMsgErro }).

#include "framework/ui/script/TableSchemaScript.h"

#include <QVariantMap>

#include "framework/data/Connection.h"
#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/Indexes.h"
#include "framework/data/schema/References.h"
#include "framework/data/schema/TableFiles.h"
#include "framework/data/schema/TableStructure.h"
#include "framework/data/table/PhysicalLookup.h"
#include "framework/library/Exception.h"
#include "framework/ui/script/TableComponents.h"
#include "platform/dataset/ClientDataSet.h"

namespace zol {
namespace {

using Args = QVariantList;
using Corpo = std::function<QVariant(TTB& tabela, const Args& a)>;

// The connection a member runs its statements on: the one given, or nil for the table's own.
TConnection& conexao(TTB& tabela, const QVariant& valor)
{
    // Yields null both for a script's nil and for a value that holds no QObject, so either one
    // selects the table's own connection.
    QObject* objeto = valor.value<QObject*>();
    if (!objeto) {
        // With nil given and no connection on the table there is nothing to run on: this raises,
        // naming the table, before the member's own work starts.
        if (!tabela.Connection())
            throw Exception(QStringLiteral("A tabela %1 não tem conexão").arg(tabela.TableName()));
        return *tabela.Connection();
    }
    return *ConexaoDoObjeto(objeto);
}

// Turns a C++ body that takes the table and its arguments into a script member. funcao and
// procedimento differ only in whether the script gets a result; both end in define, which
// registers the body with the engine.
class Membros {
public:
    // The engine is held by reference and used only while members are being registered. The
    // registered closures capture the body and not this object, so a Membros may be a local that
    // ends after the registration.
    explicit Membros(ScriptEngine& engine) : engine_(engine) {}

    // The declaration is in the script's own syntax, defaults included. The bodies read a[0], a[1]
    // and so on without checking the count, so it must list, in order, at least the parameters
    // that the body reads.
    void funcao(const QString& nome, const QString& parametros, Corpo corpo)
    {
        define(nome, parametros, true, std::move(corpo));
    }
    // The void body is wrapped in one that returns an invalid QVariant, so that both kinds of
    // member are stored as a Corpo; the false passed to define tells the engine that there is no
    // result.
    void procedimento(const QString& nome, const QString& parametros,
                      std::function<void(TTB&, const Args&)> corpo)
    {
        define(nome, parametros, false, [corpo = std::move(corpo)](TTB& t, const Args& a) {
            corpo(t, a);
            return QVariant();
        });
    }

private:
    void define(const QString& nome, const QString& parametros, bool resultado, Corpo corpo)
    {
        // The member is tied to the meta-object of TTBComponente, the class of object on which
        // scripts call it.
        engine_.DefineObjectMethod(TTBComponente::staticMetaObject, nome, parametros, resultado,
                                   [corpo = std::move(corpo)](QObject* self, const Args& a) {
                                       // This cast is not checked at run time. It holds as long as
                                       // the engine calls the body only on objects of the class
                                       // registered above, so the two must change together.
                                       return corpo(*static_cast<TTBComponente*>(self), a);
                                   });
    }

    ScriptEngine& engine_;
};

void defineEstrutura(Membros& m)
{
    // All five arguments are read on each call. A script that gives three, as in Campo('NOME', 1,
    // '50'), depends on the declared defaults arriving as a[3] and a[4], here two empty strings.
    m.funcao("Campo",
             "Campo: string; Obrigatorio: integer; Tamanho: string; padrao: string = ''; "
             "xCalculo: string = ''",
             [](TTB& t, const Args& a) {
                 return QVariant(Campo(t, a[0].toString(), a[1].toInt(), a[2].toString(),
                                       a[3].toString(), a[4].toString()));
             });
    m.funcao("CriaTabela", "Conexcao: TConnection; Nome_tabela: string; Backup: boolean = false",
             [](TTB& t, const Args& a) {
                 // The connection is resolved while the arguments are being evaluated, so a table
                 // without one raises before CriaTabela is entered.
                 return QVariant(CriaTabela(t, conexao(t, a[0]), a[1].toString(), a[2].toBool()));
             });
    m.funcao("AtualizaTabela", "Conexcao: TConnection; Tabela: string", [](TTB& t, const Args& a) {
        return QVariant(AtualizaTabela(t, conexao(t, a[0]), a[1].toString()));
    });
    m.procedimento(
        "ReCriaTabela", "Conexcao: TConnection; Nome_tabela: string",
        [](TTB& t, const Args& a) { ReCriaTabela(t, conexao(t, a[0]), a[1].toString()); });
    m.funcao("ExisteTabela", "Conexcao: TConnection; Tabela: string", [](TTB& t, const Args& a) {
        return QVariant(ExisteTabela(t, conexao(t, a[0]), a[1].toString()));
    });
    // Takes a dataset where its neighbours take a connection; ClientDataSetDoValor gets it out of
    // the script value.
    m.funcao("AtualizaBanco", "TBanco: TDataSet", [](TTB& t, const Args& a) {
        return QVariant(AtualizaBanco(t, ClientDataSetDoValor(a[0])));
    });
    // This member and the three after it receive no connection from the script: they are given the
    // table, and ApagaArquivos a mask as well.
    m.procedimento("AchaPathAlias", "", [](TTB& t, const Args&) { AchaPathAlias(t); });
    m.procedimento("CriaBackupTabela", "", [](TTB& t, const Args&) { CriaBackupTabela(t); });
    m.procedimento("ApagaArquivos", "Masc: string",
                   [](TTB& t, const Args& a) { ApagaArquivos(t, a[0].toString()); });
    m.funcao("verificatmp", "", [](TTB& t, const Args&) { return QVariant(verificatmp(t)); });
}

void defineIndices(Membros& m)
{
    // pMsgErro is declared so that calls written with the routine's own argument list still fit,
    // but a[2] is never read: the text comes back in the returned object.
    m.funcao("CriaIndicePrimario", "Conexcao: TConnection; Tabela: string; pMsgErro: string = ''",
             [](TTB& t, const Args& a) {
                 QString mensagem;
                 // Called in a statement of its own, so that mensagem is already filled when it is
                 // copied into the map below.
                 const bool criado =
                     CriaIndicePrimario(t, conexao(t, a[0]), a[1].toString(), mensagem);
                 // The keys are what scripts read, so they must keep these spellings: a failure
                 // that leaves a text comes back as { Result: false, pMsgErro: that text }.
                 return QVariant(QVariantMap{{QStringLiteral("Result"), criado},
                                             {QStringLiteral("pMsgErro"), mensagem}});
             });
    m.funcao("CriaIndiceSecundarios", "Conexcao: TConnection; Tabela: string",
             [](TTB& t, const Args& a) {
                 return QVariant(CriaIndiceSecundarios(t, conexao(t, a[0]), a[1].toString()));
             });
    m.procedimento("ApagaInidices",
                   "Conexcao: TConnection; Tabela: string; ApagarIndicePrimario: boolean",
                   [](TTB& t, const Args& a) {
                       // ApagarIndicePrimario has no default in the declaration, so a script has
                       // to say whether the primary index goes too.
                       ApagaInidices(t, conexao(t, a[0]), a[1].toString(), a[2].toBool());
                   });
    m.funcao("ExisteIndicePrimario", "XConnection: TConnection; Tabela: string",
             [](TTB& t, const Args& a) {
                 return QVariant(ExisteIndicePrimario(t, conexao(t, a[0]), a[1].toString()));
             });
    // From here to SQLApagaIndice the members take no connection: a[0] is the table's name and
    // a[1] the index or field, both passed on as text.
    m.funcao("verificaIndice", "Tabela: string; nomeIndice: string", [](TTB& t, const Args& a) {
        return QVariant(verificaIndice(t, a[0].toString(), a[1].toString()));
    });
    m.funcao("DropIndexInstrucao", "Tabela: string; Indice: string", [](TTB& t, const Args& a) {
        return QVariant(DropIndexInstrucao(t, a[0].toString(), a[1].toString()));
    });
    m.funcao("SQLApagaConstraint", "pTabela: string; pCampo: string", [](TTB& t, const Args& a) {
        return QVariant(SQLApagaConstraint(t, a[0].toString(), a[1].toString()));
    });
    m.funcao("SQLApagaIndice", "pTabela: string; pCampo: string", [](TTB& t, const Args& a) {
        return QVariant(SQLApagaIndice(t, a[0].toString(), a[1].toString()));
    });
    // XMensagem only gives a text back, and a[0] is not read. It still holds the first position,
    // so a script that wants to set xSincronizado has to pass something before it, as in
    // TemRestricaoIntegridade('', true).
    m.funcao("TemRestricaoIntegridade", "XMensagem: string = ''; xSincronizado: boolean = false",
             [](TTB& t, const Args& a) {
                 QString mensagem;
                 // Result is true when the routine reports a restriction, so a script tests for
                 // false before it goes on.
                 const bool referido = TemRestricaoIntegridade(t, mensagem, a[1].toBool());
                 return QVariant(QVariantMap{{QStringLiteral("Result"), referido},
                                             {QStringLiteral("XMensagem"), mensagem}});
             });
}

void defineHistoricoELookups(Membros& m)
{
    // The five texts go on in the declared order. They are all strings, so swapping two of them
    // here would compile and record the wrong values; pObs alone may be left out.
    m.procedimento("RegistraHistoricoAlteracao",
                   "pAlteracao: string; pCampoAlterado: string; pInfoAnterior: string; "
                   "pInfoNova: string; pObs: string = ''",
                   [](TTB& t, const Args& a) {
                       RegistraHistoricoAlteracao(t, a[0].toString(), a[1].toString(),
                                                  a[2].toString(), a[3].toString(),
                                                  a[4].toString());
                   });
    m.procedimento("ApagaHistoricoAlteracao", "",
                   [](TTB& t, const Args&) { ApagaHistoricoAlteracao(t); });
    // The parent table's name, the index and the index values are three strings, so their order is
    // the only thing that tells them apart.
    m.procedimento("AtualizaLookupFisico",
                   "xTableNamePai: string; xIndice: string; xIndiceValores: string",
                   [](TTB& t, const Args& a) {
                       AtualizaLookupFisico(t, a[0].toString(), a[1].toString(), a[2].toString());
                   });
    // Takes no arguments, the table alone being passed: the record is the one it is positioned on
    // when the script calls.
    m.procedimento("AtualizaLookupFisicoRegistroPosicionado", "",
                   [](TTB& t, const Args&) { AtualizaLookupFisicoRegistroPosicionado(t); });
}

void definePesquisaEUtilitarios(Membros& m)
{
    // Unlike the members above, which call free functions with the table as first argument, these
    // call methods of TTB itself.
    m.funcao("Pesquisa3", "campo: string; chave1: string; chave2: string; indice: string",
             [](TTB& t, const Args& a) {
                 return QVariant(t.Pesquisa3(a[0].toString(), a[1].toString(), a[2].toString(),
                                             a[3].toString()));
             });
    m.funcao("SomaCampo", "Campo: string",
             [](TTB& t, const Args& a) { return QVariant(t.SomaCampo(a[0].toString())); });
    m.funcao("VerificaTabelaExiste", "",
             [](TTB& t, const Args&) { return QVariant(t.VerificaTabelaExiste()); });
    m.funcao("RetornarStatusOptimiza", "",
             [](TTB& t, const Args&) { return QVariant(t.RetornarStatusOptimiza()); });
    // The method is static and the table goes unused, so the answer does not depend on which table
    // the script calls it on.
    m.funcao("VerificaJanelaAberta", "Classe: string; Janela: string", [](TTB&, const Args& a) {
        return QVariant(TTB::VerificaJanelaAberta(a[0].toString(), a[1].toString()));
    });
    m.funcao("PegaSysDir", "", [](TTB& t, const Args&) { return QVariant(t.PegaSysDir()); });
}

}  // namespace

void DefineMembrosEsquemaTTB(ScriptEngine& engine)
{
    // Needed only for the four calls below. The names they define are all different, so no group
    // replaces a member of another and their order is free.
    Membros m(engine);
    defineEstrutura(m);
    defineIndices(m);
    defineHistoricoELookups(m);
    definePesquisaEUtilitarios(m);
}

}  // namespace zol
