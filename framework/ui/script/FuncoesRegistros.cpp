// The function library's records as scripts see them: the data dictionary, the grid's
// pictures and the layout look. A script reads a record as an object of its fields (a copy,
// as records are values) and assigns the whole record back.

#include <variant>

#include "framework/data/DictionaryIndex.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/script/FuncoesLibrary.h"
#include "framework/ui/script/ImageListComponent.h"
#include "framework/ui/script/WatchedSettings.h"

namespace zol {
namespace {

// ---------------------------------------------------------------- records as objects

template <class R>
struct Campo {
    // Serves both as the key in the script's object and as the field name in error messages, so
    // renaming it changes what scripts must write.
    const char* nome;
    // Holds a pointer to a QString, int or bool member. A member of another type, such as a nested
    // vector, does not fit and is converted by hand in the functions for its record.
    std::variant<QString R::*, int R::*, bool R::*> membro;
};

// Copies the members listed in the table into a map, with the table's length deduced from the
// array. A TSListaLookup with Texto "Sim" and Valor "S" becomes a map with those two keys and
// values.
template <class R, std::size_t N>
QVariantMap paraObjeto(const R& registro, const Campo<R> (&campos)[N])
{
    QVariantMap objeto;
    // The visit picks the member pointer's actual type, so the map receives a string, an int or a
    // bool rather than text for everything.
    for (const Campo<R>& campo : campos)
        std::visit([&](auto membro) { objeto.insert(campo.nome, registro.*membro); }, campo.membro);
    return objeto;
}

// Fields the object lacks keep their empty values; a field of another type is refused.
template <class R, std::size_t N>
R doObjeto(const QVariant& valor, const Campo<R> (&campos)[N], const char* registro)
{
    // Nil is refused too, since an invalid QVariant is not a map. The registro text only names the
    // record in the messages.
    if (valor.typeId() != QMetaType::QVariantMap)
        throw Exception(QStringLiteral("Esperado um registro %1").arg(QLatin1String(registro)));
    const QVariantMap objeto = valor.toMap();
    R r;
    // The loop walks the table, not the object, so keys the table does not name are ignored. That
    // is what lets the nested lists travel in the same map and be read separately by the callers.
    for (const Campo<R>& campo : campos) {
        // A missing key gives an invalid QVariant, which is how an absent field is told from one
        // set to an empty string or to 0.
        const QVariant v = objeto.value(campo.nome);
        if (!v.isValid())
            continue;
        std::visit(
            [&](auto membro) {
                using V = std::decay_t<decltype(r.*membro)>;
                // convert changes the value in place, so it works on a copy. Convertible values
                // are accepted: for an int member the text "12" becomes 12, while "abc" fails and
                // throws with the record and field names.
                QVariant convertido = v;
                if (!convertido.convert(QMetaType::fromType<V>()))
                    throw Exception(QStringLiteral("%1.%2: valor inválido")
                                        .arg(QLatin1String(registro), QLatin1String(campo.nome)));
                r.*membro = convertido.value<V>();
            },
            campo.membro);
    }
    return r;
}

// Turns a vector into a script list in the same order, with one element per item; paraItem may be
// a lambda or a function such as atributoParaObjeto.
template <class R, class F>
QVariantList lista(const std::vector<R>& itens, F paraItem)
{
    QVariantList l;
    for (const R& item : itens)
        l << paraItem(item);
    return l;
}

// The reverse of lista. A missing list arrives as an invalid QVariant, whose toList() is empty,
// and gives an empty vector. An exception from doItem leaves before anything is returned, so
// callers do not see a partly read list.
template <class R, class F>
std::vector<R> deLista(const QVariant& valor, F doItem)
{
    std::vector<R> itens;
    for (const QVariant& item : valor.toList())
        itens.push_back(doItem(item));
    return itens;
}

// These tables drive both directions, through paraObjeto and doObjeto, so a field added to one
// becomes readable and assignable at once.
const Campo<TSListaLookup> camposLista[] = {{"Texto", &TSListaLookup::Texto},
                                            {"Valor", &TSListaLookup::Valor}};
const Campo<TSLookupSAtrib> camposLookup[] = {{"CampoPai", &TSLookupSAtrib::CampoPai},
                                              {"CampoFilho", &TSLookupSAtrib::CampoFilho}};
const Campo<TSRelacionaTabelaPai> camposRelacao[] = {
    {"CampoPai", &TSRelacionaTabelaPai::CampoPai},
    {"CampoFilho", &TSRelacionaTabelaPai::CampoFilho}};
// ValoresLista and CamposLookup are vectors and so are absent here; atributoParaObjeto and
// atributoDoObjeto handle them.
const Campo<TSatrib> camposAtributo[] = {
    {"Campo", &TSatrib::Campo},
    {"Descricao", &TSatrib::Descricao},
    {"Tipo", &TSatrib::Tipo},
    {"Tamanho", &TSatrib::Tamanho},
    {"Chave", &TSatrib::Chave},
    {"Mascara", &TSatrib::Mascara},
    {"VisivelNaPesquisa", &TSatrib::VisivelNaPesquisa},
    {"TipoControle", &TSatrib::TipoControle},
    {"PropriedadeControle", &TSatrib::PropriedadeControle},
    {"Incremento", &TSatrib::Incremento},
    {"ValorPadrao", &TSatrib::ValorPadrao},
    {"SomenteLeitura", &TSatrib::SomenteLeitura},
    {"Obrigatorio", &TSatrib::Obrigatorio},
    {"Visivel", &TSatrib::Visivel},
    {"TabelaLookup", &TSatrib::TabelaLookup},
    {"RetornoCampoLookup", &TSatrib::RetornoCampoLookup},
    {"SequenciaPesquisa", &TSatrib::SequenciaPesquisa},
    {"LookupRecebeAtualizacao", &TSatrib::LookupRecebeAtualizacao},
    {"referencia1", &TSatrib::referencia1},
    {"referencia2", &TSatrib::referencia2},
    {"hint", &TSatrib::hint},
    {"Precisao_decimal", &TSatrib::Precisao_decimal},
    {"NaoSincronizar", &TSatrib::NaoSincronizar},
    {"CampoDescritivo", &TSatrib::CampoDescritivo},
    {"BloquearDuplicacao", &TSatrib::BloquearDuplicacao},
    {"DisplayAbreviado", &TSatrib::DisplayAbreviado},
};
// Campos and RelacionamentoTabelaPai are left to tabelaParaObjeto and tabelaDoObjeto for the same
// reason. Descricao and Descricao_Tabela are two separate members.
const Campo<TSTabela> camposTabela[] = {
    {"NomeTabela", &TSTabela::NomeTabela},
    {"Versao", &TSTabela::Versao},
    {"PesquisaAvancada", &TSTabela::PesquisaAvancada},
    {"TabelaPai", &TSTabela::TabelaPai},
    {"Descricao", &TSTabela::Descricao},
    {"IndicePrimario", &TSTabela::IndicePrimario},
    {"Sincronizar", &TSTabela::Sincronizar},
    {"CampoConfigSincronismo", &TSTabela::CampoConfigSincronismo},
    {"PermiteAgendamento", &TSTabela::PermiteAgendamento},
    {"COD_MODULO", &TSTabela::COD_MODULO},
    {"Descricao_Tabela", &TSTabela::Descricao_Tabela},
};

QVariantMap atributoParaObjeto(const TSatrib& a)
{
    QVariantMap o = paraObjeto(a, camposAtributo);
    o.insert("ValoresLista", lista(a.ValoresLista, [](const TSListaLookup& v) {
                 return paraObjeto(v, camposLista);
             }));
    o.insert("CamposLookup", lista(a.CamposLookup, [](const TSLookupSAtrib& v) {
                 return paraObjeto(v, camposLookup);
             }));
    return o;
}

// doObjeto runs first because it rejects anything but a map, so the toMap() after it has real
// content to look the lists up in. An object without one of the lists yields an attribute with
// that list empty.
TSatrib atributoDoObjeto(const QVariant& valor)
{
    TSatrib a = doObjeto(valor, camposAtributo, "TSatrib");
    const QVariantMap o = valor.toMap();
    a.ValoresLista = deLista<TSListaLookup>(o.value("ValoresLista"), [](const QVariant& v) {
        return doObjeto(v, camposLista, "TSListaLookup");
    });
    a.CamposLookup = deLista<TSLookupSAtrib>(o.value("CamposLookup"), [](const QVariant& v) {
        return doObjeto(v, camposLookup, "TSLookupSAtrib");
    });
    return a;
}

// Nests three levels: a table's map holds the list Campos, whose maps hold ValoresLista and
// CamposLookup. A table with 2 attributes of 3 list values each gives 2 maps in Campos, each with
// 3 maps in ValoresLista.
QVariantMap tabelaParaObjeto(const TSTabela& t)
{
    QVariantMap o = paraObjeto(t, camposTabela);
    o.insert("Campos", lista(t.Campos, &atributoParaObjeto));
    o.insert("RelacionamentoTabelaPai",
             lista(t.RelacionamentoTabelaPai,
                   [](const TSRelacionaTabelaPai& v) { return paraObjeto(v, camposRelacao); }));
    return o;
}

// Builds a new table from the object alone and merges nothing from the current dictionary, so
// leaving out Campos gives a table without attributes.
TSTabela tabelaDoObjeto(const QVariant& valor)
{
    TSTabela t = doObjeto(valor, camposTabela, "TSTabela");
    const QVariantMap o = valor.toMap();
    t.Campos = deLista<TSatrib>(o.value("Campos"), &atributoDoObjeto);
    t.RelacionamentoTabelaPai = deLista<TSRelacionaTabelaPai>(
        o.value("RelacionamentoTabelaPai"),
        [](const QVariant& v) { return doObjeto(v, camposRelacao, "TSRelacionaTabelaPai"); });
    return t;
}

// ---------------------------------------------------------------- the grid's pictures

const Campo<TImagensGrid> camposImagens[] = {
    {"IndiceAgrupar", &TImagensGrid::IndiceAgrupar},
    {"IndiceFiltro", &TImagensGrid::IndiceFiltro},
    {"IndiceTelaCheia", &TImagensGrid::IndiceTelaCheia},
    {"IndiceExportar", &TImagensGrid::IndiceExportar},
    {"IndiceImprimir", &TImagensGrid::IndiceImprimir},
    {"IndiceSelecionarTodos", &TImagensGrid::IndiceSelecionarTodos},
    {"IndiceDuplicar", &TImagensGrid::IndiceDuplicar},
    {"IndiceTreinamento", &TImagensGrid::IndiceTreinamento},
    {"IndicePesquisa", &TImagensGrid::IndicePesquisa},
};

// The list a script gives a global of the library: a list of its own, or one a global
// holds. Returns the list and the script object it lives in (null for one of the host's).
std::pair<TImageList*, QObject*> listaAtribuida(const QVariant& valor, const QString& global)
{
    // Nil becomes a pair of nulls, which the setters use to clear the global; a non-object is
    // refused by ObjetoAtribuido and an object of another class by the cast below.
    QObject* objeto = ObjetoAtribuido(valor, global);
    if (!objeto)
        return {nullptr, nullptr};
    auto* lista = qobject_cast<TImageListComponente*>(objeto);
    if (!lista)
        throw Exception(QStringLiteral("%1 espera uma lista de imagens").arg(global));
    return {lista->Lista(), TImageListComponente::DonoDaLista(lista->Lista())};
}

// ---------------------------------------------------------------- layout look

std::vector<TLayoutLookAndFeel>& aparenciaDoScript()
{
    // Static because XLookAndFeelLayout is a bare pointer to this vector and outlasts the
    // assignment that sets it. There is one vector for the process, whichever engine assigns it.
    static std::vector<TLayoutLookAndFeel> itens;
    return itens;
}

const Campo<TLayoutLookAndFeel> camposAparencia[] = {
    {"NativeStyle", &TLayoutLookAndFeel::NativeStyle}, {"SkinName", &TLayoutLookAndFeel::SkinName}};

}  // namespace

// ---------------------------------------------------------------- the globals

void DefineRegistrosBiblioteca(ScriptEngine& e)
{
    // The dictionary: assigning it is loading another one, and the look-ups by name follow.
    e.DefineVariable(
        "XTabelasSistema", [] { return QVariant(lista(XTabelasSistema, &tabelaParaObjeto)); },
        [](const QVariant& valor) {
            // Nil passes this test and empties the dictionary, because deLista reads it as an
            // empty list.
            if (valor.isValid() && valor.typeId() != QMetaType::QVariantList)
                throw Exception(QStringLiteral("XTabelasSistema espera uma lista de tabelas"));
            // The new vector is complete before it replaces the old one, so a bad field in any
            // table throws and leaves the current dictionary untouched.
            XTabelasSistema = deLista<TSTabela>(valor, &tabelaDoObjeto);
            // Has to follow the assignment, so that the index is built over the new tables.
            ReindexaDicionario();
        });

    // Both views read their global through a lambda when used, so they follow later reassignments,
    // and the engine is their parent. The getters below return the same view on each read, or null
    // while the global holds no list.
    auto* imagensGrade = new TImageListComponente([] { return XImagensGrid.Imagens; }, &e);
    auto* imagensMenu = new TImageListComponente([] { return XImagensMenuGrid; }, &e);
    e.DefineMethod("TImageList_Create", "AOwner: TComponent = nil", true,
                   [](const QVariantList& a) {
                       QObject* dono = a[0].value<QObject*>();
                       auto* nova = new TImageListComponente(dono);
                       // A list without an owner gets the mark that TIniFile_Create also puts on
                       // its files; one created with an owner goes without it.
                       if (!dono)
                           nova->setProperty("zolScriptOwned", true);
                       return QVariant::fromValue<QObject*>(nova);
                   });
    e.DefineVariable(
        "XImagensGrid",
        [imagensGrade] {
            // The plain fields are copied, but Imagens is the live view: changing an index in the
            // record has no effect until it is assigned back, while the pictures are reached
            // through the global itself.
            QVariantMap o = paraObjeto(XImagensGrid, camposImagens);
            o.insert("Imagens",
                     QVariant::fromValue<QObject*>(XImagensGrid.Imagens ? imagensGrade : nullptr));
            return QVariant(o);
        },
        [](const QVariant& valor) {
            // The record and the list are both checked before the global is touched, so a refused
            // value changes nothing. An object without Imagens counts as one with a nil list.
            TImagensGrid novo = doObjeto(valor, camposImagens, "TImagensGrid");
            const auto [lista, dono] =
                listaAtribuida(valor.toMap().value("Imagens"), QStringLiteral("XImagensGrid"));
            // The whole record goes first because it also overwrites Imagens; done afterwards, it
            // would undo the list set by the next call.
            XImagensGrid = novo;
            AtribuiEnquantoViver(XImagensGrid.Imagens, lista, dono, nullptr,
                                 QStringLiteral("XImagensGrid"));
        });
    e.DefineVariable(
        "XImagensMenuGrid",
        [imagensMenu] {
            return QVariant::fromValue<QObject*>(XImagensMenuGrid ? imagensMenu : nullptr);
        },
        [](const QVariant& valor) {
            // This global is a list alone, not a record, so the script assigns the object directly
            // and nil clears it.
            const auto [lista, dono] = listaAtribuida(valor, QStringLiteral("XImagensMenuGrid"));
            AtribuiEnquantoViver(XImagensMenuGrid, lista, dono, nullptr,
                                 QStringLiteral("XImagensMenuGrid"));
        });

    // The layout look: a script's list is the library's to keep.
    e.DefineVariable(
        "XLookAndFeelLayout",
        [] {
            // Null reads as nil, which differs from an empty list: a script that assigns a list
            // with no items gets a list with no items back.
            if (!XLookAndFeelLayout)
                return QVariant();
            return QVariant(lista(*XLookAndFeelLayout, [](const TLayoutLookAndFeel& item) {
                return paraObjeto(item, camposAparencia);
            }));
        },
        [](const QVariant& valor) {
            if (!valor.isValid()) {
                // Only the pointer is cleared; the script's vector keeps its items until the next
                // assignment replaces them.
                XLookAndFeelLayout = nullptr;
                return;
            }
            if (valor.typeId() != QMetaType::QVariantList)
                throw Exception(QStringLiteral("XLookAndFeelLayout espera uma lista"));
            // The items are converted before the vector is assigned, so an invalid item throws
            // with the previous look still in force.
            aparenciaDoScript() = deLista<TLayoutLookAndFeel>(valor, [](const QVariant& item) {
                return doObjeto(item, camposAparencia, "TLayoutLookAndFeel");
            });
            // Needed on each assignment, because the global may be null after a nil or may point
            // to a list set elsewhere in the library.
            XLookAndFeelLayout = &aparenciaDoScript();
        });
}

}  // namespace zol
